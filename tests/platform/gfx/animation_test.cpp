// Key-frame animations: values at and between keys, and the frame they move.

#include "platform/gfx/animation.h"

#include <glm/gtc/constants.hpp>

#include "platform/gfx/quaternion.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace quarn::gfx::test {
namespace {

TEST(Animation, SplineAndLinearPassThroughEveryKeyAtItsTime) {
  // Uneven key times, a path that turns.
  const std::vector<std::pair<float, glm::vec3>> keys = {
      {0, {0, 0, 0}}, {1, {2, 0, 0}}, {3, {2, 2, 0}}, {3.5f, {0, 2, 1}}};
  for (bool spline : {false, true}) {
    Animation a;
    a.setOptions({spline, false, true, true});
    for (auto it = keys.rbegin(); it != keys.rend(); ++it) a.addPositionKey(it->first, it->second);
    for (const auto& [t, p] : keys) {
      glm::vec3 at = a.positionAt(t);
      EXPECT_NEAR(glm::length(at - p), 0.0f, 1e-5f) << spline << " at " << t;
    }
    // Before the first and after the last key the ends hold.
    EXPECT_NEAR(glm::length(a.positionAt(-5) - keys.front().second), 0.0f, 1e-6f);
    EXPECT_NEAR(glm::length(a.positionAt(9) - keys.back().second), 0.0f, 1e-6f);
  }
  Animation linear, spline;
  spline.setOptions({true, false, true, true});
  for (const auto& [t, p] : keys) {
    linear.addPositionKey(t, p);
    spline.addPositionKey(t, p);
  }
  // Halfway along the first leg the line is on the x axis; the curve already bends
  // towards the next key, and its direction does not jump at the key.
  EXPECT_NEAR(linear.positionAt(0.5f).y, 0.0f, 1e-6f);
  EXPECT_LT(spline.positionAt(0.5f).y, -0.01f);
  glm::vec3 before = spline.positionAt(1.0f) - spline.positionAt(0.999f);
  glm::vec3 after = spline.positionAt(1.001f) - spline.positionAt(1.0f);
  EXPECT_GT(glm::dot(glm::normalize(before), glm::normalize(after)), 0.999f);
}

TEST(Animation, ClosedWrapsAndDeleteKeyRemoves) {
  Animation a;
  a.setOptions({false, true, true, true});
  a.addPositionKey(0, {0, 0, 0});
  a.addPositionKey(2, {4, 0, 0});
  EXPECT_NEAR(a.positionAt(3).x, 2.0f, 1e-5f);  // one second into the second round
  EXPECT_NEAR(a.positionAt(-1).x, 2.0f, 1e-5f);
  a.addPositionKey(2, {8, 0, 0});  // replaces the key at 2
  a.setOptions({false, false, true, true});
  EXPECT_NEAR(a.positionAt(1).x, 4.0f, 1e-5f);
  a.deleteKey(2);
  EXPECT_NEAR(a.positionAt(1).x, 0.0f, 1e-5f);
}

TEST(Animation, RotationScaleAndPositionMoveTheBoundFrame) {
  Frame root;
  Frame* f = root.createChild();
  Animation a;
  a.setFrame(f);
  a.addPositionKey(0, {0, 0, 0});
  a.addPositionKey(1, {0, 4, 0});
  a.addRotateKey(0, quaternionFromRotation({0, 1, 0}, 0));
  a.addRotateKey(1, quaternionFromRotation({0, 1, 0}, glm::half_pi<float>()));
  a.addScaleKey(0, {1, 1, 1});
  a.addScaleKey(1, {3, 3, 3});
  a.setTime(0.5f);
  EXPECT_NEAR(f->position(&root).y, 2.0f, 1e-5f);
  EXPECT_NEAR(f->scale().x, 2.0f, 1e-5f);
  glm::vec3 forward = f->rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, std::sin(glm::quarter_pi<float>()), 1e-4f);
  // Position keys only: rotation and scale stay.
  a.setOptions({false, false, true, false});
  a.setTime(1.0f);
  EXPECT_NEAR(f->position(&root).y, 4.0f, 1e-5f);
  EXPECT_NEAR(f->scale().x, 2.0f, 1e-5f);
}

using AnimationPixels = GfxTest;

TEST_F(AnimationPixels, SplineAnimationDrawsTheFrameAtEachKey) {
  Frame root;
  Frame* camera = root.createChild();
  camera->setPosition(nullptr, {0, 0, -2});
  Frame* mover = root.createChild();
  auto dot = quad(-0.1f, -0.1f, 0.1f, 0.1f, 0, {1, 1, 1, 1});
  dot->setQuality(Quality::UnlitFlat);
  mover->addMesh(dot);
  Animation a;
  a.setOptions({true, false, true, true});
  a.setFrame(mover);
  // Keys on the z = 0 plane, which shows x and y from -2 to 2 at 16 pixels a unit.
  const std::vector<std::pair<float, glm::vec2>> keys = {
      {0, {-1.5f, -1.5f}}, {0.4f, {1, -1}}, {1, {1.5f, 1.5f}}};
  for (const auto& [t, p] : keys) a.addPositionKey(t, {p.x, p.y, 0});
  for (const auto& [t, p] : keys) {
    a.setTime(t);
    renderWhole(root, *camera);
    int32_t px = static_cast<int32_t>((p.x + 2.0f) * 16.0f);
    int32_t py = static_cast<int32_t>((2.0f - p.y) * 16.0f);
    EXPECT_TRUE(near(pixel(px, py), {255, 255, 255}, 0)) << "time " << t;
    EXPECT_TRUE(near(pixel(px + 5, py), {0, 0, 0}, 0)) << "time " << t;
    EXPECT_TRUE(near(pixel(px, py - 5), {0, 0, 0}, 0)) << "time " << t;
  }
}

}  // namespace
}  // namespace quarn::gfx::test
