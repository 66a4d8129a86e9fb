// A picture shown over the whole display: its own colours, the default palette elsewhere.

#include "editor/show_picture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include "core/bitmap_font.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

TEST(ShowPicture, AnIndexedPictureBringsItsPaletteAndIsStretched) {
  test::ScratchDir dir;
  // An 8-bit picture 64 x 48 with a colour table of two entries: left half 0, right half 1.
  auto u32 = [](std::string& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b += static_cast<char>(v >> (8 * i));
  };
  auto u16 = [](std::string& b, uint16_t v) {
    b += static_cast<char>(v);
    b += static_cast<char>(v >> 8);
  };
  std::string bmp = "BM";
  u32(bmp, 14 + 40 + 8 + 64 * 48);
  u32(bmp, 0);
  u32(bmp, 14 + 40 + 8);
  u32(bmp, 40);
  u32(bmp, 64);
  u32(bmp, 48);
  u16(bmp, 1);
  u16(bmp, 8);
  u32(bmp, 0);
  u32(bmp, 64 * 48);
  u32(bmp, 0);
  u32(bmp, 0);
  u32(bmp, 2);  // colours used
  u32(bmp, 0);
  bmp += std::string("\x1e\x14\x0a\0\x32\x64\xc8\0", 8);  // (10, 20, 30) and (200, 100, 50), as B G R 0
  for (int y = 0; y < 48; ++y) bmp += std::string(32, '\0') + std::string(32, '\1');
  const std::string file = (dir / "p.bmp").string();
  test::writeFile(file, bmp);

  ShownPicture picture;
  ASSERT_TRUE(loadShownPicture(file, picture));
  ASSERT_EQ(picture.pixels.size(), static_cast<size_t>(kUiWidth * kUiHeight));
  EXPECT_EQ(picture.pixels[240 * kUiWidth + 100], 0);
  EXPECT_EQ(picture.pixels[240 * kUiWidth + 500], 1);
  EXPECT_EQ(picture.palette[1].r, 200);
  EXPECT_EQ(picture.palette[1].b, 50);
  // Entries the file does not fill keep the 3-3-2 default.
  EXPECT_EQ(picture.palette[255].r, 255);
  EXPECT_EQ(picture.palette[0xE0].r, 255);
  EXPECT_EQ(picture.palette[0xE0].g, 0);

  test::writeFile(dir / "bad.bmp", "BM broken");
  EXPECT_FALSE(loadShownPicture((dir / "bad.bmp").string(), picture));
  EXPECT_FALSE(loadShownPicture((dir / "missing.bmp").string(), picture));
}

}  // namespace
}  // namespace quarn
