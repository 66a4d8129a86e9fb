#pragma once
// The run's parts that are built, on the project in memory: the element table is built from
// the element lines, every brain is compiled, and each world step is the simulation tick.
// Parts still being built fall back to PendingRunWorld, which says so in the log.

#include "app/run_tasks.h"
#include "brain/compiler/string_pool.h"
#include "brain/library/runtime_errors.h"

namespace quarn {

// Run-time errors of brains go to the "Runtime Error" box, which stops the run; once it is
// stopped, later errors of the same run are not shown.
class RuntimeErrorBoxes : public RuntimeErrors {
 public:
  explicit RuntimeErrorBoxes(Engine& engine) : engine_(engine) {}
  void raise(std::string_view text) override;

 private:
  Engine& engine_;
};

class ProjectRunWorld : public PendingRunWorld {
 public:
  // In the editor pass only the brain lines marked ") editor" are compiled (the virtual editor).
  explicit ProjectRunWorld(Engine& engine, bool editorPass = false);
  ~ProjectRunWorld() override;

  // Keeps the fog and colour settings that brains may change; restoreSettings puts them back.
  void saveSettings(Engine& engine) override;
  void restoreSettings(Engine& engine) override;
  // Hands out the resource slots and loads every element's resources.
  void loadData(Engine& engine) override;
  // Every record from its element line, with the brain parameters, the scene built from the
  // records and resources, then the spare records; no gates and no racers.
  void initialiseObjects(Engine& engine) override;
  void compileBrains(Engine& engine) override;
  // Every element sound far away, looping unless it waits for its instruction.
  void startSounds(Engine& engine) override;
  void worldStep(Engine& engine) override;
  // Racers inside their next gate move on to the following one.
  void raceUpdate(Engine& engine) override;
  // The collision pass, before the world step.
  void proximityPairs(Engine& engine) override;
  // The 2D layers behind the scene, the scene through every camera, the layers over it.
  void drawFrame(Engine& engine) override;
  // FRAME pictures are drawn again in the frames after the silent first one.
  void resetFrameRedraw(Engine& engine) override;
  void tearDownScene(Engine& engine) override;
  // Whether flat shapes and sprites load their numbered animation frames (on unless switched
  // off before loadData): without them each shows its first picture only, in one slot.
  void setAnimationFrames(bool on) { animationFrames_ = on; }

 private:
  void buildRunScene(Engine& engine);

  Engine& engine_;
  // Brain string literals (and later the resource loaders' working space) for this run.
  StringPool pool_;
  RuntimeErrorBoxes errors_;
  int32_t usedSlots_ = 0;
  bool editorPass_ = false;
  bool animationFrames_ = true;
  struct SavedFog {
    int32_t start = 0;
    int32_t end = 0;
    uint32_t colour = 0;
  } savedFog_;
  int32_t savedRunPipelineValue_ = 0;  // the editor setting a run forces to 1
};

}  // namespace quarn
