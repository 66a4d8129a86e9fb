// The collision pair list, the channel colours, the distance with its overflow rule, the box
// test and the pass over the element table.

#include "world/collision_pass.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace quarn {
namespace {

// sin(i/8 degree) x 32768, as the engine's sine table holds it.
const int32_t* sineTable() {
  static const std::vector<int32_t> table = [] {
    std::vector<int32_t> t(3600);
    for (size_t i = 0; i < t.size(); ++i)
      t[i] = static_cast<int32_t>(
          std::lround(std::sin(static_cast<double>(i) / 8 * std::numbers::pi / 180) * 32768));
    return t;
  }();
  return table.data();
}

constexpr int32_t mm(int32_t millimetres) { return millimetres * 512; }

ElementRecord element(int32_t xMm, int32_t radius, uint32_t id) {
  ElementRecord r{};
  r.flags = kFlagOn | kFlagCollisions;
  r.position = {mm(xMm), 0, 0};
  r.radius = radius;
  r.radius_max = radius;
  r.element_id = id;
  r.box = {radius, radius, radius, -radius, -radius, -radius};
  return r;
}

class CollisionTable : public ::testing::Test {
 protected:
  void mark(int32_t i, int32_t j, uint8_t channel) { channels[static_cast<size_t>(i * 256 + j)] = channel; }
  std::vector<uint8_t> channels = std::vector<uint8_t>(65536, 0);
  std::vector<ElementRecord> table = std::vector<ElementRecord>(kElementCount, ElementRecord{});
  CollisionState state;
};

TEST_F(CollisionTable, PairsComeInOrderOfTheSmallerElementAndOnlyFromTheUpperTriangle) {
  mark(3, 7, 2);
  mark(1, 9, 1);
  mark(1, 4, 11);
  mark(9, 1, 5);    // lower triangle: project settings, never a pair
  mark(5, 5, 5);    // diagonal
  mark(2, 6, 0);    // 0 never collides
  mark(0, 8, 200);  // above 11: channel 0
  EXPECT_EQ(buildPairList(state, channels.data()), 4);
  ASSERT_EQ(state.pairs.size(), 4u);
  EXPECT_EQ(state.pairs[0].smaller, 0);
  EXPECT_EQ(state.pairs[0].larger, 8);
  EXPECT_EQ(state.pairs[0].colour, channelColour(0));
  EXPECT_EQ(state.pairs[1].smaller, 1);
  EXPECT_EQ(state.pairs[1].larger, 4);
  EXPECT_EQ(state.pairs[2].larger, 9);
  EXPECT_EQ(state.pairs[3].smaller, 3);
  EXPECT_EQ(state.pairs[3].colour, channelColour(2));
  EXPECT_EQ(state.droppedPairs, 0);
}

TEST_F(CollisionTable, ATableMarkingMoreThanTheListHoldsKeepsTheFirst4045AndCountsTheRest) {
  int32_t marked = 0;
  for (int32_t i = 0; i < 256 && marked < 4050; ++i) {
    for (int32_t j = i + 1; j < 256 && marked < 4050; ++j, ++marked) mark(i, j, 1);
  }
  EXPECT_EQ(buildPairList(state, channels.data()), 4050);
  EXPECT_EQ(state.pairs.size(), static_cast<size_t>(kMaxCollisionPairs));
  EXPECT_EQ(state.droppedPairs, 5);
}

TEST(ChannelColours, FollowThePaletteCube) {
  // (255, 0, 0): 6 x 36 + 2; (0, 255, 0): 5 x 6 + 2; (0, 0, 255): 5 + 2; channel 2 (127, 128, 0):
  // 3 x 36 + 3 x 6 + 2.
  EXPECT_EQ(channelColour(0), 218);
  EXPECT_EQ(channelColour(4), 32);
  EXPECT_EQ(channelColour(8), 7);
  EXPECT_EQ(channelColour(2), 128);
  EXPECT_EQ(channelColour(12), channelColour(0));
  EXPECT_EQ(channelColour(-1), channelColour(0));
  for (int32_t n = 0; n < kCollisionChannels; ++n) EXPECT_NE(channelColour(n), 0) << n;
}

TEST(ElementDistance, IsTheTableRootOfTheMillimetreSquaresAndOverflowNeverTouches) {
  ElementRecord a = element(0, 1, 1), b = element(0, 1, 2);
  b.position = {mm(3000), 0, mm(4000)};
  EXPECT_NEAR(elementDistance(a, b), 5000, 5000 / 128);
  b.position = {mm(1999), 0, 0};
  EXPECT_LE(elementDistance(a, b), 1999);
  EXPECT_GE(elementDistance(a, b), 1980);
  b.position = {mm(46341), 0, 0};  // its square leaves 32 bits
  EXPECT_EQ(elementDistance(a, b), 0x7FFFFFFF);
  b.position = {mm(40000), mm(40000), 0};  // each square fits, the sum does not
  EXPECT_EQ(elementDistance(a, b), 0x7FFFFFFF);
  b.position = {INT32_MAX, 0, 0};
  a.position = {INT32_MIN, 0, 0};  // the difference is taken wide, never wrapped
  EXPECT_EQ(elementDistance(a, b), 0x7FFFFFFF);
}

TEST(ElementsTouch, ReachIsRejectedPerAxisBeforeTheDistance) {
  const int32_t* sine = sineTable();
  ElementRecord a = element(0, 1000, 1);
  struct {
    Vec3i at;
    bool touch;
  } cases[] = {
      {{mm(1999), 0, 0}, true},        {{mm(2000), 0, 0}, false},        {{0, 0, mm(-1999)}, true},
      {{0, mm(2000), 0}, false},       {{mm(1500), mm(1500), 0}, false},  // 2121 apart
      {{mm(1400), mm(1400), 0}, true},                                    // 1980 apart
  };
  for (const auto& c : cases) {
    ElementRecord b = element(0, 1000, 2);
    b.position = c.at;
    EXPECT_EQ(elementsTouch(sine, a, b), c.touch) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
}

TEST(BoxOverlap, TurnedFootprintsCrossAndStackedBoxesMustMeetInY) {
  const int32_t* sine = sineTable();
  auto box = [](int32_t x, int32_t z, int32_t halfX, int32_t halfZ, int32_t turn) {
    ElementRecord r = element(0, 10000, 1);
    r.flags |= kFlagBoxCollisions;
    r.position = {mm(x), 0, mm(z)};
    r.box = {halfX, 500, halfZ, -halfX, -500, -halfZ};
    r.rotation.y = turn;
    return r;
  };
  // Two long thin boxes side by side 600 mm apart: apart when parallel, crossing when one turns by
  // 90 degrees.
  ElementRecord a = box(0, 0, 2000, 100, 0);
  EXPECT_FALSE(boxOverlap(sine, a, box(0, 600, 2000, 100, 0)));
  EXPECT_TRUE(boxOverlap(sine, a, box(0, 600, 2000, 100, 90 * 512)));
  // A small box wholly inside a large one, no border crossing.
  EXPECT_TRUE(boxOverlap(sine, box(0, 0, 3000, 3000, 0), box(100, 100, 200, 200, 45 * 512)));
  // Footprints crossing, but one box lies above the other.
  ElementRecord high = box(0, 600, 2000, 100, 90 * 512);
  high.position.y = mm(1001);
  EXPECT_FALSE(boxOverlap(sine, a, high));
  high.position.y = mm(1000);
  EXPECT_TRUE(boxOverlap(sine, a, high));
}

TEST_F(CollisionTable, ThePassMarksTouchingPairsAndClearsTheWordsOfEveryPair) {
  const int32_t* sine = sineTable();
  table[1] = element(0, 1000, 0x1);
  table[2] = element(1999, 1000, 0x2);
  table[3] = element(-1999, 1000, 0x4);
  table[4] = element(0, 1000, 0x8);
  table[4].flags &= ~kFlagCollisions;  // on, but with collisions off
  table[5] = element(0, 1000, 0x10);   // in no pair
  table[5].collision = 0x77;
  table[3].collision = 0x40;  // left from an earlier frame
  mark(1, 2, 3);
  mark(1, 3, 0);
  mark(1, 4, 5);
  buildPairList(state, channels.data());
  collisionPass(state, table.data(), sine);
  EXPECT_EQ(table[1].collision, 0x2u);
  EXPECT_EQ(table[2].collision, 0x1u);
  EXPECT_EQ(table[3].collision, 0x40u) << "its pair has table byte 0: no pair, the word is left alone";
  EXPECT_EQ(table[4].collision, 0u);
  EXPECT_EQ(table[5].collision, 0x77u);
  ASSERT_EQ(state.pairs.size(), 2u);
  EXPECT_EQ(state.pairs[0].hit, channelColour(3));
  EXPECT_EQ(state.pairs[1].hit, 0);

  // The next frame, apart: words and hits are cleared.
  table[2].position.x = mm(5000);
  collisionPass(state, table.data(), sine);
  EXPECT_EQ(table[1].collision, 0u);
  EXPECT_EQ(table[2].collision, 0u);
  EXPECT_EQ(state.pairs[0].hit, 0);
}

}  // namespace
}  // namespace quarn
