// The 3D scene of a run, drawn by the real binary headless and read back from its screenshots:
// cameras with their own viewports, lights, fog, the two orientation paths, and elements that
// are off or hidden.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"

namespace quarn {
namespace {

using namespace test::scene;

TEST(SceneDraw, TwoCamerasDrawTheSceneIntoTheirOwnViewports) {
  // Left half from 5 m away, right half from 10 m away: the same cube, half as wide.
  Element left = camera("", "0/0/319/479/0/20&40/8");
  Element right = camera("", "320/0/639/479/0/20&40/8");
  right.position = {"0", "0", "-10"};
  RunResult r = runScene({left, right, light(), Element{"Cube"}});
  ASSERT_TRUE(r.shot.valid());
  ASSERT_EQ(r.shot.width(), 640);
  std::vector<int> inLeft = r.shot.drawnInRow(240, kBlue, 0, 320);
  std::vector<int> inRight = r.shot.drawnInRow(240, kBlue, 320, 640);
  ASSERT_FALSE(inLeft.empty());
  ASSERT_FALSE(inRight.empty());
  int leftWidth = inLeft.back() - inLeft.front() + 1;
  int rightWidth = inRight.back() - inRight.front() + 1;
  // Each view is centred on its own half.
  EXPECT_NEAR((inLeft.front() + inLeft.back()) / 2, 160, 3);
  EXPECT_NEAR((inRight.front() + inRight.back()) / 2, 480, 3);
  EXPECT_NEAR(static_cast<double>(leftWidth) / rightWidth, 2.0, 0.25) << leftWidth << " " << rightWidth;

  // A camera that is off draws nothing: its half is not even filled.
  right.startFlags = 0;
  RunResult off = runScene({left, right, light(), Element{"Cube"}});
  EXPECT_TRUE(off.shot.drawnInRow(240, {0, 0, 0}, 320, 640).empty());
  EXPECT_FALSE(off.shot.drawnInRow(240, kBlue, 0, 320).empty());
}

TEST(SceneDraw, LightColourSetTurnsTheLitCubeRed) {
  RunResult white = runScene({camera(), light(), Element{"Cube"}});
  RunResult red = runScene(
      {camera(), light("3/16777215/1023", "light_color_set(element, 255, 0, 0)\r\n"), Element{"Cube"}});
  ASSERT_TRUE(white.shot.valid() && red.shot.valid());
  auto w = white.shot.at(320, 240);
  auto c = red.shot.at(320, 240);
  EXPECT_GT(w[1], 100);
  EXPECT_GT(w[2], 100);
  EXPECT_NEAR(c[0], w[0], 8);
  EXPECT_LT(c[1], 8);
  EXPECT_LT(c[2], 8);
  // The light's colour reads back as set.
  RunResult read = runScene({camera(),
                             light("3/16777215/1023",
                                   "light_color_set(element, 255, 16, 0)\r\n"
                                   "credits_set(element, light_color_red(element) * 65536 + "
                                   "light_color_green(element) * 256 + light_color_blue(element))\r\n"),
                             Element{"Cube"}});
  EXPECT_EQ(word(read.dump, 1, 23), 0xFF1000);
}

TEST(SceneDraw, FogTurnsDistantFacesToTheFogColour) {
  // The cube 20 m beyond the camera; fog from 5 m to 10 m in green.
  Element cube{"Cube"};
  cube.position = {"0", "0", "15"};
  const std::string fog = "fog_set(2560000, 5120000)\r\nfog_color_set(0, 255, 0)\r\n";
  RunResult off = runScene({camera(fog), light(), cube});
  RunResult on = runScene({camera(fog + "fogeffect_set(1)\r\n"), light(), cube});
  ASSERT_TRUE(off.shot.valid() && on.shot.valid());
  auto plain = off.shot.at(320, 240);
  auto fogged = on.shot.at(320, 240);
  EXPECT_GT(plain[0], 100);  // the lit grey cube
  EXPECT_LT(fogged[0], 8);
  EXPECT_GT(fogged[1], 240);
  EXPECT_LT(fogged[2], 8);
  // The background fill is no face and is not fogged.
  EXPECT_TRUE(nearColour(on.shot.at(20, 20), kBlue));
}

TEST(SceneDraw, RotationsBelow64UnitsAreDrawnAsNone) {
  // A narrow lens (2^14: about 1.7 degrees across) on the cube's left edge 20 m away, so that
  // 1/8 degree moves it by about 47 pixels.
  Element cube{"Cube"};
  cube.position = {"0.5", "0", "15"};
  auto shotWith = [&](int units) {
    return runScene(
        {camera("rotation_y_set(element, " + std::to_string(units) + ")\r\n", "0/0/639/479/0/20&40/14"),
         light(), cube});
  };
  RunResult none = shotWith(0);
  RunResult below = shotWith(63);
  RunResult eighth = shotWith(64);
  ASSERT_TRUE(none.shot.valid() && below.shot.valid() && eighth.shot.valid());
  std::vector<int> edge0 = none.shot.drawnInRow(240, kBlue);
  std::vector<int> edge64 = eighth.shot.drawnInRow(240, kBlue);
  ASSERT_FALSE(edge0.empty());
  ASSERT_FALSE(edge64.empty());
  EXPECT_TRUE(below.shot.sameAs(none.shot));
  // Turning the camera by 1/8 degree the negative way round y turns the view to the right: the
  // edge moves right by tan(1/8 degree) / tan(half view) of the half width.
  EXPECT_NEAR(edge0.front(), 320, 2);
  EXPECT_NEAR(edge64.front() - edge0.front(), 47, 4);
}

TEST(SceneDraw, ScaledVisualsTurnAsUnscaledOnesOnTheQuaternionPath) {
  Element natural{"Cube"};
  natural.rotation = {"20", "30", "10"};
  Element nearlyNatural = natural;
  nearlyNatural.scale = "1.001";
  Element doubled = natural;
  doubled.scale = "2.000";
  RunResult a = runScene({camera(), light(), natural});
  RunResult b = runScene({camera(), light(), nearlyNatural});
  RunResult c = runScene({camera(), light(), doubled});
  ASSERT_TRUE(a.shot.valid() && b.shot.valid() && c.shot.valid());
  // The same turn on both paths: the pictures differ only at the edges.
  int differing = 0;
  for (int y = 100; y < 380; y += 2)
    for (int x = 160; x < 480; x += 2) {
      auto p = a.shot.at(x, y), q = b.shot.at(x, y);
      for (int i = 0; i < 3; ++i)
        if (std::abs(p[i] - q[i]) > 24) {
          ++differing;
          break;
        }
    }
  EXPECT_LT(differing, 60);
  std::vector<int> one = a.shot.drawnInRow(240, kBlue);
  std::vector<int> two = c.shot.drawnInRow(240, kBlue);
  ASSERT_FALSE(one.empty());
  ASSERT_FALSE(two.empty());
  EXPECT_NEAR(static_cast<double>(two.back() - two.front()) / (one.back() - one.front()), 2.0, 0.3);
}

TEST(SceneDraw, VerticesMovedByABrainWidenTheDrawnCube) {
  // The cube's brain, in its first step, pulls its right face (every vertex with x > 0) 1 m
  // further right and draws the frame at once.
  Element pulled{"Cube"};
  pulled.brain =
      "var n\r\nvar i\r\nvar done\r\nif done = 1\r\nreturn\r\nendif\r\nn = vertices(element)\r\n"
      "more:\r\nif vertex_pos(element, i, 0) > 0\r\nvertex_pos_add(element, i, 1mt, 0, 0)\r\nendif\r\n"
      "i = i + 1\r\nif i < n\r\ngoto more\r\nendif\r\ndone = 1\r\nrender()\r\n";
  RunResult plain = runScene({camera(), light(), Element{"Cube"}});
  RunResult wide = runScene({camera(), light(), pulled});
  ASSERT_TRUE(plain.shot.valid() && wide.shot.valid());
  EXPECT_GT(word(wide.dump, 2, 255), 0);  // the cube's vertex count
  std::vector<int> before = plain.shot.drawnInRow(240, kBlue);
  std::vector<int> after = wide.shot.drawnInRow(240, kBlue);
  ASSERT_FALSE(before.empty());
  ASSERT_FALSE(after.empty());
  EXPECT_NEAR(after.front(), before.front(), 2);
  EXPECT_GT(after.back() - before.back(), 40) << before.back() << " " << after.back();
}

TEST(SceneDraw, AnElementOffOrHiddenIsNeitherDrawnNorPicked) {
  // The camera's brain notes in its credits whether the cube is the element under the mouse.
  const std::string picking = "if visual_picked(element#2)\r\ncredits_set(element, 1)\r\nendif\r\n";
  Element cube{"Cube"};
  RunResult shown = runScene({camera(picking), light(), cube});
  Element hidden = cube;
  hidden.brain = "hide(element)\r\n";
  RunResult notShown = runScene({camera(picking), light(), hidden});
  Element off = cube;
  off.startFlags = 0;
  RunResult switchedOff = runScene({camera(picking), light(), off});
  ASSERT_TRUE(shown.shot.valid() && notShown.shot.valid() && switchedOff.shot.valid());
  EXPECT_FALSE(nearColour(shown.shot.at(320, 240), kBlue));
  EXPECT_EQ(word(shown.dump, 0, 23), 1);
  for (const RunResult* r : {&notShown, &switchedOff}) {
    EXPECT_TRUE(nearColour(r->shot.at(320, 240), kBlue));
    EXPECT_TRUE(r->shot.drawnInRow(240, kBlue).empty());
    EXPECT_EQ(word(r->dump, 0, 23), 0);
  }
  // The mouse away from the cube picks nothing.
  RunResult beside = runScene({camera(picking), light(), cube}, 40, 40);
  EXPECT_EQ(word(beside.dump, 0, 23), 0);
}

// A camera whose brain loads the test cube as a loose frame at the origin in its first step,
// then `then`; it notes in its credits whether the mouse last found that frame.
Element cameraWithLooseCube(const std::string& then = "") {
  Element e = camera();
  e.brain =
      "var h\r\nif timer(element) = 0\r\nbackground3d_set(2)\r\n3dbg_color_set(0, 0, 96)\r\nh = x_load(\"" +
      (test::testdataDir() / "x/test_cube_text.x").string() + "\", 0)\r\n" + then +
      "endif\r\nif x_picked(h)\r\ncredits_set(element, 1)\r\nendif\r\n";
  return e;
}

TEST(SceneDraw, ALoadedModelIsDrawnAndPickedAndAHiddenPartIsNot) {
  RunResult none = runScene({camera(), light()});
  RunResult loaded = runScene({cameraWithLooseCube(), light()});
  RunResult hidden = runScene({cameraWithLooseCube("h_part_show(h, -1)\r\n"), light()});
  RunResult beside = runScene({cameraWithLooseCube(), light()}, 40, 40);
  ASSERT_TRUE(none.shot.valid() && loaded.shot.valid() && hidden.shot.valid());
  EXPECT_TRUE(nearColour(none.shot.at(320, 240), kBlue));
  EXPECT_FALSE(nearColour(loaded.shot.at(320, 240), kBlue));
  EXPECT_FALSE(loaded.shot.drawnInRow(240, kBlue).empty());
  EXPECT_EQ(word(loaded.dump, 0, 23), 1);  // found under the mouse
  EXPECT_EQ(word(beside.dump, 0, 23), 0);
  // The cube's one part hidden: nothing drawn, nothing found.
  EXPECT_TRUE(hidden.shot.drawnInRow(240, kBlue).empty());
  EXPECT_EQ(word(hidden.dump, 0, 23), 0);
}

}  // namespace
}  // namespace quarn
