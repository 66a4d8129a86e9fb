// Spline slots: keys, straight and smooth closed paths, and indices outside the 50 slots.

#include "world/splines.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <memory>

namespace quarn {
namespace {

// SplineSlots is allocated on the heap, and each test starts with every slot empty.
class Splines : public ::testing::Test {
 protected:
  Splines() : s(std::make_unique<SplineSlots>()) {}
  // Fails the test when evaluation answers nothing, and then returns INT_MIN in each axis so the
  // later comparisons fail as well.
  Vec3i at(int32_t index, SplineCurve curve, float time) {
    std::optional<Vec3i> v = evaluateSpline(*s, index, curve, time);
    EXPECT_TRUE(v.has_value());
    return v.value_or(Vec3i{INT_MIN, INT_MIN, INT_MIN});
  }
  std::unique_ptr<SplineSlots> s;
};

TEST_F(Splines, StraightLinesBetweenKeysTruncatedTowardZero) {
  ASSERT_TRUE(setSplineKey(*s, 3, 0, 0, 0, 0));
  ASSERT_TRUE(setSplineKey(*s, 3, 10, 1000, -1001, 512000));
  ASSERT_TRUE(setSplineKey(*s, 3, 20, 1000, 0, 0));
  struct Case {
    float time;
    int32_t x, y, z;
  };
  // Halfway between times 0 and 10, y is -1001 / 2 = -500.5, which truncates toward zero to -500.
  // At 15, between y = -1001 and y = 0, the result is also -500.
  for (const Case& c : {Case{0, 0, 0, 0}, Case{5, 500, -500, 256000}, Case{2.5f, 250, -250, 128000},
                        Case{10, 1000, -1001, 512000}, Case{15, 1000, -500, 256000}}) {
    SCOPED_TRACE(c.time);
    Vec3i v = at(3, SplineCurve::Linear, c.time);
    EXPECT_EQ(v.x, c.x);
    EXPECT_EQ(v.y, c.y);
    EXPECT_EQ(v.z, c.z);
  }
}

// The period is last key minus first key: 30 - 10 = 20. So 35 becomes 15, 55 becomes 15, and -5
// becomes 15, each halfway from 0 to 1000 (500). At 40, the value is that of 20, so 1000.
TEST_F(Splines, AClosedPathWrapsTimeRoundItsKeys) {
  ASSERT_TRUE(setSplineKey(*s, 0, 10, 0, 0, 0));
  ASSERT_TRUE(setSplineKey(*s, 0, 20, 1000, 0, 0));
  ASSERT_TRUE(setSplineKey(*s, 0, 30, 0, 0, 0));
  for (float t : {15.0f, 35.0f, 55.0f, -5.0f}) {
    SCOPED_TRACE(t);
    EXPECT_EQ(at(0, SplineCurve::Linear, t).x, 500);
  }
  EXPECT_EQ(at(0, SplineCurve::Linear, 40).x, 1000);
}

TEST_F(Splines, TheSmoothCurvePassesThroughEveryKeyAndBendsBetweenThem) {
  const float times[] = {0, 10, 15, 40};
  const float xs[] = {0, 10000, 0, 30000};
  // Each key's z is the negation of its x, so both axes follow the same curve with opposite signs.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(setSplineKey(*s, 7, times[i], xs[i], 0, -xs[i]));
  for (int i = 0; i < 3; ++i) {
    // Only the first three keys are checked, at times 0, 10 and 15.
    SCOPED_TRACE(times[i]);
    EXPECT_EQ(at(7, SplineCurve::Smooth, times[i]).x, static_cast<int32_t>(xs[i]));
  }
  // Between keys 10 and 15 a straight line is halfway; the curve leaves key 10 level and
  // arrives at key 15 already climbing toward key 40, so it passes below the halfway mark.
  EXPECT_EQ(at(7, SplineCurve::Linear, 12.5f).x, 5000);
  int32_t smooth = at(7, SplineCurve::Smooth, 12.5f).x;
  EXPECT_LT(smooth, 5000);
  EXPECT_GT(smooth, 0);
  EXPECT_EQ(at(7, SplineCurve::Smooth, 12.5f).z, -smooth);
  // Two keys make a straight line whatever the mode.
  ASSERT_TRUE(setSplineKey(*s, 8, 0, 0, 0, 0));
  ASSERT_TRUE(setSplineKey(*s, 8, 4, 4000, 0, 0));
  EXPECT_EQ(at(8, SplineCurve::Smooth, 1).x, 1000);
}

TEST_F(Splines, KeysAreReplacedAndRemovedByTheirTime) {
  ASSERT_TRUE(setSplineKey(*s, 1, 0, 0, 0, 0));
  ASSERT_TRUE(setSplineKey(*s, 1, 10, 100, 0, 0));
  // A key at a time already used replaces that key, so the count stays at 2 and x at time 10
  // becomes 200.
  ASSERT_TRUE(setSplineKey(*s, 1, 10, 200, 0, 0));
  EXPECT_EQ(s->slots[1].keyCount, 2);
  EXPECT_EQ(at(1, SplineCurve::Linear, 5).x, 100);
  // Removing asks for an exact key time; there is no key at 5.
  EXPECT_FALSE(removeSplineKey(*s, 1, 5));
  EXPECT_TRUE(removeSplineKey(*s, 1, 10));
  // With only the key at time 0 left, every time gives its x of 0.
  EXPECT_EQ(at(1, SplineCurve::Linear, 5).x, 0);
}

TEST_F(Splines, ASlotWithoutKeysLeavesItsFrameWhereItWas) {
  EXPECT_EQ(at(4, SplineCurve::Smooth, 3).x, 0);
  ASSERT_TRUE(setSplineKey(*s, 4, 0, 70, 80, 90));
  EXPECT_EQ(at(4, SplineCurve::Smooth, 3).y, 80);
  ASSERT_TRUE(removeSplineKey(*s, 4, 0));
  // With no keys left, the slot keeps giving its last value (y = 80) until clearSplines sets it
  // back to zero.
  EXPECT_EQ(at(4, SplineCurve::Smooth, 100).y, 80);
  clearSplines(*s);
  EXPECT_EQ(at(4, SplineCurve::Smooth, 100).y, 0);
}

TEST_F(Splines, IndicesOutsideTheSlotsChangeNothing) {
  // Slots are numbered 0 to 49; anything else, including the int32 extremes, is rejected and
  // leaves every slot untouched.
  for (int32_t index : {-1, 50, 51, INT_MIN, INT_MAX}) {
    SCOPED_TRACE(index);
    EXPECT_FALSE(setSplineKey(*s, index, 0, 1, 2, 3));
    EXPECT_FALSE(removeSplineKey(*s, index, 0));
    EXPECT_FALSE(evaluateSpline(*s, index, SplineCurve::Linear, 0).has_value());
  }
  for (const SplineSlot& slot : s->slots) EXPECT_EQ(slot.keyCount, 0);
}

TEST_F(Splines, AFullSlotRefusesNewTimesButStillReplacesKeys) {
  for (int32_t k = 0; k < kSplineKeyCapacity; ++k)
    ASSERT_TRUE(setSplineKey(*s, 49, static_cast<float>(k), 0, 0, 0));
  // Once the slot is full, a key at the new time -1 is refused, while a key at the existing time 0
  // still replaces the old one.
  EXPECT_FALSE(setSplineKey(*s, 49, -1, 5, 5, 5));
  EXPECT_TRUE(setSplineKey(*s, 49, 0, 5, 5, 5));
  EXPECT_EQ(s->slots[49].keyCount, kSplineKeyCapacity);
  EXPECT_EQ(at(49, SplineCurve::Linear, 0).x, 5);
  // A NaN time is refused even in an empty slot.
  EXPECT_FALSE(setSplineKey(*s, 0, NAN, 1, 1, 1));
}

TEST_F(Splines, PositionsBeyondThe32BitRangeAreHeldAtItsEnds) {
  ASSERT_TRUE(setSplineKey(*s, 2, 0, 2.0e9f, -2.0e9f, 0));
  ASSERT_TRUE(setSplineKey(*s, 2, 1, 2.1e9f, -2.1e9f, 0));
  ASSERT_TRUE(setSplineKey(*s, 2, 2, 2.0e9f, -2.0e9f, 0));
  ASSERT_TRUE(setSplineKey(*s, 2, 10, 3.0e9f, -3.0e9f, 0));
  // Near the key at time 10, x approaches 3.0e9, beyond INT_MAX (2147483647), and y approaches
  // -3.0e9; the result is held at INT_MAX and INT_MIN.
  Vec3i v = at(2, SplineCurve::Smooth, 9.9f);
  EXPECT_EQ(v.x, INT_MAX);
  EXPECT_EQ(v.y, INT_MIN);
}

}  // namespace
}  // namespace quarn
