// The text list and its drawing: number texts, the words entries take, the cap on the list,
// and text drawn in its colour, cut at the surface's edges.

#include "scene/text_layer.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace quarn
