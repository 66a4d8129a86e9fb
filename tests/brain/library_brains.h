#pragma once
// Brains that call the runtime library, compiled with the real front end on one back end and
// run against a whole engine (no window; automation answers the boxes). Tests of this kind run
// on every back end the build has.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/library/buffer_table.h"
#include "brain/library/handler_table.h"
#include "brain/library/library_state.h"
#include "brain/compiler/string_pool.h"
#include "platform/platform_state.h"
#include "tests/brain/brain_harness.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn::test {

// Variables a .. h of the brains below, in declaration order.
enum Var { VA = 1, VB, VC, VD, VE, VF, VG, VH };

class LibraryBrains : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  void SetUp() override {
    AutomationSettings automation;
    automation.headless = true;
    automation.fast = true;
    automation.logFile = (dir / "quarn.log").string();
    LaunchParameters launch = parseCommandLine("/5 /-2 /77");
    engine = std::make_unique<Engine>(launch, automation);
    engine->log.setEcho(false);
    assign(*engine->paths.baseDirectory, dir.str());
    std::string problem;
    std::unique_ptr<BrainBackend> backend = makeBrainBackend(GetParam(), &problem);
    ASSERT_NE(backend, nullptr) << problem;
    brains = std::make_unique<BrainState>(std::move(backend));
    pool = wholePool(engine->memory);
    context.engine = engine.get();
    context.memory = &engine->memory;
    context.handlers = &handlerTable();
    context.errors = &errors;
  }

  // Compiles "var a" .. "var h" and the lines as element 0's brain, and runs it once.
  void run(const std::vector<std::string>& lines) {
    std::string source = brainText({"var a", "var b", "var c", "var d", "var e", "var f", "var g", "var h"});
    for (const std::string& l : lines) source += l + "\r\n";
    CodeArea& code = brains->code;
    code.reset();
    ASSERT_TRUE(code.makeWritable());
    BrainCompiler compiler(engine->memory, pool);
    BrainCompileOptions options;
    options.baseDirectory = base;
    bool ok = compiler.compileSource(source, brains->backend->beginBrain(code), options);
    ASSERT_TRUE(ok) << compiler.error();
    elementTable(engine->memory)[0].brain_entry = brains->backend->closeBrain(ok);
    ASSERT_TRUE(brains->backend->sealCode(code));
    ASSERT_EQ(runElementBrain(*brains, context, 0), BrainRunStatus::Returned);
  }

  int32_t var(int k) { return recordWord(elementTable(engine->memory)[0], variableOffset(k) / 4); }

  // Element i stands on slot firstSlots[i] (as its first and current frame), on, visible and
  // at natural scale: the start of a scene the brain's instructions work on.
  void placeElements(std::initializer_list<int32_t> firstSlots) {
    ElementRecord* table = elementTable(engine->memory);
    int32_t i = 0;
    for (int32_t slot : firstSlots) {
      table[i].first_frame = table[i].current_frame = slotAddress(engine->memory, slot);
      table[i].flags = kFlagOn | kFlagVisible;
      table[i].scale_x = table[i].scale_y = table[i].scale_z = 1000;
      ++i;
    }
  }

  // The text in the buffer a handle names, up to its NUL.
  std::string text(int32_t handle) {
    std::optional<std::string_view> s = stringArgument(engine->memory, buffers(), handle);
    EXPECT_TRUE(s.has_value()) << "handle " << handle << " names no buffer";
    return s ? std::string(*s) : std::string();
  }

  BufferTable& buffers() { return engine->library->buffers; }
  int32_t* globals() { return engine->memory.at<int32_t>(Arena::GlobalVariables); }
  bool stopped() const { return engine->run.exitRequest == kRunStopped; }
  // The "Runtime Error" boxes shown so far, without their caption.
  std::vector<std::string> runtimeErrors() const {
    std::vector<std::string> texts;
    const std::string caption = "Runtime Error: ";
    for (const std::string& m : engine->log.shownMessages())
      if (m.starts_with(caption)) texts.push_back(m.substr(caption.size()));
    return texts;
  }

  ScratchDir dir;
  std::string base = dir.str();  // the folder ".\" stands for in string literals
  std::unique_ptr<Engine> engine;
  std::unique_ptr<BrainState> brains;
  StringPool pool;
  RecordedErrors errors;
  BrainRunContext context;
};

}  // namespace quarn::test
