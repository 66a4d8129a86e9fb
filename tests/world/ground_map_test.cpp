// Ground height queries on a ground map, the volume test on a closed shell, and the probes that
// bounce an element off a volume.

#include "world/ground_map.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "world/volumes.h"

namespace quarn {
namespace {

constexpr int32_t mm(int32_t millimetres) { return millimetres * 512; }

using Tri = std::array<int32_t, 9>;

// A map of extent E whose every cell lists every triangle: the queries, not the sorting, are
// under test here.
GroundMap mapOf(int32_t extent, const std::vector<Tri>& triangles) {
  GroundMap map;
  map.extent = extent;
  for (const Tri& t : triangles) map.triangles.insert(map.triangles.end(), t.begin(), t.end());
  for (int32_t c = 0; c < kGroundCells; ++c) {
    map.cellStart[static_cast<size_t>(c)] = static_cast<uint32_t>(map.cellTriangles.size());
    for (int32_t t = 0; t < static_cast<int32_t>(triangles.size()); ++t) map.cellTriangles.push_back(t);
  }
  map.cellStart[kGroundCells] = static_cast<uint32_t>(map.cellTriangles.size());
  return map;
}

// A level square floor at height y over -h..h in x and z, as two triangles.
std::vector<Tri> floorAt(int32_t y, int32_t h) {
  return {Tri{-h, y, -h, -h, y, h, h, y, -h}, Tri{h, y, -h, -h, y, h, h, y, h}};
}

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

TEST(GroundHeight, OfTwoFloorsTheNearestBelowTheMarginWins) {
  std::vector<Tri> floors = floorAt(0, 5000);
  std::vector<Tri> upper = floorAt(3000, 5000);
  floors.insert(floors.end(), upper.begin(), upper.end());
  GroundMap map = mapOf(10000, floors);
  // (100, 100) lies in the second triangle of each floor: 1 below, 3 above.
  struct {
    int32_t y, margin, ground, picked;
  } cases[] = {
      {mm(2900), 200, mm(3000), 3},  // 3000 is 100 above y; 0 lies 3100 under y + margin
      {mm(2900), 50, 0, 1},          // 3000 lies beyond y + margin: the floor at 0
      {mm(5000), 0, mm(3000), 3},    // both below: the nearer one
      {mm(-10), 0, 0, -1},           // neither lies below y + margin: no ground
  };
  for (const auto& c : cases) {
    int32_t picked = -2;
    EXPECT_EQ(groundHeight(map, mm(100), mm(100), c.y, c.margin, &picked), c.ground)
        << c.y << " " << c.margin;
    EXPECT_EQ(picked, c.picked) << c.y << " " << c.margin;
  }
}

TEST(GroundHeight, OneFloorAnswersWhateverTheMarginAndSlopesAreInterpolated) {
  GroundMap flat = mapOf(10000, floorAt(3000, 5000));
  EXPECT_EQ(groundHeight(flat, mm(10), mm(10), 0, 0), mm(3000));
  // A ramp rising 1 mm per 2 mm of x.
  GroundMap ramp = mapOf(10000, {Tri{-5000, -2500, -5000, -5000, -2500, 5000, 5000, 2500, 0}});
  EXPECT_EQ(groundHeight(ramp, mm(1000), 0, 0, 0), mm(500));
  EXPECT_EQ(groundHeight(ramp, mm(-1000), 0, 0, 0), mm(-500));
  EXPECT_EQ(groundHeight(ramp, mm(1000), mm(4000), 0, 0), 0) << "outside the triangle";
}

TEST(GroundHeight, TheGridEndsBeforeHalfTheExtent) {
  GroundMap map = mapOf(10000, floorAt(700, 6000));
  EXPECT_EQ(groundHeight(map, mm(4999), mm(0), 0, 0), mm(700));
  EXPECT_EQ(groundHeight(map, mm(5000), mm(0), 0, 0), 0) << "cell 128";
  EXPECT_EQ(groundHeight(map, mm(0), mm(5000), 0, 0), 0);
  EXPECT_EQ(groundHeight(map, mm(-5000), mm(-5000), 0, 0), mm(700));
  EXPECT_EQ(groundHeight(map, mm(-5001), mm(0), 0, 0), 0);
  EXPECT_EQ(groundCell(map, -5000, -5000), 0);
  EXPECT_EQ(groundCell(map, 4999, 4999), kGroundCells - 1);
  GroundMap none = mapOf(0, floorAt(700, 6000));
  EXPECT_EQ(groundHeight(none, 0, 0, 0, 0), 0);
}

// A closed box -1000..1000 on every axis: top faces wound with positive x-z orientation, bottom
// faces with negative, side walls standing upright (no x-z area).
GroundMap boxShell() {
  const int32_t h = 1000;
  std::vector<Tri> t = {
      Tri{-h, h, -h, -h, h, h, h, h, -h},    Tri{h, h, -h, -h, h, h, h, h, h},     // top
      Tri{-h, -h, -h, h, -h, -h, -h, -h, h}, Tri{h, -h, -h, h, -h, h, -h, -h, h},  // bottom
      Tri{h, -h, -h, h, h, -h, h, h, h},                                           // a wall
  };
  return mapOf(10000, t);
}

TEST(VolumeTest, TellsInsideFromOutsideOfAClosedShell) {
  GroundMap shell = boxShell();
  struct {
    int32_t x, y, z, up, inside;
  } cases[] = {
      {0, 0, 0, 0, 1},         {0, mm(1500), 0, 0, 0},
      {0, mm(-1500), 0, 0, 0}, {0, mm(-1500), 0, mm(600), 1},  // the shell's bottom is within `up` above
      {mm(1500), 0, 0, 0, 0},  {mm(6000), 0, 0, 0, 0},         // beside it; outside the grid
  };
  for (const auto& c : cases)
    EXPECT_EQ(volumeTest(shell, c.x, c.y, c.up, c.z, 0), c.inside) << c.x << " " << c.y;
}

TEST(VolumeRebound, SendsTheElementAwayFromTheProbesThatHit) {
  GroundMap shell = boxShell();
  ElementRecord e{};
  e.position = {mm(-1100), 0, 0};
  e.velocity = {mm(10), mm(3), 0};
  // The probes at 225, 270 and 315 degrees reach into the box (x > -1000): their mean is 270
  // degrees, towards +x, so the element goes off towards -x at its old speed.
  EXPECT_EQ(volumeRebound(shell, sineTable(), e, 0, 0, mm(200)), -1);
  EXPECT_NEAR(e.velocity.x, mm(-10), 2);
  EXPECT_NEAR(e.velocity.z, 0, 2);
  EXPECT_EQ(e.velocity.y, mm(-3));
  // Far from the box nothing hits and nothing changes.
  ElementRecord away{};
  away.position = {mm(-3000), 0, 0};
  away.velocity = {mm(10), mm(3), 0};
  EXPECT_EQ(volumeRebound(shell, sineTable(), away, 0, 0, mm(200)), 0);
  EXPECT_EQ(away.velocity.x, mm(10));
}

TEST(VolumeSlide, DropsOnlyTheMotionIntoTheWall) {
  GroundMap shell = boxShell();
  ElementRecord e{};
  e.position = {mm(-1100), 0, 0};
  e.velocity = {mm(10), mm(3), mm(7)};
  EXPECT_EQ(volumeSlide(shell, sineTable(), e, 0, 0, mm(200), 1024), -1);
  EXPECT_NEAR(e.velocity.x, 0, 2);
  EXPECT_EQ(e.velocity.z, mm(7));
  EXPECT_EQ(e.velocity.y, mm(3));
}

}  // namespace
}  // namespace quarn
