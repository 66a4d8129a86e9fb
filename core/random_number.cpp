#include "core/random_number.h"

#include "core/int_math.h"

namespace quarn {

uint32_t rawRandom(RandomState& state, const uint8_t* pool) {
  // The last word starts at kRandomPoolBytes - 4; a cursor that would pass it (including
  // one corrupted to any larger value) starts over.
  if (state.cursor >= kRandomPoolBytes - 4) state.cursor = 0;
  ++state.cursor;
  const uint8_t* p = pool + state.cursor;
  uint32_t word = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                  static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
  return (word + state.pollCounter * 65537u) >> 1;
}

int32_t randomNumber(RandomState& state, const uint8_t* pool, int32_t low, int32_t high) {
  if (low >= high) return low;
  return wrapValue(static_cast<int32_t>(rawRandom(state, pool)), low, high);
}

}  // namespace quarn
