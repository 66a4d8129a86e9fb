#include "app/run_tasks.h"

#include "app/project_run_world.h"
#include "core/engine.h"
#include "platform/input_waits.h"
#include "platform/run_control.h"
#include "project/project_session.h"
#include "world/element_line.h"

namespace quarn {

// Each of these is a subsystem that is still being built. They say so in the log, loudly and
// by name, instead of pretending to have done their work.
namespace {
void notAvailable(Engine& engine, const char* what) {
  engine.log.warn(std::string(what) + " is not available yet");
}
}  // namespace

int32_t recordedTrackBytes(const Engine&) { return 0; }
void saveRecordedTrack(Engine& engine) { notAvailable(engine, "Saving a recorded track"); }

void runProjectAndReport(Engine& engine) {
  ProjectRunWorld world(engine);
  TickPacingClock clock(engine);
  runProject(engine, world, clock);
  reportExitRequest(engine);
  writeRunDump(engine, projectElements(engine));
}

std::vector<DumpElement> projectElements(Engine& engine) {
  const ProjectState& project = engine.session->project;
  std::vector<DumpElement> elements;
  for (int32_t i = 0; i < project.elementCount(); ++i)
    elements.push_back({i, lineFieldText(engine.strings, project.line(i), 1)});
  return elements;
}

void PendingRunWorld::saveSettings(Engine& engine) {
  noteMissing(engine, "Keeping the editor setting, the fog and the background colour over a run");
}
void PendingRunWorld::restoreSettings(Engine&) {}
void PendingRunWorld::loadData(Engine& engine) { noteMissing(engine, "Loading the run's data"); }
void PendingRunWorld::initialiseObjects(Engine& engine) { noteMissing(engine, "Initialising the objects"); }
void PendingRunWorld::compileBrains(Engine& engine) { noteMissing(engine, "Compiling the brains"); }
void PendingRunWorld::startSounds(Engine& engine) { noteMissing(engine, "Starting the element sounds"); }
void PendingRunWorld::worldStep(Engine& engine) { noteMissing(engine, "The world step"); }
void PendingRunWorld::drawFrame(Engine& engine) {
  noteMissing(engine, "Drawing the 3D scene and the 2D layers");
  if (engine.run.debugRequested)
    drawDebugDisplay(engine, engine.run.debugValue);
  else
    presentUiSurface(engine);
}
void PendingRunWorld::resetFrameRedraw(Engine& engine) { noteMissing(engine, "Redrawing FRAME elements"); }
void PendingRunWorld::raceUpdate(Engine& engine) { noteMissing(engine, "The race update"); }
void PendingRunWorld::proximityPairs(Engine& engine) { noteMissing(engine, "Building the proximity pairs"); }
void PendingRunWorld::tearDownScene(Engine& engine) { noteMissing(engine, "Tearing down the scene"); }
// Cut-scene videos cannot be played yet, so no video window can be open here.
void PendingRunWorld::closeVideoWindow(Engine&) {}

}  // namespace quarn
