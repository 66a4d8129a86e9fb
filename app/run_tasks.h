#pragma once
// The work the main driver hands to other subsystems: loading and saving the project and the
// editor settings, running a project, and the editor tasks of each run mode.

#include <cstdint>

namespace quarn {

struct Engine;

void loadEditorSettingsForTask(Engine& engine);
void saveEditorSettingsForTask(Engine& engine);
void loadProjectForTask(Engine& engine);
void saveProjectForTask(Engine& engine);

// Runs the loaded project until it ends, then reports its exit request.
void runProjectAndReport(Engine& engine);
// The stand-alone game: plays the multi-project list of the program folder.
void playGame(Engine& engine);
// The number of bytes of track samples recorded by the last run.
int32_t recordedTrackBytes(const Engine& engine);
void saveRecordedTrack(Engine& engine);

}  // namespace quarn
