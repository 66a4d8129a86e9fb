// The 3D background drawn by the real binary headless: the project's background picture round
// every camera behind the world, and the three background modes.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"

namespace quarn {
namespace {

using namespace test::scene;

constexpr std::array<int, 3> kRed{255, 0, 0};
constexpr std::array<int, 3> kGreen{0, 255, 0};
constexpr std::array<int, 3> kBlueQuarter{0, 0, 255};
constexpr std::array<int, 3> kYellow{255, 255, 0};

// A 64 x 32 picture in four quarters: red, green / blue, yellow.
std::string quartersPpm() {
  std::string ppm = "P6\n64 32\n255\n";
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 64; ++x) {
      const auto& c = y < 16 ? (x < 32 ? kRed : kGreen) : (x < 32 ? kBlueQuarter : kYellow);
      for (int v : c) ppm += static_cast<char>(v);
    }
  return ppm;
}

// A camera like camera() whose brain sets background mode `mode` and turns it `turn` units
// about y.
Element sceneCamera(int mode, int turn = 0, const std::string& layout = "0/0/639/479/0/20&40/8") {
  Element e = camera("", layout);
  e.brain = "if timer(element) = 0\r\nbackground3d_set(" + std::to_string(mode) +
            ")\r\n3dbg_color_set(0, 0, 96)\r\nendif\r\nrotation_y_set(element, " + std::to_string(turn) +
            ")\r\n";
  return e;
}

// The view settings of the project's collision file: hood band rows and hood type.
std::string collisionFile(int32_t top, int32_t bottom, int32_t type) {
  std::string bytes(65536, '\0');
  auto put = [&](size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i)
      bytes[at + i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
  };
  put(65036, 30);
  put(65040, top);
  put(65044, bottom);
  put(65048, type);
  put(65056, 100);
  return bytes;
}

struct Backdrop {
  std::string picture = "./bckgrnds/quarters.ppm";
  int repetitions = 1;
  std::string collision;  // none: the default band 0..479 and hood type 0
};

RunResult runWithBackdrop(const std::vector<Element>& elements, const Backdrop& backdrop = {}) {
  RunOptions options;
  options.trailer = backdrop.picture + "|" + std::to_string(backdrop.repetitions) + "|";
  options.files = [&](const fs::path& studio) {
    fs::create_directories(studio / "bckgrnds");
    test::writeFile(studio / "bckgrnds/quarters.ppm", quartersPpm());
    if (!backdrop.collision.empty()) test::writeFile(studio / "projects/scene.col", backdrop.collision);
  };
  return runScene(elements, options);
}

bool near(const std::array<int, 3>& a, const std::array<int, 3>& b) { return nearColour(a, b, 24); }

TEST(SceneBackdrop, ThePictureIsDrawnRoundTheCameraBehindTheWorld) {
  // The picture's middle straight ahead: its left half left of the screen's middle, its top
  // half above the horizon, stretched over the whole view.
  Element far{"Cube", 11, {"0", "0", "20"}};  // far beyond the band, yet drawn over it
  RunResult r = runWithBackdrop({sceneCamera(1), light(), far});
  ASSERT_TRUE(r.shot.valid());
  EXPECT_TRUE(near(r.shot.at(100, 60), kRed));
  EXPECT_TRUE(near(r.shot.at(540, 60), kGreen));
  EXPECT_TRUE(near(r.shot.at(100, 420), kBlueQuarter));
  EXPECT_TRUE(near(r.shot.at(540, 420), kYellow));
  auto cube = r.shot.at(320, 240);
  EXPECT_NEAR(cube[0], cube[2], 24) << "the grey cube, not the picture";
  EXPECT_GT(cube[0], 60);

  // Turned half round, the camera looks at the picture's edges, which meet behind it.
  RunResult back = runWithBackdrop({sceneCamera(1, 92160), light()});
  EXPECT_TRUE(near(back.shot.at(100, 60), kGreen));
  EXPECT_TRUE(near(back.shot.at(540, 60), kRed));
  // Two copies round the band: half a turn shows the same as none.
  Backdrop twice;
  twice.repetitions = 2;
  RunResult two = runWithBackdrop({sceneCamera(1, 92160), light()}, twice);
  EXPECT_TRUE(near(two.shot.at(100, 60), kRed));
  EXPECT_TRUE(near(two.shot.at(540, 60), kGreen));
}

TEST(SceneBackdrop, EveryCameraSeesItFromWhereItStands) {
  Element left = sceneCamera(1, 0, "0/0/319/479/0/20&40/8");
  Element right = sceneCamera(1, 0, "320/0/639/479/0/20&40/8");
  right.position = {"50", "10", "-5"};
  RunResult r = runWithBackdrop({left, right, light()});
  ASSERT_TRUE(r.shot.valid());
  for (int x : {40, 360}) {
    SCOPED_TRACE(x);
    EXPECT_TRUE(near(r.shot.at(x, 60), kRed));
    EXPECT_TRUE(near(r.shot.at(x + 240, 420), kYellow));
  }
}

TEST(SceneBackdrop, BackgroundModesAndHoodTypes) {
  RunResult fill = runWithBackdrop({sceneCamera(2), light()});
  RunResult none = runWithBackdrop({sceneCamera(0), light()});
  ASSERT_TRUE(fill.shot.valid() && none.shot.valid());
  // Mode 2 fills with the background colour instead; mode 0 draws neither.
  EXPECT_TRUE(nearColour(fill.shot.at(100, 60), kBlue));
  EXPECT_TRUE(nearColour(none.shot.at(100, 60), {0, 0, 0}));
  EXPECT_TRUE(nearColour(none.shot.at(540, 420), {0, 0, 0}));

  // Hood type 3 keeps the upper half; a band from row 100 to 200 stretches the picture over
  // those rows only.
  Backdrop upper;
  upper.collision = collisionFile(100, 200, 3);
  RunResult hood = runWithBackdrop({sceneCamera(1), light()}, upper);
  ASSERT_TRUE(hood.shot.valid());
  EXPECT_TRUE(nearColour(hood.shot.at(100, 60), {0, 0, 0}));
  EXPECT_TRUE(near(hood.shot.at(100, 130), kRed));
  EXPECT_TRUE(near(hood.shot.at(100, 170), kBlueQuarter));
  EXPECT_TRUE(nearColour(hood.shot.at(100, 230), {0, 0, 0}));
  Backdrop lower = upper;
  lower.collision = collisionFile(300, 479, 3);  // entirely in the rows type 3 blanks
  RunResult blank = runWithBackdrop({sceneCamera(1), light()}, lower);
  EXPECT_TRUE(blank.shot.sameAs(none.shot));
}

// In mode 2 every viewport is filled before any camera draws: a second camera whose viewport
// lies over the first one's cube, looking away from it, leaves the cube showing there.
TEST(SceneBackdrop, ViewportFillsLieUnderEveryCamerasImage) {
  Element cube{"Cube"};
  RunResult r =
      runWithBackdrop({sceneCamera(2), sceneCamera(2, 92160, "200/120/439/359/0/20&40/8"), light(), cube});
  ASSERT_TRUE(r.shot.valid());
  auto middle = r.shot.at(320, 240);
  EXPECT_FALSE(nearColour(middle, kBlue)) << "the cube, not the second camera's fill";
  EXPECT_NEAR(middle[0], middle[2], 24);
  EXPECT_GT(middle[0], 60);
  // Where neither camera draws anything, the fill shows.
  EXPECT_TRUE(nearColour(r.shot.at(210, 130), kBlue));
  EXPECT_TRUE(nearColour(r.shot.at(20, 20), kBlue));
}

TEST(SceneBackdrop, AMissingPictureShowsTheErrorPictureAndSaysSo) {
  Backdrop missing;
  missing.picture = "./bckgrnds/nothere.bmp";
  RunResult r = runWithBackdrop({sceneCamera(1), light()}, missing);
  ASSERT_TRUE(r.shot.valid());
  EXPECT_NE(r.log.find("nothere.bmp"), std::string::npos) << r.log;
  RunResult none = runWithBackdrop({sceneCamera(0), light()});
  EXPECT_GT(r.shot.drawnIn(0, 0, 640, 480, {0, 0, 0}), 640 * 480 / 2);
  EXPECT_FALSE(near(r.shot.at(100, 60), kRed));
  // A project without a background picture has nothing to draw in mode 1.
  Backdrop without;
  without.picture = "";
  RunResult empty = runWithBackdrop({sceneCamera(1), light()}, without);
  EXPECT_TRUE(empty.shot.sameAs(none.shot));
}

}  // namespace
}  // namespace quarn
