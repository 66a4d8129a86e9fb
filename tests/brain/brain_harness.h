#pragma once
// Compiles brain texts with the real front end on one back end and runs them against element
// records of a fresh engine memory, so that a table of brains can be checked on every back
// end (availableBrainBackends()).

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "brain/backends/brain_runtime.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/string_pool.h"
#include "brain/library/handler_table.h"
#include "world/element_handle.h"

namespace quarn::test {

struct RecordedErrors : RuntimeErrors {
  void raise(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

// Brain lines joined with CR LF, the line end brain files use.
inline std::string brainText(std::initializer_list<std::string_view> lines) {
  std::string s;
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// Byte offset of variable k (1 for the first declaration).
constexpr int32_t variableOffset(int k) { return 1024 - 4 * k; }

class BrainHarness {
 public:
  explicit BrainHarness(BrainBackendKind kind)
      : memory_(std::make_unique<EngineMemory>()), pool_(wholePool(*memory_)) {
    std::string problem;
    std::unique_ptr<BrainBackend> backend = makeBrainBackend(kind, &problem);
    EXPECT_NE(backend, nullptr) << problem;
    state_ = std::make_unique<BrainState>(std::move(backend));
    context_.engine = nullptr;  // the handlers these tests call need no engine
    context_.memory = memory_.get();
    context_.handlers = &handlerTable();
    context_.errors = &errors_;
  }

  // Compiles a brain at the next position of the code area and makes it element `index`'s
  // brain. False with error() set when it does not compile; the element then has the empty
  // brain, as the project compiler gives it.
  bool compile(std::string_view source, int32_t index = 0, bool editorPass = false) {
    CodeArea& code = state_->code;
    EXPECT_TRUE(code.makeWritable());
    BrainCompiler compiler(*memory_, pool_);
    BrainCompileOptions options;
    options.baseDirectory = "/studio/";
    options.editorPass = editorPass;
    state_->backend->compileFor(context_.handlers);
    bool ok = compiler.compileSource(source, state_->backend->beginBrain(code), options);
    record(index).brain_entry = state_->backend->closeBrain(ok);
    EXPECT_TRUE(state_->backend->sealCode(code));
    error_ = compiler.error();
    return ok;
  }

  BrainRunStatus run(int32_t index = 0) { return runElementBrain(*state_, context_, index); }

  ElementRecord& record(int32_t index = 0) { return elementTable(*memory_)[index]; }
  int32_t handle(int32_t index = 0) const { return elementHandle(*memory_, index); }
  int32_t variable(int k, int32_t index = 0) { return recordWord(record(index), variableOffset(k) / 4); }
  void setVariable(int k, int32_t value, int32_t index = 0) {
    setRecordWord(record(index), variableOffset(k) / 4, value);
  }

  const std::string& error() const { return error_; }
  RecordedErrors& errors() { return errors_; }
  BrainRunContext& context() { return context_; }
  BrainState& state() { return *state_; }
  EngineMemory& memory() { return *memory_; }
  StringPool& pool() { return pool_; }

 private:
  std::unique_ptr<EngineMemory> memory_;
  StringPool pool_;
  std::unique_ptr<BrainState> state_;
  RecordedErrors errors_;
  BrainRunContext context_;
  std::string error_;
};

// "interp", "x64": names for parameterised tests.
inline std::string backendTestName(const ::testing::TestParamInfo<BrainBackendKind>& info) {
  return std::string(brainBackendName(info.param));
}

}  // namespace quarn::test
