#pragma once
// Compiling every brain of a project into the shared code area, before the first tick.
//
// Elements are taken in table order. An element whose brain file has the same content as an
// earlier element's shares that element's code; every other brain is compiled at the next
// position of the code area. A brain that fails to compile is reported ("'NAME' brain
// ERROR!|" and the error) and runs as an empty brain; the others are compiled normally.

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "core/string_state.h"
#include "brain/compiler/brain_compiler.h"
#include "brain/backends/brain_runtime.h"
#include "brain/compiler/string_pool.h"

namespace quarn {

struct BrainElement {
  std::string name;       // element line field 1
  std::string brainPath;  // element line field 4
};

// Fields 1 and 4 of element lines 0..count-1.
std::vector<BrainElement> brainElementsOfLines(StringState& st, std::span<EngineString* const> lines,
                                               int32_t count);

struct CompileAllOptions {
  std::string_view baseDirectory;  // the program folder, "/" separated, with a trailing "/"
  bool editorPass = false;         // scene building for the editor: only ") editor" calls
  const StringStack* stringStack = nullptr;
  CompileWarnings* warnings = nullptr;
  // Shows a brain's error in the editor message box with the single button " OK ".
  std::function<void(std::string_view text)> showError;
  // Stand-alone games keep their brain files protected: turns a file's bytes into the source.
  std::function<void(std::string& content)> unprotect;
};

struct CompileAllResult {
  int32_t compiled = 0;  // brains compiled (successfully or not)
  int32_t shared = 0;    // elements that took the code of an earlier element
  int32_t failed = 0;    // brains reported as failed
};

// Compiles the brains of elements[0..] for element records 0.. of the table: each record's
// `brain_entry` is set. The code area starts empty; string literals are appended to `pool`.
// Sets state.brainError, state.visualPicking, state.poolStart, state.poolEnd and
// state.elementNames.
CompileAllResult compileAllBrains(BrainState& state, const EngineMemory& memory, StringPool& pool,
                                  std::span<const BrainElement> elements, const CompileAllOptions& options);

// The 32-bit wrap-around sum of a file's content read as little-endian words; a trailing part
// shorter than a word is left out.
int32_t brainChecksum(std::span<const uint8_t> content);

// "'" + name + "' brain ERROR!|" + error
std::string brainErrorMessage(std::string_view elementName, std::string_view error);

}  // namespace quarn
