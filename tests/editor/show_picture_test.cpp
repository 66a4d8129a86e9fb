// A picture shown over the whole display: its own colours, the default palette elsewhere.

#include "editor/show_picture.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>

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

// Thin black and white lines shrunk to half their width: each display pixel covers one line of
// each, so it shows grey; dropping every other column would leave only one of the two colours.
TEST(ShowPicture, ShrinkingAveragesTheLinesEachPixelCovers) {
  test::ScratchDir dir;
  struct Case {
    const char* name;
    bool indexed;
  };
  for (const Case& c : {Case{"indexed.bmp", true}, Case{"truecolour.bmp", false}}) {
    SCOPED_TRACE(c.name);
    SDL_Surface* s =
        SDL_CreateRGBSurfaceWithFormat(0, 2 * kUiWidth, kUiHeight, c.indexed ? 8 : 24,
                                       c.indexed ? SDL_PIXELFORMAT_INDEX8 : SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    if (c.indexed) {
      const SDL_Color colours[3] = {{0, 0, 0, 255}, {255, 255, 255, 255}, {128, 128, 128, 255}};
      SDL_SetPaletteColors(s->format->palette, colours, 0, 3);
    }
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) {
        const uint8_t v = (x % 2 == 0) ? 0 : (c.indexed ? 1 : 255);
        if (c.indexed)
          px[y * s->pitch + x] = v;
        else
          std::fill_n(px + y * s->pitch + x * 3, 3, v);
      }
    const std::string file = (dir / c.name).string();
    ASSERT_EQ(SDL_SaveBMP(s, file.c_str()), 0);
    SDL_FreeSurface(s);

    ShownPicture picture;
    ASSERT_TRUE(loadShownPicture(file, picture));
    for (int32_t at : {0, 240 * kUiWidth + 321, kUiWidth * kUiHeight - 1}) {
      const SDL_Color shown = picture.palette[picture.pixels[static_cast<size_t>(at)]];
      if (c.indexed) {
        EXPECT_EQ(picture.pixels[static_cast<size_t>(at)], 2);
      }
      for (uint8_t channel : {shown.r, shown.g, shown.b}) {
        EXPECT_GT(channel, 80);
        EXPECT_LT(channel, 175);  // grey is halfway between the 3-3-2 palette's blue levels
      }
    }
  }
}

// A picture half the display's size: solid areas keep their colour, and the edge between two
// of them is blended rather than a hard step.
TEST(ShowPicture, EnlargingBlendsTheEdgeBetweenSourcePixels) {
  test::ScratchDir dir;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 3, 1, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  auto* px = static_cast<uint8_t*>(s->pixels);
  std::fill_n(px, 9, 0);
  px[3 * 2] = 255;  // the right-hand pixel is pure red, the others black
  const std::string file = (dir / "small.bmp").string();
  ASSERT_EQ(SDL_SaveBMP(s, file.c_str()), 0);
  SDL_FreeSurface(s);

  ShownPicture picture;
  ASSERT_TRUE(loadShownPicture(file, picture));
  auto redAt = [&](int32_t x) {
    return picture.palette[picture.pixels[static_cast<size_t>(240 * kUiWidth + x)]].r;
  };
  EXPECT_EQ(redAt(10), 0);
  EXPECT_EQ(redAt(630), 255);
  // Display column 426 covers the end of the middle pixel and the start of the red one.
  EXPECT_GT(redAt(426), 0);
  EXPECT_LT(redAt(426), 255);
}

}  // namespace
}  // namespace quarn
