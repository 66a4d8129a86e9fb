// Sprite run lists: what the encoder keeps of a picture, how drawing cuts runs at the clip
// rectangle and the surface, and the per-channel average of translucent pixels.

#include "scene/sprite_run_list.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "scene/pixel_canvas.h"

namespace quarn {
namespace {

// Each channel is the index times a different multiplier, kept to its low byte, so neighbouring
// indices get different colours.
std::array<uint32_t, 256> testPalette() {
  std::array<uint32_t, 256> p{};
  for (uint32_t i = 0; i < 256; ++i) p[i] = (i * 37 & 0xFF) << 16 | (i * 91 & 0xFF) << 8 | (i * 13 & 0xFF);
  return p;
}

// Rows of digits as palette indices.
std::vector<uint8_t> indicesOf(const std::vector<std::string>& rows) {
  std::vector<uint8_t> v;
  for (const std::string& r : rows)
    for (char c : r) v.push_back(static_cast<uint8_t>(c - '0'));
  return v;
}

// memcpy reads the 16-bit pixel at any byte position without relying on the row's alignment.
uint16_t pixel16(const PixelCanvas& c, int x, int y) {
  uint16_t v;
  std::memcpy(&v, c.row(y) + x * 2, 2);
  return v;
}

TEST(SpriteRunList, RunsAreTheStretchesOfOpaquePixelsWithTheirPlaceAndColours) {
  const std::vector<std::string> rows = {"01102", "00000", "30004"};
  const auto palette = testPalette();
  // A 5 x 3 picture at 16 bits per pixel, drawn on a surface whose pitch is 1280 bytes.
  auto runs = encodeRunList(indicesOf(rows), 5, 3, palette, 16, 1280);
  ASSERT_TRUE(runs);
  struct Run {
    int32_t offset, n, col, row;
    std::vector<uint8_t> idx;
  };
  // Each run is four int32 words (byte offset, pixel count, column, row) followed by its pixels at
  // 2 bytes each. The offset is row * pitch + column * 2, so row 2, column 4 gives 2 * 1280 + 8.
  // Zero indices split and drop runs, and the all-zero middle row gives no run at all.
  std::vector<Run> expected = {{1 * 2, 2, 1, 0, {1, 1}},
                               {4 * 2, 1, 4, 0, {2}},
                               {2 * 1280, 1, 0, 2, {3}},
                               {2 * 1280 + 8, 1, 4, 2, {4}}};
  const uint8_t* p = runs->data();
  for (const Run& r : expected) {
    int32_t w[4];
    std::memcpy(w, p, 16);
    EXPECT_EQ(std::vector<int32_t>(w, w + 4), std::vector<int32_t>({r.offset, r.n, r.col, r.row}));
    p += 16;
    for (uint8_t i : r.idx) {
      uint16_t v;
      std::memcpy(&v, p, 2);
      EXPECT_EQ(v, toRgb565(palette[i]));
      p += 2;
    }
  }
  int32_t endWord;
  std::memcpy(&endWord, p, 4);
  EXPECT_EQ(endWord, kRunListEnd);
  // The end word must be the last 4 bytes; the list holds nothing after it.
  EXPECT_EQ(p + 4, runs->data() + runs->size());
}

TEST(SpriteRunList, PicturesItCannotTakeAreRefusedWithAReason) {
  const auto palette = testPalette();
  std::string problem;
  std::vector<uint8_t> big(static_cast<size_t>(kMaxSpriteSide + 1) * 2, 1);
  // One past kMaxSpriteSide wide is refused, and the reason names the limit.
  EXPECT_FALSE(encodeRunList(big, kMaxSpriteSide + 1, 2, palette, 16, 64, &problem));
  EXPECT_NE(problem.find("more than 2048"), std::string::npos) << problem;
  // A zero-sized picture is refused, and so is one with fewer indices (5) than width times height
  // (6).
  EXPECT_FALSE(encodeRunList({}, 0, 0, palette, 16, 64, &problem));
  std::vector<uint8_t> few(5, 1);
  EXPECT_FALSE(encodeRunList(few, 3, 2, palette, 16, 64, &problem));
  // A fully transparent picture is a list with only its end word.
  auto empty = encodeRunList(std::vector<uint8_t>(6, 0), 3, 2, palette, 16, 64);
  ASSERT_TRUE(empty);
  // Four bytes is exactly one int32 end word and no runs.
  EXPECT_EQ(empty->size(), 4u);
}

// Drawing through the clip rectangle matches drawing every opaque pixel one by one where it
// lies inside the rectangle cut to the surface, for rectangles and places all round the edges.
TEST(SpriteRunList, DrawingCutsAtTheClipRectangleInclusiveAndAtTheSurface) {
  // A fixed seed keeps the picture and its failures repeatable.
  std::mt19937 random(7);
  const int w = 9, h = 7;
  std::vector<uint8_t> idx(w * h);
  // About one pixel in three is transparent index 0; the others take indices 1 to 255.
  for (uint8_t& i : idx) i = random() % 3 == 0 ? 0 : static_cast<uint8_t>(random() % 255 + 1);
  const auto palette = testPalette();
  const int cw = 20, ch = 16;
  for (int32_t bits : {16, 32}) {
    PixelCanvas blank = makeCanvas(cw, ch, bits);
    auto runs = encodeRunList(idx, w, h, palette, bits, blank.pitch);
    ASSERT_TRUE(runs);
    const auto pixels = canvasPalette(palette, bits);
    for (int x = -10; x <= cw; x += 3)
      for (int y = -8; y <= ch; y += 3)
        for (ClipRect clip : {ClipRect{0, 0, cw - 1, ch - 1}, ClipRect{3, 2, 3, 9}, ClipRect{-5, -5, 50, 50},
                              ClipRect{5, 4, 12, 10}, ClipRect{9, 9, 8, 8}}) {
          // Both canvases start as copies of the blank one, so every place and rectangle is
          // checked from a clean surface.
          PixelCanvas drawn = blank, expected = blank;
          int64_t count = drawRunList(drawn, *runs, x, y, clip);
          int64_t want = 0;
          for (int r = 0; r < h; ++r)
            for (int c = 0; c < w; ++c) {
              int sx = x + c, sy = y + r;
              // Both ends of the clip rectangle are inclusive, so x2 and y2 are themselves drawn.
              if (idx[r * w + c] == 0 || sx < clip.x1 || sx > clip.x2 || sy < clip.y1 || sy > clip.y2)
                continue;
              // After the clip rectangle, pixels off the surface are dropped too, which matters
              // for the rectangle that reaches past it.
              if (sx < 0 || sy < 0 || sx >= cw || sy >= ch) continue;
              std::memcpy(expected.row(sy) + sx * (bits / 8), &pixels[idx[r * w + c]], bits / 8);
              ++want;
            }
          ASSERT_EQ(drawn.bytes, expected.bytes) << bits << " at " << x << "," << y << " clip " << clip.x1;
          // drawRunList returns the number of pixels it actually wrote.
          ASSERT_EQ(count, want);
        }
  }
}

TEST(SpriteRunList, TranslucentPixelsAreTheFloorOfTheAverageOfEachChannel) {
  std::mt19937 random(3);
  for (int i = 0; i < 200000; ++i) {
    uint16_t a = static_cast<uint16_t>(random()), b = static_cast<uint16_t>(random());
    uint16_t m = averageRgb565(a, b);
    // Red is the top 5 bits, green the middle 6 and blue the low 5; each is the floor of its own
    // average, so nothing carries from one field into the next.
    EXPECT_EQ(m >> 11, ((a >> 11) + (b >> 11)) / 2);
    EXPECT_EQ(m >> 5 & 63, ((a >> 5 & 63) + (b >> 5 & 63)) / 2);
    ASSERT_EQ(m & 31, ((a & 31) + (b & 31)) / 2);
    uint32_t c = static_cast<uint32_t>(random()), d = static_cast<uint32_t>(random()), e = averageRgba8(c, d);
    // The same holds for each of the four bytes of a 32-bit pixel.
    for (int s = 0; s < 32; s += 8) ASSERT_EQ(e >> s & 255, ((c >> s & 255) + (d >> s & 255)) / 2);
  }
  // Drawn runs of every length up to 9, at every alignment, in both depths: each pixel is the
  // average of the sprite's and the surface's.
  for (int32_t bits : {16, 32}) {
    std::array<uint32_t, 256> pal = testPalette();
    const auto px = canvasPalette(pal, bits);
    for (int n = 1; n <= 9; ++n)
      for (int x = 0; x < 4; ++x) {
        PixelCanvas canvas = makeCanvas(16, 1, bits);
        // Random surface bytes make each result depend on what was under the sprite.
        for (uint8_t& b : canvas.bytes) b = static_cast<uint8_t>(random());
        PixelCanvas before = canvas;
        std::vector<uint8_t> idx(n);
        for (uint8_t& i : idx) i = static_cast<uint8_t>(random() % 255 + 1);
        auto runs = encodeRunList(idx, n, 1, pal, bits, canvas.pitch);
        SpriteInk ink;
        ink.translucent = true;
        // The clip covers all 16 columns of the one row, so only the run's own columns can change.
        drawRunList(canvas, *runs, x, 0, {0, 0, 15, 0}, ink);
        for (int c = 0; c < 16; ++c) {
          uint32_t got = 0, was = 0;
          std::memcpy(&got, canvas.row(0) + c * (bits / 8), bits / 8);
          std::memcpy(&was, before.row(0) + c * (bits / 8), bits / 8);
          uint32_t want = was;
          // Columns outside x..x+n-1 must keep their old value.
          if (c >= x && c < x + n)
            want = bits == 16
                       ? averageRgb565(static_cast<uint16_t>(px[idx[c - x]]), static_cast<uint16_t>(was))
                       : averageRgba8(px[idx[c - x]], was);
          ASSERT_EQ(got, want) << bits << " n " << n << " x " << x << " column " << c;
        }
      }
  }
  // Drawn: a white sprite over a 5-6-5 colour halves each channel.
  std::array<uint32_t, 256> palette{};
  palette[1] = 0xFFFFFF;
  PixelCanvas canvas = makeCanvas(4, 1, 16);
  fillCanvas(canvas, 0, 0, 3, 0, toRgb565(0x102030));
  auto runs = encodeRunList(std::vector<uint8_t>{1, 1}, 2, 1, palette, 16, canvas.pitch);
  SpriteInk ink;
  ink.translucent = true;
  // Drawn at x 1, the two-pixel sprite changes columns 1 and 2, while columns 0 and 3 keep the
  // fill colour.
  drawRunList(canvas, *runs, 1, 0, {0, 0, 3, 0}, ink);
  EXPECT_EQ(pixel16(canvas, 0, 0), toRgb565(0x102030));
  EXPECT_EQ(pixel16(canvas, 1, 0), averageRgb565(0xFFFF, toRgb565(0x102030)));
  EXPECT_EQ(pixel16(canvas, 3, 0), toRgb565(0x102030));
}

TEST(SpriteRunList, AListThatDoesNotHoldTogetherStopsWhereItGoesWrong) {
  PixelCanvas canvas = makeCanvas(8, 8, 16);
  // One good run of 2, then a run claiming more pixels than the list holds.
  std::vector<int32_t> words = {0, 2, 0, 0, 0x001F001F, 0, 1000, 0, 1, 0x7FFFFFFF};
  std::vector<uint8_t> bytes(words.size() * 4);
  std::memcpy(bytes.data(), words.data(), bytes.size());
  // Only the first run's two pixels are drawn and counted; the broken run writes nothing, so
  // column 2 stays 0.
  EXPECT_EQ(drawRunList(canvas, bytes, 0, 0, {0, 0, 7, 7}), 2);
  EXPECT_EQ(pixel16(canvas, 0, 0), 0x001F);
  EXPECT_EQ(pixel16(canvas, 2, 0), 0);
  // Without an end word it stops at the end of the bytes.
  bytes.resize(20);
  EXPECT_EQ(drawRunList(canvas, bytes, 0, 1, {0, 0, 7, 7}), 2);
}

TEST(PixelCanvas, EveryRgb565WordSurvivesTheTripThroughTheSurfaceBytes) {
  PixelCanvas canvas = makeCanvas(256, 256, 16);
  // Each of the 65536 possible 16-bit words is written once, in order, across the 256 x 256
  // canvas.
  for (int i = 0; i < 65536; ++i) std::memcpy(canvas.bytes.data() + i * 2, &i, 2);
  std::vector<uint8_t> rgba;
  canvasToRgba(canvas, rgba);
  PixelCanvas back = makeCanvas(256, 256, 16);
  canvasFromRgba(back, rgba.data());
  // Converting to RGBA and back must give every word back exactly as it was.
  EXPECT_EQ(back.bytes, canvas.bytes);
  // White widens to 255 in every channel.
  EXPECT_EQ(rgba[65535 * 4], 255);
  EXPECT_EQ(rgba[65535 * 4 + 1], 255);
}

}  // namespace
}  // namespace quarn
