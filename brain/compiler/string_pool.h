#pragma once
// The string pool: a bump region inside the pool arena. Brain string literals are appended to
// it, NUL-terminated, in compile order; their engine addresses are what brains pass around.

#include <cstdint>
#include <string_view>

#include "core/engine_memory.h"

namespace quarn {

struct StringPool {
  uint32_t start = 0;     // engine addresses
  uint32_t position = 0;  // next free byte
  uint32_t end = 0;       // one past the last usable byte
};

// The whole pool arena, empty.
StringPool wholePool(const EngineMemory& memory);

// Appends text and a NUL. Returns the engine address of the text, or 0 (pool unchanged) when the
// pool cannot hold it.
uint32_t poolAppend(const EngineMemory& memory, StringPool& pool, std::string_view text);

}  // namespace quarn
