#include "core/int_math.h"

#include <array>
#include <bit>

namespace quarn {

namespace {

// Entry i is the integer nearest to 16 * sqrt(i) = sqrt(256 * i), limited to 255. With
// r = floor(sqrt(256 i)) the nearest integer is r + 1 exactly when (r + 1/2)^2 <= 256 i,
// that is r^2 + r < 256 i, so the table is built in integers alone.
constexpr std::array<uint8_t, 256> makeSqrtTable() {
  std::array<uint8_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t target = 256 * i;
    uint32_t r = 0;
    while ((r + 1) * (r + 1) <= target) ++r;
    if (r * r + r < target) ++r;
    table[i] = static_cast<uint8_t>(r > 255 ? 255 : r);
  }
  return table;
}

constexpr std::array<uint8_t, 256> kSqrtTable = makeSqrtTable();

}  // namespace

uint32_t tableSqrt(uint32_t x) {
  if (x == 0) return 0;
  // x lies in [4^j, 4^(j+1)).
  int j = (31 - std::countl_zero(x)) / 2;
  // Shift x by whole powers of 4 into 64..255: the table index keeps 8 significant bits.
  uint32_t index = j < 3 ? x << (2 * (3 - j)) : x >> (2 * (j - 3));
  uint32_t entry = kSqrtTable[index];
  return j <= 7 ? entry >> (7 - j) : entry << (j - 7);
}

int32_t clampValue(int32_t v, int32_t low, int32_t high) {
  if (v < low) return low;
  if (v >= high) return high;
  return v;
}

int32_t wrapValue(int32_t v, int32_t low, int32_t high) {
  if (low >= high) return low;
  if (v >= low && v <= high) return v;
  int64_t span = static_cast<int64_t>(high) - low + 1;
  int64_t remainder = (static_cast<int64_t>(v) - low) % span;
  if (remainder < 0) remainder += span;
  return static_cast<int32_t>(low + remainder);
}

}  // namespace quarn
