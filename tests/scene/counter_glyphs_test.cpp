// Counter glyph strips and the glyphs a counter shows.

#include "scene/counter_glyphs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace quarn {
namespace {

// Short names for the sign and separator glyph numbers used in the expected lists below.
constexpr int32_t S = kGlyphSeparator, P = kGlyphPlus, M = kGlyphMinus;

TEST(CounterGlyphs, PlaceValuesSeparatorAndSign) {
  struct Case {
    int32_t value, place, separator;
    bool sign;
    std::vector<int32_t> glyphs;
  } cases[] = {
      {7, 100, 10, false, {0, 0, S, 7}},
      {-42, 10, 0, true, {M, 4, 2}},
      {42, 10, 0, true, {P, 4, 2}},
      {0, 1, 0, true, {P, 0}},
      {1234, 1000, 1000, false, {1, S, 2, 3, 4}},
      {5, 1, 1, false, {5, S}},
      {12345, 100, 0, false, {3, 4, 5}},  // more digits than places: the lower ones show
      {-7, 10, 0, false, {0, 7}},         // no sign glyph: the digits of the magnitude
      {INT32_MIN, 1000000000, 0, true, {M, 2, 1, 4, 7, 4, 8, 3, 6, 4, 8}},
      {5, 0, 0, false, {}},
      {5, -10, 0, true, {}},
      {75, 50, 50, false, {1, S, 5}},  // not a power of ten: each step still divides by ten
  };
  // Each digit is the magnitude divided by place, modulo ten, with place divided by ten each step.
  // S follows the digit whose place equals separator, and a leading P or M appears only when sign
  // is set. For example, 75 at place 50 gives 1, then S, then 75 / 5 = 15, and 15 % 10 = 5.
  for (const Case& c : cases)
    EXPECT_EQ(counterGlyphs(c.value, c.place, c.separator, c.sign), c.glyphs) << c.value << " " << c.place;
}

// A strip picture: first-row markers after glyphs of the given widths, glyph g's pixels g + 1.
std::vector<uint8_t> strip(const std::vector<int>& widths, int height, int& width) {
  // Each glyph takes its width plus one marker column. Rows from 1 down hold glyph g's colour g +
  // 1; row 0 stays 0 except for the markers.
  width = 0;
  for (int w : widths) width += w + 1;
  std::vector<uint8_t> px(static_cast<size_t>(width) * height, 0);
  int x = 0;
  for (size_t g = 0; g < widths.size(); ++g) {
    for (int c = 0; c < widths[g]; ++c)
      for (int y = 1; y < height; ++y) px[y * width + x + c] = static_cast<uint8_t>(g + 1);
    x += widths[g];
    px[x++] = kGlyphMarker;
  }
  return px;
}

TEST(CounterGlyphs, AStripNeedsExactlyThirteenGlyphsOfPositiveWidth) {
  std::array<uint32_t, 256> palette{};
  int width = 0;
  std::vector<int> widths(13, 3);
  widths[12] = 1;
  std::vector<uint8_t> picture = strip(widths, 5, width);
  auto good = readGlyphStrip(picture, width, 5, palette, 16, 128);
  ASSERT_TRUE(good);
  // Glyph 0 starts at column 0 and glyph 1 at column 4, past glyph 0's 3 columns and its marker.
  EXPECT_EQ(good->starts[0], 0);
  EXPECT_EQ(good->starts[1], 4);
  EXPECT_EQ(good->widths[12], 1);
  EXPECT_EQ(good->height, 5);

  struct Bad {
    std::vector<int> widths;
    const char* why;
  } bad[] = {{std::vector<int>(12, 3), "marks 12 glyphs"},
             {std::vector<int>(14, 3), "more than 13"},
             {{3, 3, 0, 3, 3, 3, 3, 3, 3, 3, 3, 3, 3}, "glyph 2 has no columns"}};
  for (const Bad& b : bad) {
    std::string problem;
    std::vector<uint8_t> wrong = strip(b.widths, 5, width);
    EXPECT_FALSE(readGlyphStrip(wrong, width, 5, palette, 16, 128, &problem));
    EXPECT_NE(problem.find(b.why), std::string::npos) << problem;
  }
  // Columns after the last marker are not a glyph.
  std::vector<uint8_t> tail = strip(std::vector<int>(13, 2), 4, width);
  std::vector<uint8_t> wider;
  for (int y = 0; y < 4; ++y) {
    wider.insert(wider.end(), tail.begin() + y * width, tail.begin() + (y + 1) * width);
    wider.insert(wider.end(), {7, 7});
  }
  EXPECT_TRUE(readGlyphStrip(wider, width + 2, 4, palette, 16, 128));
}

TEST(CounterGlyphs, ACounterThatWouldReachTheBottomRowIsNotDrawn) {
  std::array<uint32_t, 256> palette{};
  // Every colour but index 0 is lit, so any drawn glyph pixel leaves a nonzero byte.
  for (int i = 1; i < 256; ++i) palette[i] = 0xFFFFFF;
  int width = 0;
  std::vector<uint8_t> picture = strip(std::vector<int>(13, 2), 4, width);
  auto s = readGlyphStrip(picture, width, 4, palette, 16, 64);
  ASSERT_TRUE(s);
  auto lit = [](const PixelCanvas& c) {
    for (uint8_t b : c.bytes)
      if (b) return true;
    return false;
  };
  struct Case {
    int x, y;
    bool drawn;
  } cases[] = {{0, 0, true}, {0, 5, true}, {0, 6, false}, {-1, 0, false}, {32, 0, false}, {31, 0, true}};
  for (const Case& c : cases) {
    PixelCanvas canvas = makeCanvas(32, 10, 16);  // y + 4 must stay below 10
    drawCounter(canvas, *s, c.x, c.y, 5, 10, 0, true, false);
    EXPECT_EQ(lit(canvas), c.drawn) << c.x << "," << c.y;
  }
  // -5 with place 10, separator 1 and sign gives M, 0, 5, S: four glyphs of 2 columns each.
  EXPECT_EQ(counterWidth(*s, -5, 10, 1, true), 2 + 2 + 2 + 2);
}

}  // namespace
}  // namespace quarn
