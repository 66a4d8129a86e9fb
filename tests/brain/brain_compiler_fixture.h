#pragma once
// A compiler over a fresh engine memory, fed through the recording emitter.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/compiler/string_pool.h"
#include "tests/brain/recording_emitter.h"

namespace quarn::test {

class BrainCompilerTest : public ::testing::Test {
 protected:
  BrainCompilerTest() : pool(wholePool(memory)), compiler(memory, pool) {}

  // Lines joined with CR LF, as brain files are written.
  static std::string source(const std::vector<std::string>& lines) {
    std::string s;
    for (const std::string& l : lines) s += l + "\r\n";
    return s;
  }

  bool compile(const std::vector<std::string>& lines) { return compileText(source(lines)); }

  bool compileText(const std::string& text) {
    emitter = std::make_unique<RecordingEmitter>(&memory);
    return compiler.compileSource(text, *emitter, options);
  }

  // The value a straight-line brain leaves in its first declared variable, "x".
  int32_t valueOfX(const std::vector<std::string>& lines) {
    std::vector<std::string> all = {"var x", "var y", "var a", "var b", "var c"};
    all.insert(all.end(), lines.begin(), lines.end());
    EXPECT_TRUE(compile(all)) << compiler.error();
    return emitter->variables[1020];
  }

  EngineMemory memory;
  StringPool pool;
  BrainCompiler compiler;
  BrainCompileOptions options;
  std::unique_ptr<RecordingEmitter> emitter;
};

}  // namespace quarn::test
