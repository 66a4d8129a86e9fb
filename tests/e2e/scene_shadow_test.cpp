// Shadows drawn by the real binary headless: the darkened copy `v_shadow_create` makes, and
// shadows cast by a light onto a plane.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"

namespace quarn {
namespace {

using namespace test::scene;

TEST(SceneShadow, CopyShadowDarkensItsVisual) {
  Element cube{"Cube"};
  RunResult plain = runScene({camera(), light(), cube});
  cube.brain = "v_shadow_create(element)\r\n";
  RunResult shadowed = runScene({camera(), light(), cube});
  ASSERT_TRUE(plain.shot.valid() && shadowed.shot.valid());
  auto p = plain.shot.at(320, 240);
  auto s = shadowed.shot.at(320, 240);
  EXPECT_GT(p[0], 100);
  // Black at half opacity over the lit cube.
  EXPECT_NEAR(s[0], p[0] / 2, 6) << p[0] << " " << s[0];
  // Beside the cube nothing changes.
  EXPECT_TRUE(nearColour(shadowed.shot.at(40, 40), kBlue));
}

// A grey wall 8 m beyond the camera, a cube between them and a point light beside the camera,
// `lightX` metres to the side. The cube's brain runs `cubeBrain`.
RunResult wallScene(const std::string& cubeBrain, const std::string& lightX = "2", int lightFlags = 1) {
  Element lamp = light("1/16777215/1023");
  lamp.position = {lightX, "0", "-3"};
  lamp.startFlags = lightFlags;
  Element wall{"Wall", 11, {"0", "0", "3"}};
  wall.scales = {"10.000", "10.000", "0.020"};
  Element cube{"Cube"};
  cube.brain = cubeBrain;
  return runScene({camera(), lamp, wall, cube});
}

// The plane of the wall's front face (z = 2.99 m) facing the camera; the cube casts on it.
const std::string kCastOnWall =
    "shadow_location_set(0, 0, 1530880)\r\nshadow_orientation_set(0, 0, -1)\r\nshadow_add(element, "
    "element#-2)\r\n";

// Pixels of row 240 darker than the same pixel without the shadow by a third or more.
std::vector<int> darkened(const Picture& plain, const Picture& shadowed) {
  std::vector<int> xs;
  for (int x = 0; x < plain.width(); ++x)
    if (shadowed.at(x, 240)[0] * 3 < plain.at(x, 240)[0] * 2) xs.push_back(x);
  return xs;
}

TEST(SceneShadow, ALightCastsTheShadowOntoThePlane) {
  RunResult plain = wallScene("");
  RunResult right = wallScene(kCastOnWall);
  RunResult left = wallScene(kCastOnWall, "-2");
  ASSERT_TRUE(plain.shot.valid() && right.shot.valid() && left.shot.valid());
  // The lit wall beside the cube.
  EXPECT_GT(plain.shot.at(200, 240)[0], 60);
  // The light right of the camera throws the shadow left of the cube: on the wall from about
  // x = -4 m (42.7 pixels a metre there) up to the cube, which covers 282..358 itself.
  std::vector<int> fromRight = darkened(plain.shot, right.shot);
  ASSERT_FALSE(fromRight.empty());
  EXPECT_NEAR(fromRight.front(), 150, 6);
  EXPECT_NEAR(fromRight.back(), 281, 4);
  // Half as bright where it falls, and evenly so: no stripes of the wall showing through.
  for (int x = 160; x < 275; ++x) EXPECT_NEAR(right.shot.at(x, 240)[0], plain.shot.at(x, 240)[0] / 2, 6) << x;
  // The light moved to the other side moves the shadow there.
  RunResult plainLeft = wallScene("", "-2");
  std::vector<int> fromLeft = darkened(plainLeft.shot, left.shot);
  ASSERT_FALSE(fromLeft.empty());
  EXPECT_NEAR(fromLeft.front(), 640 - 281, 4);
  EXPECT_NEAR(fromLeft.back(), 640 - 150, 6);
}

TEST(SceneShadow, CastShadowsTakeTheShadowInstructionsAndGoWithTheirLight) {
  RunResult plain = wallScene("");
  // Coloured and made opaque, then faded: v_shadow_set and v_shadow_factor reach cast shadows.
  RunResult red = wallScene(kCastOnWall + "v_shadow_set(element, 255, 0, 0, 255)\r\n");
  ASSERT_TRUE(plain.shot.valid() && red.shot.valid());
  auto c = red.shot.at(200, 240);
  EXPECT_GT(c[0], 240);
  EXPECT_LT(c[1], 8);
  RunResult faded = wallScene(kCastOnWall + "v_shadow_factor(element, 0)\r\n");
  EXPECT_TRUE(faded.shot.sameAs(plain.shot));
  // A light that is off casts nothing; neither does a plane the light lies in front of
  // nothing: a normal of (0, 0, 0) is refused and the plane stays the wall's.
  RunResult dark = wallScene(kCastOnWall, "2", 0);
  RunResult darkPlain = wallScene("", "2", 0);
  EXPECT_TRUE(dark.shot.sameAs(darkPlain.shot));
  RunResult zeroNormal = wallScene(
      "shadow_location_set(0, 0, 1530880)\r\nshadow_orientation_set(0, 0, -1)\r\n"
      "shadow_orientation_set(0, 0, 0)\r\nshadow_add(element, element#-2)\r\n");
  EXPECT_FALSE(darkened(plain.shot, zeroNormal.shot).empty());
  // Something that is no light casts nothing; every shadow goes with v_shadow_delete.
  RunResult notALight = wallScene(
      "shadow_location_set(0, 0, 1530880)\r\nshadow_orientation_set(0, 0, -1)\r\nshadow_add(element, "
      "element#-1)\r\n");
  EXPECT_TRUE(notALight.shot.sameAs(plain.shot));
  RunResult deleted = wallScene(kCastOnWall + "v_shadow_delete()\r\n");
  EXPECT_TRUE(deleted.shot.sameAs(plain.shot));
}

TEST(SceneShadow, OnlyVisualsInsideAShadowVolumeCastShadows) {
  RunResult plain = wallScene("");
  // A 2 m box round the cube keeps its shadow; one round the wall (3 m beyond it) does not;
  // the reset takes the wall's box away again.
  RunResult inside = wallScene("v_shadow_volume_add(element, 2mt, 2mt)\r\n" + kCastOnWall);
  RunResult outside = wallScene("v_shadow_volume_add(element#-1, 2mt, 2mt)\r\n" + kCastOnWall);
  RunResult reset =
      wallScene("v_shadow_volume_add(element#-1, 2mt, 2mt)\r\nv_shadow_volume_reset()\r\n" + kCastOnWall);
  ASSERT_TRUE(plain.shot.valid() && inside.shot.valid() && outside.shot.valid() && reset.shot.valid());
  std::vector<int> shadow = darkened(plain.shot, inside.shot);
  ASSERT_FALSE(shadow.empty());
  EXPECT_NEAR(shadow.front(), 150, 6);
  EXPECT_TRUE(outside.shot.sameAs(plain.shot));
  EXPECT_EQ(darkened(plain.shot, reset.shot), shadow);
}

}  // namespace
}  // namespace quarn
