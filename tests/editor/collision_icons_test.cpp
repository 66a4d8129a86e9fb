#include "editor/collision_icons.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/ui_palette.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

TEST(CollisionIcons, NearestCubeColour) {
  EXPECT_EQ(nearestCubeColour(0, 0, 0), kUiCubeFirst);
  EXPECT_EQ(nearestCubeColour(255, 255, 255), kUiCubeFirst + 6 * 36 + 5 * 6 + 5);
  EXPECT_EQ(nearestCubeColour(255, 0, 0), kUiCubeFirst + 6 * 36);
  EXPECT_EQ(nearestCubeColour(-5, 300, 0), kUiCubeFirst + 5 * 6);  // out-of-range channels are clamped
  const UiRgb c = uiPaletteColour(nearestCubeColour(200, 100, 50));
  EXPECT_LE(std::abs(c.r - 200), 22);
  EXPECT_LE(std::abs(c.g - 100), 26);
  EXPECT_LE(std::abs(c.b - 50), 26);
}

// The default visual is a cube: seen turned and from above, three sides in three shades fill
// the middle of the picture, and the corners stay empty.
TEST(CollisionIcons, AVisualsThumbnailShowsItsModelShaded) {
  const std::string base = test::studioDir().string() + "/";
  IconPicture p = visualThumbnail(base + "visuals/default_.v3d", base, 60, 40);
  ASSERT_FALSE(p.empty());
  ASSERT_EQ(p.width, 60);
  ASSERT_EQ(p.height, 40);
  std::set<uint8_t> colours(p.pixels.begin(), p.pixels.end());
  colours.erase(0);
  EXPECT_GE(colours.size(), 3u);
  EXPECT_NE(p.pixels[20 * 60 + 30], 0);
  EXPECT_EQ(p.pixels[0], 0);
  EXPECT_EQ(p.pixels[39 * 60 + 59], 0);
}

TEST(CollisionIcons, UnreadableVisualsGiveNoThumbnail) {
  test::ScratchDir dir;
  const std::string base = dir.str();
  EXPECT_TRUE(visualThumbnail(base + "missing.v3d", base, 40, 40).empty());
  fs::create_directories(dir / "folder.v3d");
  EXPECT_TRUE(visualThumbnail(base + "folder.v3d", base, 40, 40).empty());
  test::writeFile(dir / "empty.v3d", "");
  EXPECT_TRUE(visualThumbnail(base + "empty.v3d", base, 40, 40).empty());
  // A part whose model is missing, and one whose model is not a model.
  test::writeFile(dir / "junk.3ds", std::string(100, '\x4D'));
  test::writeFile(
      dir / "parts.v3d",
      "1|./t.bmp|./nothing.3ds|1|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|0|1|./x.3ds|0\r\n"
      "1|./t.bmp|./junk.3ds|1|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|0|1|./x.3ds|0\r\n");
  EXPECT_TRUE(visualThumbnail(base + "parts.v3d", base, 40, 40).empty());
  const std::string studio = test::studioDir().string() + "/";
  EXPECT_TRUE(visualThumbnail(studio + "visuals/default_.v3d", studio, 0, 40).empty());
}

}  // namespace
}  // namespace quarn
