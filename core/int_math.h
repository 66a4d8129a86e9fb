#pragma once
// Integer helpers shared by the engine and the brain instructions: a table square root and
// the clamp and wrap-around of a value into a range.

#include <cstdint>

namespace quarn {

// Square root to 8 significant bits: one lookup in a 256-entry table of round(16 * sqrt(i))
// and two shifts. Both shifts truncate, so small roots round down (sqrt(3) = 1, sqrt(15) = 3).
// Below 65536 the answer is within 1.5 of the true root (sqrt(65535) = 255, sqrt(65536) =
// 256); above, within 1 percent (sqrt(0xFFFFFFFF) = 65280). sqrt(0) = 0.
uint32_t tableSqrt(uint32_t x);

// low for v < low, high for v >= high, v otherwise.
int32_t clampValue(int32_t v, int32_t low, int32_t high);

// v when low <= v <= high; otherwise low + ((v - low) mod (high - low + 1)) with a remainder
// that is never negative, so the answer always lies in [low, high]. low when low >= high.
// Computed in 64 bits, so no pair of 32-bit arguments overflows.
int32_t wrapValue(int32_t v, int32_t low, int32_t high);

}  // namespace quarn
