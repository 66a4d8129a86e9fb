#pragma once
// The shared text state: the string stack, the shared Result string, the two replace
// patterns and LastResult. Main thread only.

#include <cstdint>

#include "core/engine_memory.h"
#include "core/engine_string.h"

namespace quarn {

struct StringState {
  explicit StringState(EngineMemory& memory);

  StringStack stack;
  EngineString& result;       // every text operation leaves its answer here
  EngineString& findPattern;  // replace: the text to find
  EngineString& replacement;  // replace: what replaces it
  int32_t lastResult = 0;     // integer answers of compare, length, value, field count, ...
};

}  // namespace quarn
