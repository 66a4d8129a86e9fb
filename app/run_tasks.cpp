/*
 * Ties the run pipeline to the engine: runProjectAndReport builds a ProjectRunWorld and a
 * TickPacingClock, runs the project, reports its exit request, then writes the dump from the
 * project's element lines. The recorded track can be measured or written to data/currtrck.i3d
 * under the base directory. PendingRunWorld answers most RunWorld parts with a noteMissing entry;
 * its frame is an opaque black back surface with the 2D layers drawn over it.
 */
#include "app/run_tasks.h"

#include "app/project_run_world.h"
#include "core/engine.h"
#include "core/staged_file.h"
#include "platform/input_waits.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "project/project_session.h"
#include "scene/layers_2d.h"
#include "scene/scene_state.h"
#include "world/element_line.h"
#include "world/tracks.h"
#include "world/world_state.h"

namespace quarn {

int32_t recordedTrackBytes(const Engine& engine) {
  // The span from recordedTrack over the engine memory and the world's recording, narrowed to
  // int32_t.
  return static_cast<int32_t>(recordedTrack(engine.memory, engine.world->trackRecording).size());
}

// The editor's "Save Recorded Track As" tool takes the recording from this file.
void saveRecordedTrack(Engine& engine) {
  std::string target = engine.paths.baseDirectory->str() + "data/currtrck.i3d";
  std::span<const uint8_t> bytes = recordedTrack(engine.memory, engine.world->trackRecording);
  // If the write fails, only a warning is logged and the editor carries on.
  if (!replaceFile(target, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    engine.log.warn("Couldn't write the recorded track to " + target);
}

void runProjectAndReport(Engine& engine) {
  ProjectRunWorld world(engine);
  TickPacingClock clock(engine);
  // runProject has put the settings, channels and fonts back before reportExitRequest shows its
  // box, and the dump comes last, as runProject expects of its caller.
  runProject(engine, world, clock);
  reportExitRequest(engine);
  writeRunDump(engine, projectElements(engine));
}

std::vector<DumpElement> projectElements(Engine& engine) {
  const ProjectState& project = engine.session->project;
  std::vector<DumpElement> elements;
  // Each dump entry pairs the element's index with field 1 of its line.
  for (int32_t i = 0; i < project.elementCount(); ++i)
    elements.push_back({i, lineFieldText(engine.strings, project.line(i), 1)});
  return elements;
}

void PendingRunWorld::saveSettings(Engine& engine) {
  noteMissing(engine, "Keeping the editor setting, the fog and the background colour over a run");
}
// Nothing was kept by saveSettings, so there is nothing to put back.
void PendingRunWorld::restoreSettings(Engine&) {}
void PendingRunWorld::loadData(Engine& engine) { noteMissing(engine, "Loading the run's data"); }
void PendingRunWorld::initialiseObjects(Engine& engine) { noteMissing(engine, "Initialising the objects"); }
void PendingRunWorld::compileBrains(Engine& engine) { noteMissing(engine, "Compiling the brains"); }
void PendingRunWorld::startSounds(Engine& engine) { noteMissing(engine, "Starting the element sounds"); }
void PendingRunWorld::worldStep(Engine& engine) { noteMissing(engine, "The world step"); }
// Until the 3D scene draws, every frame starts black where its cameras would draw, and the 2D
// layers are drawn over that; the silent first draw is not shown.
void PendingRunWorld::drawFrame(Engine& engine) {
  noteMissing(engine, "Drawing the 3D scene");
  FramePresenter& presenter = engine.platform->presenter;
  std::string error;
  // Opens the device if needed; if that fails, the fill is skipped but the layers are still drawn
  // and a present is still tried.
  if (presenter.deviceOpen() || presenter.openDevice(error)) {
    gfx::BackSurface& surface = presenter.backSurface();
    // Four zero bytes per pixel, so 640 by 480 gives 1,228,800 bytes; the loop then sets byte 3 of
    // every pixel to 255.
    std::vector<uint8_t> black(static_cast<size_t>(surface.width()) * surface.height() * 4, 0);
    for (size_t i = 3; i < black.size(); i += 4) black[i] = 255;
    surface.upload(black.data(), surface.width(), surface.height());
  }
  drawLayersBeforeScene(engine);
  drawLayersAfterScene(engine);
  // The first frame is drawn but never presented.
  if (engine.run.firstFrame) return;
  if (!presenter.presentBackSurface(error)) engine.log.warn(error);
}
void PendingRunWorld::resetFrameRedraw(Engine& engine) {
  resetFrameCountdowns(engine, kFrameRedrawAfterStart, false);
}
void PendingRunWorld::raceUpdate(Engine& engine) { noteMissing(engine, "The race update"); }
void PendingRunWorld::tearDownScene(Engine& engine) { noteMissing(engine, "Tearing down the scene"); }
// Cut-scene videos cannot be played yet, so no video window can be open here.
void PendingRunWorld::closeVideoWindow(Engine&) {}

}  // namespace quarn
