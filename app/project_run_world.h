#pragma once
// The run's parts that are built, on the project in memory: the element table is built from
// the element lines, every brain is compiled, and each world step is the simulation tick.
// Parts still being built fall back to PendingRunWorld, which says so in the log.

#include "app/run_tasks.h"
#include "brain/library/runtime_errors.h"
#include "brain/compiler/string_pool.h"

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
  explicit ProjectRunWorld(Engine& engine);
  ~ProjectRunWorld() override;

  // Hands out the resource slots and loads the tracks; the other resources are not loaded yet.
  void loadData(Engine& engine) override;
  // Every record from its element line, with the brain parameters, then the spare records;
  // no gates and no racers.
  void initialiseObjects(Engine& engine) override;
  void compileBrains(Engine& engine) override;
  // Every element sound far away, looping unless it waits for its instruction.
  void startSounds(Engine& engine) override;
  void worldStep(Engine& engine) override;
  // Racers inside their next gate move on to the following one.
  void raceUpdate(Engine& engine) override;
  // The collision pass, before the world step.
  void proximityPairs(Engine& engine) override;
  void tearDownScene(Engine& engine) override;

 private:
  Engine& engine_;
  // Brain string literals (and later the resource loaders' working space) for this run.
  StringPool pool_;
  RuntimeErrorBoxes errors_;
};

}  // namespace quarn
