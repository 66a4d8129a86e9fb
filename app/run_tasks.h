#pragma once
// The work the main driver hands to other subsystems: running a project, playing a game
// folder, and the editor tasks of each run mode.

#include <cstdint>
#include <vector>

#include "app/run_dump.h"
#include "app/run_pipeline.h"

namespace quarn {

struct Engine;

// Runs the loaded project until it ends, reports its exit request, and writes the dump.
void runProjectAndReport(Engine& engine);
// The number of bytes of track samples recorded by the last run.
int32_t recordedTrackBytes(const Engine& engine);
void saveRecordedTrack(Engine& engine);

// The run's parts as far as they are built: each part that is not says so in the log (once)
// and leaves the world as it is. A frame is the UiSurface, with the debug line when a brain
// asked for it.
class PendingRunWorld : public RunWorld {
 public:
  void saveSettings(Engine& engine) override;
  void restoreSettings(Engine& engine) override;
  void loadData(Engine& engine) override;
  void initialiseObjects(Engine& engine) override;
  void compileBrains(Engine& engine) override;
  void startSounds(Engine& engine) override;
  void worldStep(Engine& engine) override;
  void drawFrame(Engine& engine) override;
  void resetFrameRedraw(Engine& engine) override;
  void raceUpdate(Engine& engine) override;
  void tearDownScene(Engine& engine) override;
  void closeVideoWindow(Engine& engine) override;
};

// The elements of the project in memory, for the dump.
std::vector<DumpElement> projectElements(Engine& engine);

}  // namespace quarn
