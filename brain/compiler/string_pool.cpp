/*
 * Hands out space in the pool arena by bumping position; each append copies the text and a NUL
 * into host memory and returns the address where it starts.
 */
#include "brain/compiler/string_pool.h"

#include <cstring>

namespace quarn {

StringPool wholePool(const EngineMemory& memory) {
  uint32_t start = memory.address(Arena::Pool);
  return {start, start, start + arenaCapacity(Arena::Pool)};
}

uint32_t poolAppend(const EngineMemory& memory, StringPool& pool, std::string_view text) {
  if (pool.position < pool.start || pool.position > pool.end) return 0;
  // Counted in 64 bits so that size + 1 cannot wrap; a 5-character text needs 6 free bytes.
  uint64_t need = static_cast<uint64_t>(text.size()) + 1;
  if (need > pool.end - pool.position) return 0;
  uint8_t* dst = memory.host(pool.position, static_cast<uint32_t>(need), Arena::Pool);
  if (dst == nullptr) return 0;
  std::memcpy(dst, text.data(), text.size());
  dst[text.size()] = 0;
  uint32_t address = pool.position;
  pool.position += static_cast<uint32_t>(need);
  return address;
}

}  // namespace quarn
