/*
 * Checks the fixed-point conversions between thousandths and record units, the wrapping of angles
 * onto a full turn of 184320, and the shortest signed difference between two angles. Each test is
 * a table of cases, and each case's name or input is streamed into its failure message.
 */
#include "world/units.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(Units, ThousandthsIntoRecordUnitsAndBack) {
  struct Case {
    const char* what;
    int32_t (*to)(int32_t);
    int32_t (*back)(int32_t);
    int32_t thousandths, record, writtenBack;
  };
  // Each row gives an input, its record value and the value read back. 1 rpm reads back as 996
  // because 102 record units lose the fraction, while 10 rpm at 1024 returns exactly.
  const Case cases[] = {
      {"1 m", lengthFromThousandths, lengthToThousandths, 1000, 512000, 1000},
      {"-2.25 m", lengthFromThousandths, lengthToThousandths, -2250, -1152000, -2250},
      {"-90 degrees", angleFromThousandths, angleToThousandths, -90000, -46080, -90000},
      {"1 degree", angleFromThousandths, angleToThousandths, 1000, 512, 1000},
      {"0.001 degree truncates", angleFromThousandths, angleToThousandths, 1, 0, 0},
      {"1 m/s", velocityFromThousandths, velocityToThousandths, 1000, 17067, 1000},
      {"-1 m/s", velocityFromThousandths, velocityToThousandths, -1000, -17067, -1000},
      {"1 rpm", spinFromThousandths, spinToThousandths, 1000, 102, 996},
      {"10 rpm", spinFromThousandths, spinToThousandths, 10000, 1024, 10000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.to(c.thousandths), c.record) << c.what;
    EXPECT_EQ(c.back(c.record), c.writtenBack) << c.what;
  }
}

TEST(Units, LengthBackUsesAnArithmeticShift) {
  EXPECT_EQ(lengthToThousandths(-1), -1);  // rounds toward minus infinity, unlike division
  EXPECT_EQ(lengthToThousandths(511), 0);
}

TEST(Units, AngleNormalisation) {
  // A full turn is 184320, so every result lies in 0 to 184319. For example, -184320*3-5 is 5
  // short of minus three turns and gives 184315.
  const std::pair<int32_t, int32_t> cases[] = {
      {-1, 184319},       {184320, 0},         {0, 0}, {184319, 184319}, {-184320 * 3 - 5, 184315},
      {INT32_MIN, 28672}, {INT32_MAX, 155647},
  };
  for (auto [in, out] : cases) EXPECT_EQ(normalizeAngle(in), out) << in;
}

TEST(Units, ShortestAngleDifference) {
  struct Case {
    int32_t a, b, d;
  };
  // Differences go the shorter way round: 10 - 184310 gives 20. An exact half turn keeps the sign
  // of a - b, so both 92160 and -92160 occur.
  const Case cases[] = {
      {10, 184310, 20},  {184310, 10, -20},  {0, 92160, -92160}, {92160, 0, 92160},
      {0, 92161, 92159}, {-512, 512, -1024}, {5, 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(angleDifference(c.a, c.b), c.d) << c.a << " - " << c.b;
}

}  // namespace
}  // namespace quarn
