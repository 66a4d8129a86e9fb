#pragma once
// Running a project: the pipeline that prepares the world, the frame loop that steps it, and
// what is shown and kept when the run ends.

#include <cstdint>

#include "app/frame_loop.h"
#include "core/bitmap_font.h"

namespace quarn {

struct Engine;

// The parts of a run that the scene, brain, sound and race subsystems perform. The pipeline
// calls them in its fixed order; each subsystem fills in its part.
class RunWorld {
 public:
  virtual ~RunWorld() = default;
  // Keeps the settings a run may change (the forced editor setting, fog start and end, the
  // background colour), forces the editor setting to 1; restoreSettings puts them back.
  virtual void saveSettings(Engine& engine) = 0;
  virtual void restoreSettings(Engine& engine) = 0;
  virtual void loadData(Engine& engine) = 0;
  virtual void initialiseObjects(Engine& engine) = 0;
  virtual void compileBrains(Engine& engine) = 0;
  virtual void startSounds(Engine& engine) = 0;
  virtual void worldStep(Engine& engine) = 0;
  virtual void drawFrame(Engine& engine) = 0;
  // Sets the redraw countdown of every FRAME element that is on to 2.
  virtual void resetFrameRedraw(Engine& engine) = 0;
  virtual void raceUpdate(Engine& engine) = 0;
  virtual void proximityPairs(Engine& engine) = 0;
  virtual void tearDownScene(Engine& engine) = 0;
  virtual void closeVideoWindow(Engine& engine) = 0;
};

// Loads the run's data, initialises the objects and compiles the brains, with the notice of
// each stage shown while it lasts (a test run, and the virtual editor's scene).
void loadWithNotices(Engine& engine, RunWorld& world);

// The TickClock, yielding with a one-millisecond sleep.
class TickPacingClock : public PacingClock {
 public:
  explicit TickPacingClock(const Engine& engine) : engine_(engine) {}
  uint32_t now() override;
  void yield() override;

 private:
  const Engine& engine_;
};

// One pass of a run's frame loop: the script, the mouse, the keys, the race update, the
// collision pass, the joysticks and the world step; then the frame. A finished game's loop
// reads no keys (`readsKeys` false): Esc is the brains' to give a meaning to.
class RunLoopWork : public FrameLoopWork {
 public:
  RunLoopWork(Engine& engine, RunWorld& world, bool readsKeys = true)
      : engine_(engine), world_(world), readsKeys_(readsKeys) {}

  uint8_t step(int32_t pass) override;
  void draw() override;
  bool leaving() override;

 private:
  Engine& engine_;
  RunWorld& world_;
  bool readsKeys_;
};

// The font files of the run ("font8.fnt", FontRole::Run) and of the editor ("font.fnt").
void switchFont(Engine& engine, const char* name, FontRole role);

// Runs the project already in memory until a brain asks to leave, Esc is read, a runtime
// error stops it, QUARN_STEPS passes are done or the program is asked to leave (a signal or
// the close box; see leaveRequestedInRun for the exit request it leaves with).
// engine.run.exitRequest then tells how it ended. Whatever ended it, the settings, the
// collision channel table and the fonts are as they were before. The caller shows what
// follows the run and then writes the dump.
void runProject(Engine& engine, RunWorld& world, PacingClock& clock);

// After a test run: the editor message box for an exit request that asks for somewhere to go
// (nothing after Esc, a pass limit or a runtime error).
void reportExitRequest(Engine& engine);

}  // namespace quarn
