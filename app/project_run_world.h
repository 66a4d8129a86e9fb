#pragma once
// The run's parts that are built, on the project in memory: the element table is built from
// the element lines and every brain is compiled. Parts still being built fall back to
// PendingRunWorld, which says so in the log.

#include "app/run_tasks.h"
#include "brain/string_pool.h"

namespace quarn {

class ProjectRunWorld : public PendingRunWorld {
 public:
  explicit ProjectRunWorld(Engine& engine);

  // Hands out the resource slots; the resources themselves are not loaded yet.
  void loadData(Engine& engine) override;
  // Every record from its element line, with the brain parameters, then the spare records.
  void initialiseObjects(Engine& engine) override;
  void compileBrains(Engine& engine) override;

 private:
  // Brain string literals (and later the resource loaders' working space) for this run.
  StringPool pool_;
};

}  // namespace quarn
