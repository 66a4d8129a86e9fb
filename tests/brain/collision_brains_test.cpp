// Collisions, ground and volumes as brains use them, on every back end: the collision pass runs
// between brain runs as it does before each tick, and ground maps come from the boundary builder.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/run_ground.h"
#include "project/boundary_builder.h"
#include "tests/brain/world_brains.h"
#include "world/collision_pass.h"
#include "world/units.h"

namespace quarn::test {
namespace {

constexpr int32_t mm(int32_t millimetres) { return millimetres * 512; }

// A level square of side 2h at height y, in the file axes of a model (z up).
void addFloor(Mesh3ds& mesh, int32_t y, int32_t h) {
  auto base = static_cast<uint16_t>(mesh.vertices.size());
  for (auto [x, z] : {std::pair{-h, -h}, {-h, h}, {h, -h}, {h, h}}) mesh.vertices.push_back({x, z, y});
  mesh.faces.push_back({{base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)}, 0});
  mesh.faces.push_back(
      {{static_cast<uint16_t>(base + 2), static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 3)},
       0});
}

std::shared_ptr<const GroundMap> floors(std::initializer_list<int32_t> heights, int32_t h) {
  Model3ds model;
  model.meshes.emplace_back();
  for (int32_t y : heights) addFloor(model.meshes[0], y, h);
  return std::make_shared<const GroundMap>(buildGroundMap(model, 0));
}

class CollisionBrains : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  CollisionBrains() : w(GetParam()) {
    for (int32_t i = 1; i <= 9; ++i) {
      ElementRecord& r = w.record(i);
      r.radius = r.radius_max = 1000;
      r.element_id = 1u << i;
      r.position = {};
    }
  }
  void channel(int32_t i, int32_t j, uint8_t c) {
    w.engine().memory.base(Arena::CollisionChannels)[i * 256 + j] = c;
  }
  // Element 0's brain (its first variable r and second s), run once.
  void run(std::initializer_list<std::string_view> lines) {
    std::string source = "var r\r\nvar s\r\n";
    for (std::string_view l : lines) source += std::string(l) + "\r\n";
    ASSERT_TRUE(w.compile(source, 0));
    EXPECT_EQ(w.run(0), BrainRunStatus::Returned);
    EXPECT_TRUE(w.errors().texts.empty()) << w.errors().texts[0];
  }
  int32_t r() { return w.variable(1); }
  int32_t s() { return w.variable(2); }

  WorldBrains w;
};

TEST_P(CollisionBrains, RadiiOf1000TouchAt1999AndNotAt2000) {
  w.record(2).position.x = mm(1999);
  w.record(3).position.x = mm(-2000);
  channel(1, 2, 1);
  channel(1, 3, 1);
  startCollisions(w.engine());
  runCollisionPass(w.engine());
  run({"r = collision(element(1), -1)", "s = collision(element(3), -1)"});
  EXPECT_EQ(r(), 1 << 2);
  EXPECT_EQ(s(), 0);
  run({"r = collision_check(element(1), element(2))", "s = collision_check(element(1), element(3))"});
  EXPECT_EQ(r(), -1);
  EXPECT_EQ(s(), 0);
  run({"r = collision(element(2), 2)", "s = collision_color(collision_map(element(1), element(2)) * 0 + " +
                                           std::to_string(channelColour(1)) + ")"});
  EXPECT_EQ(r(), 2);
  EXPECT_EQ(s(), -1);
}

TEST_P(CollisionBrains, ATableByteOfZeroNeverCollidesButCollisionCheckIgnoresChannels) {
  w.record(5).position.x = mm(10);
  startCollisions(w.engine());
  runCollisionPass(w.engine());
  run({"r = collision(element(4), -1) + collision_map(element(4), element(5))",
       "s = collision_check(element(4), element(5))"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), -1);
}

TEST_P(CollisionBrains, AnElementWithCollisionsOffNeitherTouchesNorIsTouched) {
  w.record(2).position.x = mm(500);
  w.record(3).position.x = mm(-500);
  channel(1, 2, 2);
  channel(2, 3, 2);
  channel(1, 3, 2);
  startCollisions(w.engine());
  run({"collisions_off(element(2))"});
  runCollisionPass(w.engine());
  run({"r = collision(element(2), -1)", "s = collision(element(1), -1)"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), 1 << 3) << "element 1 still touches element 3";
  run({"collisions_on(element(2))"});
  runCollisionPass(w.engine());
  run({"r = collision(element(2), -1)"});
  EXPECT_EQ(r(), (1 << 1) | (1 << 3));
}

