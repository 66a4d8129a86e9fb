// The text list and its drawing: number texts, the words entries take, the cap on the list,
// text drawn in its colour, cut at the surface's edges, and the fonts it is drawn in.

#include "scene/text_layer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "scene/pixel_canvas.h"

namespace quarn {
namespace {

TEST(TextLayer, NumbersShowExactlyTheirDecimals) {
  struct Case {
    int32_t value, decimals;
    const char* text;
  } cases[] = {{1234, 2, "12.34"},
               {-5, 1, "-0.5"},
               {5, 3, "0.005"},
               {-1234, 0, "-1234"},
               {7, -2, "7"},
               {0, 1, "0.0"},
               {INT32_MIN, 2, "-21474836.48"}};
  for (const Case& c : cases) EXPECT_EQ(numberText(c.value, c.decimals), c.text) << c.value;
  EXPECT_EQ(numberText(1, 1000).size(), 2u + 64u);  // the decimals are capped
}

uint32_t countPixels(const PixelCanvas& c, uint32_t pixel) {
  uint32_t n = 0;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, c.row(y) + x * c.bytesPerPixel(), c.bytesPerPixel());
      n += v == pixel;
    }
  return n;
}

TEST(TextLayer, AnEmptyListDrawsNothingAndAFullOneTakesNoMore) {
  TextLayer text;
  PixelCanvas canvas = makeCanvas(64, 32, 16), before = canvas;
  EXPECT_EQ(text.words(), std::vector<int32_t>{kTextEnd});
  EXPECT_TRUE(text.draw(canvas));
  EXPECT_EQ(canvas.bytes, before.bytes);
  for (size_t i = 0; i < kTextListWords; ++i) text.printNumber(1, 0, 0, 0, 0);
  EXPECT_LE(text.words().size(), kTextListWords);
  EXPECT_EQ(text.words().back(), kTextEnd);
}

TEST(TextLayer, TextIsDrawnInItsColourAtItsPlaceAndCutAtTheEdges) {
  for (int32_t bits : {16, 32}) {
    TextLayer text;
    text.setColour(255, 0, 0);
    text.print("Hi%d", 0, 4, 2);
    text.setColour(0, 255, 0);
    text.print("far off", 0, -1000000, 2000000000);
    text.print("edge", 0, 60, 20);
    PixelCanvas canvas = makeCanvas(64, 40, bits);
    std::string problem;
    ASSERT_TRUE(text.draw(canvas, &problem)) << problem;
    const uint32_t red = canvasPixel(0xFF0000, bits), green = canvasPixel(0x00FF00, bits);
    EXPECT_GT(countPixels(canvas, red), 30u);
    EXPECT_GT(countPixels(canvas, green), 0u);  // the start of "edge", cut at x 63
    // Only the two colours and black: no smoothing, a transparent background.
    const uint32_t black = canvasPixel(0, bits);
    EXPECT_EQ(countPixels(canvas, red) + countPixels(canvas, green) + countPixels(canvas, black), 64u * 40u);
    // Nothing of the red text left of x 4 or above y 2.
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 64; ++x) {
        uint32_t v = 0;
        std::memcpy(&v, canvas.row(y) + x * canvas.bytesPerPixel(), canvas.bytesPerPixel());
        if (v == red) {
          EXPECT_TRUE(x >= 4 && y >= 2) << x << "," << y;
        }
        if (v == green) {
          EXPECT_TRUE(x >= 60 && y >= 20) << x << "," << y;
        }
      }
  }
}

// The rows and columns a canvas has lit (any pixel not black), as {left, top, right, bottom}.
std::array<int, 4> litBox(const PixelCanvas& c) {
  std::array<int, 4> box{c.width, c.height, -1, -1};
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x) {
      uint32_t v = 0;
      std::memcpy(&v, c.row(y) + x * c.bytesPerPixel(), c.bytesPerPixel());
      if (v == 0) continue;
      box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    }
  return box;
}

// One text drawn alone in one font.
PixelCanvas drawnIn(TextLayer& text, int32_t font, const char* what) {
  text.startList();
  text.setColour(255, 255, 255);
  text.print(what, font, 2, 2);
  PixelCanvas canvas = makeCanvas(400, 120, 16);
  std::string problem;
  EXPECT_TRUE(text.draw(canvas, &problem)) << problem;
  return canvas;
}

TEST(TextLayer, ArialIsFoundThroughFontconfigAndFontSetReplacesOneFont) {
  EXPECT_NE(fontFile("Arial", 400).find("LiberationSans-Regular"), std::string::npos)
      << fontFile("Arial", 400);
  EXPECT_NE(fontFile("Arial", 700).find("LiberationSans-Bold"), std::string::npos) << fontFile("Arial", 700);

  TextLayer text;
  PixelCanvas plain = drawnIn(text, 0, "Hg");
  auto box = litBox(plain);
  // The line from the top of the tallest letter to the bottom of the lowest is 28 rows at most.
  EXPECT_LE(box[3] - box[1] + 1, kDefaultFontHeight);
  EXPECT_GT(box[3] - box[1] + 1, kDefaultFontHeight * 2 / 3);

  text.setFont(3, {"Arial", 56, 400});
  text.setFont(4, {"Liberation Serif", 28, 400});
  text.setFont(5, {"Arial", 28, 700});
  auto tall = litBox(drawnIn(text, 3, "Hg"));
  EXPECT_GT(tall[3] - tall[1], (box[3] - box[1]) * 17 / 10);
  EXPECT_NE(drawnIn(text, 4, "Hg").bytes, plain.bytes);  // another family
  auto pixelsOf = [](const PixelCanvas& c) {
    size_t n = 0;
    for (size_t i = 0; i < c.bytes.size(); i += 2) n += c.bytes[i] != 0 || c.bytes[i + 1] != 0;
    return n;
  };
  EXPECT_GT(pixelsOf(drawnIn(text, 5, "Hg")), pixelsOf(plain) * 12 / 10);  // bold
  // The other fonts are as they were.
  EXPECT_EQ(drawnIn(text, 0, "Hg").bytes, plain.bytes);
  EXPECT_EQ(drawnIn(text, 15, "Hg").bytes, plain.bytes);
}

}  // namespace
}  // namespace quarn
