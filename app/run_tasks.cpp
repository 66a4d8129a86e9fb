#include "app/run_tasks.h"

#include "app/core/engine.h"

namespace quarn {

// Each of these is a subsystem that is still being built. They say so in the log, loudly and
// by name, instead of pretending to have done their work.
namespace {
void notAvailable(Engine& engine, const char* what) {
  engine.log.warn(std::string(what) + " is not available yet");
}
}  // namespace

void loadEditorSettingsForTask(Engine& engine) { notAvailable(engine, "Reading the editor settings file"); }
void saveEditorSettingsForTask(Engine& engine) { notAvailable(engine, "Writing the editor settings file"); }
void loadProjectForTask(Engine& engine) { notAvailable(engine, "Loading the project"); }
void saveProjectForTask(Engine& engine) { notAvailable(engine, "Saving the project"); }
void runProjectAndReport(Engine& engine) { notAvailable(engine, "The project run pipeline"); }
void playGame(Engine& engine) { notAvailable(engine, "Playing the multi-project list of a game folder"); }
int32_t recordedTrackBytes(const Engine&) { return 0; }
void saveRecordedTrack(Engine& engine) { notAvailable(engine, "Saving a recorded track"); }

}  // namespace quarn
