#pragma once
// State shared by the parts of the brain compiler while one brain compiles (internal).

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "brain/compiler/brain_source.h"
#include "brain/backends/emitter.h"
#include "brain/compiler/string_pool.h"

namespace quarn {

// Temporary slots per statement.
inline constexpr int kMaxTemporaries = 1024;

struct CompileContext {
  Emitter* emitter = nullptr;
  const EngineMemory* memory = nullptr;
  StringPool* pool = nullptr;
  std::string_view baseDirectory;  // with "/" separators and a trailing "/"
  const VariableList* variables = nullptr;
  bool editorPass = false;

  // The current line as written (comment cut, trimmed, case kept). String literals are taken
  // from it; the quotes of each literal taken are blanked.
  std::string sourceLine;
  int temporaries = 0;  // slots used by the current statement
  std::string error;    // the first error; compilation stops once it is set

  bool fail(std::string message) {
    if (error.empty()) error = std::move(message);
    return false;
  }
  bool failed() const { return !error.empty(); }
};

}  // namespace quarn
