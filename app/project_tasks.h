#pragma once
// The project and the editor settings as the main driver's tasks load and save them, and the
// contexts the project files and the element initialisation need from the engine.

#include "project/project_state.h"

namespace quarn {

struct Engine;

// Loading and saving for the current task; the project path is session->projectPath. Each
// reports in the log what it skipped or could not write.
void loadEditorSettingsForTask(Engine& engine);
void saveEditorSettingsForTask(Engine& engine);
void loadProjectForTask(Engine& engine);
void saveProjectForTask(Engine& engine);

// What the project files need from the engine: the program folder, the log, the progress
// notice.
ProjectContext projectContext(Engine& engine);

}  // namespace quarn