TEST_P(CollisionBrains, BoxCollisionsReachByTheLargestRadiiAndTestTheTurnedBoxes) {
  // Two boxes 2 m long in x and 0.2 m deep in z, 1.5 m apart on x: their small radii do not
  // reach, their largest radii do, and their boxes overlap until one turns across.
  for (int32_t i : {1, 2}) {
    w.record(i).radius = 100;
    w.record(i).radius_max = 2000;
    w.record(i).box = {1000, 500, 100, -1000, -500, -100};
  }
  w.record(2).position.x = mm(1500);
  channel(1, 2, 1);
  startCollisions(w.engine());
  struct {
    const char* lines;
    int32_t touching;
  } steps[] = {
      {"box_collisions_on(element(1))", 0},  // only one boxed: the radii count
      {"box_collisions_on(element(2))", 1 << 2},
      {"rotation_y_set(element(2), 90dg)", 0},  // 1000 + 100 mm short of 1500
      {"box_collisions_off(element(2))", 0},
  };
  for (const auto& step : steps) {
    run({step.lines});
    runCollisionPass(w.engine());
    run({"r = collision(element(1), -1)"});
    EXPECT_EQ(r(), step.touching) << step.lines;
  }
}

TEST_P(CollisionBrains, CollisionMapSetTakesEffectOnlyForThreeDimensionalKindsAndChannelsUpTo11) {
  w.setKind(1, kTagShape3d);
  w.setKind(2, kTagVisual);
  w.setKind(3, kTagSprite);
  w.record(2).position.x = mm(100);
  w.record(3).position.x = mm(100);
  startCollisions(w.engine());
  run({"collision_map_set(element(2), 4, element(1))", "collision_map_set(element(1), 5, element(3))",
       "collision_map_set(element(1), 12, element(2))", "r = collision_map(element(1), element(2))",
       "s = collision_map(element(3), element(1))"});
  EXPECT_EQ(r(), 4);
  EXPECT_EQ(s(), 0);
  runCollisionPass(w.engine());
  run({"r = collision(element(1), -1)", "s = collision_color(" + std::to_string(channelColour(4)) + ")"});
  EXPECT_EQ(r(), 1 << 2);
  EXPECT_EQ(s(), -1);
}

TEST_P(CollisionBrains, PairsBeyondTheListsRoomAreReportedAtStartAndWhenABrainAddsOne) {
  test::ScratchDir dir;
  const std::filesystem::path logFile = dir / "log.txt";
  w.engine().log = EngineLog(logFile.string());
  w.engine().log.setEcho(false);
  auto reports = [&] {
    std::string text = std::filesystem::exists(logFile) ? test::readFile(logFile) : "";
    int n = 0;
    for (size_t at = text.find("pairs more than the 4045"); at != std::string::npos;
         at = text.find("pairs more than the 4045", at + 1))
      ++n;
    return n;
  };
  // A full list among elements 20 and up.
  int32_t marked = 0;
  for (int32_t i = 20; marked < kMaxCollisionPairs; ++i)
    for (int32_t j = i + 1; j < 256 && marked < kMaxCollisionPairs; ++j, ++marked) channel(i, j, 1);
  startCollisions(w.engine());
  EXPECT_EQ(reports(), 0);
  w.setKind(1, kTagShape3d);
  w.setKind(2, kTagShape3d);
  run({"collision_map_set(element(1), 3, element(2))", "collision_map_set(element(1), 3, element(2))"});
  EXPECT_EQ(reports(), 1) << "once, when the pair falls off the list";
  // The new pair comes first in list order, so the last one of the table is the one left out.
  runCollisionPass(w.engine());
  run({"r = collision(element(1), -1)"});
  EXPECT_EQ(r(), 1 << 2);
  startCollisions(w.engine());
  EXPECT_EQ(reports(), 2);
}

