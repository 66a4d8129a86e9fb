#include "core/int_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>

namespace quarn {
namespace {

TEST(TableSqrt, KnownValues) {
  struct Case {
    uint32_t x, expected;
  } cases[] = {
      // Small roots are truncated rather than rounded: sqrt(3) = 1 and sqrt(15) = 3.
      {0, 0},
      {1, 1},
      {2, 1},
      {3, 1},
      {4, 2},
      {15, 3},
      {16, 4},
      {17, 4},
      {63, 7},
      {64, 8},
      {100, 10},
      {255, 15},
      {256, 16},
      {65535, 255},
      {65536, 256},
      {1u << 30, 32768},
      {0xFFFFFFFFu, 65280},  // 8 significant bits at the top of the range
  };
  for (const Case& c : cases) EXPECT_EQ(tableSqrt(c.x), c.expected) << c.x;
}

TEST(TableSqrt, PrecisionAgainstTheTrueRoot) {
  // The index drops the low bits of x and the final shift drops those of the entry, so below
  // 65536 the answer is within 1.5 of the true root, and above that within 1 percent.
  for (uint32_t x = 1; x < 65536; ++x) {
    double root = std::sqrt(static_cast<double>(x));
    ASSERT_LT(std::fabs(tableSqrt(x) - root), 1.5) << x;
  }
  for (uint64_t x = 65536; x <= 0xFFFFFFFFull; x = x * 17 / 16 + 1) {
    double root = std::sqrt(static_cast<double>(x));
    ASSERT_NEAR(tableSqrt(static_cast<uint32_t>(x)), root, root / 100.0) << x;
  }
}

TEST(ClampValue, LowBelowHighAtOrAbove) {
  struct Case {
    int32_t v, low, high, expected;
  } cases[] = {
      {5, 0, 10, 5},        {-1, 0, 10, 0},      {10, 0, 10, 10}, {11, 0, 10, 10}, {0, 0, 10, 0},
      {INT_MIN, -5, 5, -5}, {INT_MAX, -5, 5, 5}, {8, 7, 2, 2},  // low above high: high unless v < low
      {1, 7, 2, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(clampValue(c.v, c.low, c.high), c.expected) << c.v;
}

TEST(WrapValue, FoldsIntoTheRangeWithoutOverflow) {
  struct Case {
    int32_t v, low, high, expected;
  } cases[] = {
      {5, 0, 9, 5},
      {11, 0, 9, 1},
      {-1, 0, 9, 9},
      {-10, 0, 9, 0},
      {10, 0, 9, 0},
      {-20, 0, 9, 0},
      {9, 0, 9, 9},
      {0, 0, 9, 0},
      {25, 10, 19, 15},
      {3, 10, 19, 13},
      {7, 5, 5, 5},  // empty span: low
      {7, 9, 3, 9},
      {INT_MAX, INT_MIN, INT_MAX, INT_MAX},
      {INT_MIN, INT_MIN, INT_MAX, INT_MIN},
      {INT_MIN, 0, INT_MAX, 0},  // INT_MIN = -2^31 = -(INT_MAX + 1), a whole span below 0
      {INT_MAX, INT_MIN, -1, -1},
      {INT_MAX, -1, 0, -1},  // INT_MAX + 1 is even, so INT_MAX sits on the odd member
      {INT_MIN, INT_MAX - 1, INT_MAX, INT_MAX - 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(wrapValue(c.v, c.low, c.high), c.expected) << c.v << " in " << c.low << ".." << c.high;
  }
}

}  // namespace
}  // namespace quarn
