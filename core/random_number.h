#pragma once
// Random numbers drawn from the 2000-byte random pool.
//
// Each draw advances a cursor by one byte and reads the 32-bit little-endian word there, so
// the cursor runs over offsets 1..1996 and every word read lies inside the pool. The poll
// counter (incremented by every input poll) is mixed in, so the sequence follows timing.

#include <cstdint>

namespace quarn {

inline constexpr uint32_t kRandomPoolBytes = 2000;

struct RandomState {
  uint32_t cursor = 0;       // byte offset of the last word read
  uint32_t pollCounter = 0;  // input polls since start
};

// Advances the cursor and returns (word + pollCounter * 65537) >> 1, an unsigned 31-bit value.
// pool holds kRandomPoolBytes bytes.
uint32_t rawRandom(RandomState& state, const uint8_t* pool);

// low when low >= high, without advancing the cursor; otherwise a raw value folded into
// [low, high] by wrapValue.
int32_t randomNumber(RandomState& state, const uint8_t* pool, int32_t low, int32_t high);

}  // namespace quarn
