#pragma once
// A whole engine with the lookup tables loaded and a small world of elements, whose brains are
// compiled with the real front end on one back end and run one by one or through the tick, as a
// run does. For the instructions that read and change elements.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "core/lookup_tables.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/library/handler_table.h"
#include "brain/compiler/string_pool.h"
#include "tests/brain/brain_harness.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/tick.h"
#include "world/world_state.h"

namespace quarn::test {

class WorldBrains : public TickHooks {
 public:
  // Elements 0..lastElement, all on, visible and with an empty brain.
  WorldBrains(BrainBackendKind kind, int32_t lastElement = 9) {
    AutomationSettings automation;
    automation.headless = true;
    automation.fast = true;
    engine_ = std::make_unique<Engine>(LaunchParameters{}, automation);
    engine_->log.setEcho(false);
    std::string problem;
    engine_->brain = makeBrainState(std::string(brainBackendName(kind)).c_str(), &problem);
    EXPECT_NE(engine_->brain, nullptr) << problem;
    EXPECT_EQ(loadLookupTables(engine_->memory, (studioDir() / "data").string() + "/", engine_->log), 4)
        << "the lookup tables are made by the quarn_data target";
    pool_ = std::make_unique<StringPool>(wholePool(engine_->memory));
    startWorld(*engine_->world, lastElement);
    for (int32_t i = 0; i < kElementCount; ++i) record(i).flags = kFlagOn | kFlagVisible | kFlagCollisions;
    BrainRunContext& c = engine_->brain->runContext;
    c.engine = engine_.get();
    c.memory = &engine_->memory;
    c.handlers = &handlerTable();
    c.errors = &errors_;
    EXPECT_TRUE(compile("", 0));
    for (int32_t i = 1; i < kElementCount; ++i) record(i).brain_entry = record(0).brain_entry;
  }

  // Compiles a brain at the next position of the code area for element `index`.
  bool compile(std::string_view source, int32_t index) {
    BrainState& s = *engine_->brain;
    EXPECT_TRUE(s.code.makeWritable());
    BrainCompiler compiler(engine_->memory, *pool_);
    BrainCompileOptions options;
    options.baseDirectory = "/studio/";
    bool ok = compiler.compileSource(source, s.backend->beginBrain(s.code), options);
    record(index).brain_entry = s.backend->closeBrain(ok);
    EXPECT_TRUE(s.backend->sealCode(s.code));
    EXPECT_TRUE(ok) << compiler.error();
    return ok;
  }
  bool compile(std::initializer_list<std::string_view> lines, int32_t index = 0) {
    return compile(brainText(lines), index);
  }

  BrainRunStatus run(int32_t index = 0) {
    return runElementBrain(*engine_->brain, engine_->brain->runContext, index);
  }
  void tick() {
    quarn::tick(elementTable(engine_->memory), engine_->world->lastElement, engine_->world->tick, *this);
  }

  // TickHooks
  int32_t pick() override { return ++picks; }
  bool runBrain(int32_t index) override {
    ran.push_back(index);
    run(index);
    return true;
  }

  Engine& engine() { return *engine_; }
  ElementRecord& record(int32_t index) { return elementTable(engine_->memory)[index]; }
  int32_t handle(int32_t index) { return elementHandle(engine_->memory, index); }
  // Variable k (1 for the first declaration) of element `index`.
  int32_t variable(int k, int32_t index = 0) { return recordWord(record(index), variableOffset(k) / 4); }
  WorldState& world() { return *engine_->world; }
  RecordedErrors& errors() { return errors_; }
  // Gives an element a slot with this kind tag.
  void setKind(int32_t index, uint32_t tag) {
    record(index).current_frame = record(index).first_frame = slotAddress(engine_->memory, index);
    resourceTable(engine_->memory)[index].kind_tag = tag;
  }

  std::vector<int32_t> ran;
  int32_t picks = 0;

 private:
  std::unique_ptr<Engine> engine_;
  std::unique_ptr<StringPool> pool_;
  RecordedErrors errors_;
};

}  // namespace quarn::test