TEST_P(CollisionBrains, ReboundExchangesTheMotionAlongTheLineBetweenTheCentres) {
  // Head on along x: the moving element stops and the standing one takes its speed.
  w.record(1).velocity = {mm(10), mm(2), 0};
  w.record(2).position = {mm(1500), 0, 0};
  // Across the line (z) the motion stays.
  w.record(3).velocity = {0, 0, mm(10)};
  w.record(4).position = {mm(1500), 0, 0};
  run({"rebound(element(1), element(2))", "rebound(element(3), element(4))"});
  EXPECT_NEAR(w.record(1).velocity.x, 0, 16);
  EXPECT_NEAR(w.record(2).velocity.x, mm(10), 16);
  EXPECT_EQ(w.record(1).velocity.y, mm(2)) << "vertical velocities are not touched";
  EXPECT_NEAR(w.record(3).velocity.z, mm(10), 16);
  EXPECT_NEAR(w.record(4).velocity.z, 0, 16);
  EXPECT_NEAR(w.record(4).velocity.x, 0, 16);
}

TEST_P(CollisionBrains, GroundOfTwoFloorsAndTheEdgeOfTheGrid) {
  GroundState& ground = w.world().ground;
  ground.maps[8] = floors({0, 3000}, 5000);
  ground.groundElement = 8;
  ASSERT_EQ(ground.maps[8]->extent, 10000);
  ElementRecord& e = w.record(1);
  e.position = {mm(100), mm(2900), mm(100)};
  e.radius = 200;
  e.velocity.y = mm(-5);
  w.record(2).position = {mm(5000), mm(2900), 0};  // x = E/2: cell 128
  w.record(2).radius = 200;
  run({"r = ground_level(element(1))", "s = agl(element(1))"});
  EXPECT_EQ(r(), mm(3000));
  EXPECT_EQ(s(), mm(-100));
  run({"r = ground_level(element(2))", "over_ground(element(1), 0)"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(e.position.y, mm(3000));
  EXPECT_EQ(e.velocity.y, 0);
  // The radius is the margin: 50 mm does not reach the floor 100 mm above.
  e.position.y = mm(2900);
  e.radius = 50;
  run({"r = ground_level(element(1))", "s = ground_slope(element(1))"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), 0);
}

TEST_P(CollisionBrains, GroundSetVolumesAndContacts) {
  GroundState& ground = w.world().ground;
  ground.maps[8] = floors({0}, 5000);
  ground.maps[9] = floors({1000}, 5000);
  ground.groundElement = 8;
  w.record(1).position = {0, mm(1100), 0};
  w.record(1).radius = 200;
  run({"r = ground_level(element(1))", "ground_set(element(9))", "s = ground_level(element(1))",
       "ground_set(element(3))"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), mm(1000));
  EXPECT_EQ(ground.groundElement, 9) << "an element without a map changes nothing";
  run({"r = h_poly_collision(element(1), element(9), 0)",
       "s = h_cpoint_y(element(1)) + h_cnormal_y(element(1))"});
  EXPECT_EQ(r(), -1);
  EXPECT_EQ(s(), mm(1000) + 65536);
  run({"r = h_poly_collision(element(1), element(9), 99)", "s = h_cpoint_y(element(1))"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), 0);
  // A floor is no closed shell: above it is outside, below it inside.
  run({"r = inside_volume(element(1))", "volume_set(element(9))", "s = inside_volume(element(1))"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), 0);
  w.record(1).position.y = mm(900);
  run({"r = inside_volume(element(1))", "volume_set(element(2))", "s = inside_volume(element(1))"});
  EXPECT_EQ(r(), -1);
  EXPECT_EQ(s(), 0) << "volume_set of an element without a map sets none";
}

TEST_P(CollisionBrains, HPolyCollisionRunsIntoWallsAsWellAsFloors) {
  // A floor at 0 and a wall standing at x = 2 m (no x-z area, so in no cell of the grid).
  Model3ds model;
  model.meshes.emplace_back();
  addFloor(model.meshes[0], 0, 5000);
  auto base = static_cast<uint16_t>(model.meshes[0].vertices.size());
  for (Vertex3ds v : {Vertex3ds{2000, -1000, 0}, {2000, 1000, 0}, {2000, -1000, 3000}})
    model.meshes[0].vertices.push_back(v);
  model.meshes[0].faces.push_back(
      {{base, static_cast<uint16_t>(base + 1), static_cast<uint16_t>(base + 2)}, 0});
  w.world().ground.maps[8] = std::make_shared<const GroundMap>(buildGroundMap(model, 0));
  w.record(1).position = {mm(1800), mm(1500), mm(-100)};
  run({"r = h_poly_collision(element(1), element(8), 300)",
       "s = h_cpoint_x(element(1)) + h_cnormal_x(element(1))"});
  EXPECT_EQ(r(), -1);
  EXPECT_EQ(s(), mm(2000) - 65536) << "the wall 200 mm away, facing the element";
  run({"r = h_poly_collision(element(1), element(8), 150)"});
  EXPECT_EQ(r(), 0);
}

TEST_P(CollisionBrains, SlopesTiltTheElementAndTheGroundBouncesItBack) {
  // A ramp rising 1 m per metre towards +z, over -5..5 m.
  Model3ds model;
  model.meshes.emplace_back();
  Mesh3ds& ramp = model.meshes[0];
  ramp.vertices = {{-5000, -5000, -5000}, {-5000, 5000, 5000}, {5000, -5000, -5000}, {5000, 5000, 5000}};
  ramp.faces = {{{0, 1, 2}, 0}, {{2, 1, 3}, 0}};
  GroundState& ground = w.world().ground;
  ground.maps[8] = std::make_shared<const GroundMap>(buildGroundMap(model, 0));
  ground.groundElement = 8;
  ElementRecord& e = w.record(1);
  e.position = {0, mm(1000), mm(1000)};
  e.radius = 100;
  e.box = {100, 300, 100, -100, -200, -100};
  run({"r = ground_slope(element(1))", "s = bottom(element(1))"});
  EXPECT_EQ(r(), 45 * 512);
  EXPECT_EQ(s(), mm(800));
  // Facing +z (heading 0) up the ramp: the nose goes up by 45 degrees, which is rotation x -45.
  run({"over_ground_slope(element(1), 0, 0)"});
  EXPECT_EQ(e.position.y, mm(1000));
  EXPECT_NEAR(e.rotation.x, (360 - 45) * 512, 2);
  EXPECT_NEAR(e.rotation.z, 0, 2);
  // Turned to face +x, the ramp rises to its left: the tilt is a roll.
  e.rotation = {0, 90 * 512, 0};
  run({"over_ground_g(element(1), 512, 512)"});
  EXPECT_EQ(e.position.y, mm(1001));
  EXPECT_NEAR(e.rotation.x, 0, 2);
  EXPECT_NEAR(std::abs(angleDifference(e.rotation.z, 0)), 45 * 512 / 2, 2) << "half of the way with g = 512";
  // A limit below the slope leaves the tilt as it is.
  e.rotation = {0, 0, 0};
  run({"over_ground_slope(element(1), 0, 40 * 512)"});
  EXPECT_EQ(e.rotation.x, 0);
  // Sunk 300 mm into the ramp, falling: put back on it, the fall turned along the normal.
  e.position = {0, mm(700), mm(1000)};
  e.velocity = {0, mm(-10), 0};
  run({"boundary_rebound(element(1), 1024)"});
  EXPECT_EQ(e.position.y, mm(1000));
  EXPECT_NEAR(e.velocity.y, 0, 2) << "a fall onto a 45-degree slope leaves sideways";
  EXPECT_NEAR(e.velocity.z, mm(-10), 2);
  run({"boundary_rebound(element(1), 1024)"});
  EXPECT_NEAR(e.velocity.z, mm(-10), 2) << "on the ground: nothing changes";
}

TEST_P(CollisionBrains, LooseFramesAndStrangersAnswerZero) {
  run({"r = collision(-5, -1) + collision_check(-5, element(1)) + ground_level(-5) + bottom(-5)",
       "s = collision_map(12345, element(1)) + inside_volume(-1) + h_cpoint_x(-1)",
       "collision_map_set(-1, 3, element(1))", "rebound(-1, element(1))", "over_ground(-1, 0)",
       "volume_rebound(-1, 0, 0, 0)"});
  EXPECT_EQ(r(), 0);
  EXPECT_EQ(s(), 0);
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, CollisionBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
