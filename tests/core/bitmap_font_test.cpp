#include "core/bitmap_font.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

// A font with two glyphs: 'A' a filled 3 x 4 block at bit 0, 'B' a 2-pixel-wide left column
// at bit 3. Height 4, one byte per row, space width 5.
std::string tinyFont(uint16_t height = 4, uint16_t bytesPerRow = 1) {
  std::string f(kFontBitmapStart, '\0');
  f[39 + 'A'] = 3;
  f[39 + 'B'] = 2;
  f[295 + 2 * 'B'] = 3;
  f[809] = static_cast<char>(height);
  f[810] = static_cast<char>(height >> 8);
  f[811] = static_cast<char>(bytesPerRow);
  f[812] = static_cast<char>(bytesPerRow >> 8);
  f[817] = 5;
  for (int row = 0; row < height; ++row)
    for (int b = 0; b < bytesPerRow; ++b) f += b == 0 ? static_cast<char>(0xF0) : '\0';  // A: 111, B: 1_
  return f;
}

struct FontFixture : ::testing::Test {
  test::ScratchDir dir;
  EngineMemory memory;
  EngineLog log;
  BitmapFont font;
  std::vector<uint8_t> surface = std::vector<uint8_t>(kUiWidth * kUiHeight, 0);

  FontFixture() { log.setEcho(false); }
  bool load(const std::string& bytes, FontRole role = FontRole::Editor) {
    test::writeFile(dir / "f.fnt", bytes);
    return loadFont(font, memory, (dir / "f.fnt").string(), role, log);
  }
  uint8_t at(int x, int y) const { return surface[y * kUiWidth + x]; }
};

TEST_F(FontFixture, LoadSetsRoleSpacingAndBitmapAddress) {
  ASSERT_TRUE(load(tinyFont()));
  EXPECT_EQ(font.lineGap(), 1);
  EXPECT_EQ(font.letterSpacing(), 2);
  uint32_t addr = font.header[0] | font.header[1] << 8 | font.header[2] << 16 | uint32_t{font.header[3]} << 24;
  EXPECT_EQ(addr, memory.address(Arena::FontData));
  ASSERT_TRUE(load(tinyFont(), FontRole::Run));
  EXPECT_EQ(font.lineGap(), 2);
  EXPECT_EQ(font.letterSpacing(), 0);
}

TEST_F(FontFixture, BadFilesAreSkippedAndTheOldFontKept) {
  ASSERT_TRUE(load(tinyFont()));
  EXPECT_FALSE(load(tinyFont().substr(0, 100)));               // short header
  EXPECT_FALSE(load(tinyFont(4, 1).substr(0, kFontBitmapStart + 2)));  // short bitmap
  EXPECT_FALSE(load(tinyFont(100, 61)));                       // 6100 bytes: over the arena
  EXPECT_FALSE(loadFont(font, memory, (dir / "missing.fnt").string(), FontRole::Editor, log));
  EXPECT_TRUE(font.loaded);
  EXPECT_EQ(font.width('A'), 3);
}

TEST_F(FontFixture, PenRules) {
  ASSERT_TRUE(load(tinyFont()));
  Pen pen{10, 20};
  drawText(surface.data(), font, memory, pen, "A B", 7);
  // A at 10..12, advance 3 + 2; space 5; B at 20..21 (only its left column is set).
  EXPECT_EQ(at(10, 20), 7);
  EXPECT_EQ(at(12, 23), 7);
  EXPECT_EQ(at(13, 20), 0);
  EXPECT_EQ(at(20, 20), 7);
  EXPECT_EQ(at(21, 20), 0);
  EXPECT_EQ(pen.x, 24);
  drawText(surface.data(), font, memory, pen, "\r\n", 7);
  EXPECT_EQ(pen.x, 0);
  EXPECT_EQ(pen.y, 25);  // line gap 1 + height 4

  struct Case {
    Pen start;
    int32_t endX;
  } skipped[] = {{{-1, 0}, -1}, {{637, 0}, 637}, {{0, -1}, 0}, {{0, 476}, 0}};
  for (const Case& c : skipped) {
    Pen p = c.start;
    drawText(surface.data(), font, memory, p, "A", 9);
    EXPECT_EQ(p.x, c.endX) << c.start.x << "," << c.start.y;  // a glyph that does not fit does not advance
  }
  Pen fits{636, 475};
  drawText(surface.data(), font, memory, fits, "A", 9);
  EXPECT_EQ(at(638, 478), 9);
}

}  // namespace
}  // namespace quarn
