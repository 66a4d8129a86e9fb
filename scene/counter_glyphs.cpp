/*
 * Cuts a marked glyph strip into thirteen run lists and uses them to lay out and draw numeric
 * counters. readGlyphStrip finds each glyph's column span from the marker pixels in the first row,
 * copies each span into its own width x height buffer and encodes it with encodeRunList.
 * counterGlyphs turns a value into a left-to-right sequence of glyph indices. counterWidth sums
 * the glyph widths of that sequence, and drawCounter draws the glyphs with a pen that moves right
 * by each glyph's width.
 */
#include "scene/counter_glyphs.h"

#include <cstdlib>

#include "scene/sprite_run_list.h"

namespace quarn {

std::optional<GlyphStrip> readGlyphStrip(std::span<const uint8_t> indices, int32_t width, int32_t height,
                                         const std::array<uint32_t, 256>& palette, int32_t bits,
                                         int32_t pitch, std::string* problem) {
  auto fail = [problem](std::string why) -> std::optional<GlyphStrip> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  // This size check keeps every row read below inside `indices`.
  if (width <= 0 || height <= 0 || indices.size() < static_cast<size_t>(width) * height)
    return fail("the glyph strip is empty");
  if (width > kMaxSpriteSide * 4 || height > kMaxSpriteSide) return fail("the glyph strip is too large");
  GlyphStrip strip;
  strip.width = width;
  strip.height = height;
  // Any depth but 32 is taken as 16.
  strip.bits = bits == 32 ? 32 : 16;
  int32_t found = 0;
  int32_t start = 0;
  // For example, markers at columns 3 and 7 give glyph 0 columns 0-2 and glyph 1 columns 4-6;
  // columns after the 13th marker belong to no glyph.
  for (int32_t c = 0; c < width; ++c) {
    if (indices[c] != kGlyphMarker) continue;
    if (found == kGlyphCount) return fail("the first row marks more than 13 glyphs");
    // A marker in column 0, or two adjacent markers, would make an empty glyph.
    if (c == start) return fail("glyph " + std::to_string(found) + " has no columns");
    strip.starts[found] = start;
    strip.widths[found] = c - start;
    ++found;
    start = c + 1;
  }
  if (found != kGlyphCount) return fail("the first row marks " + std::to_string(found) + " glyphs, not 13");
  std::vector<uint8_t> glyph;
  for (int32_t g = 0; g < kGlyphCount; ++g) {
    int32_t w = strip.widths[g];
    glyph.assign(static_cast<size_t>(w) * height, 0);
    for (int32_t row = 0; row < height; ++row)
      for (int32_t col = 0; col < w; ++col)
        glyph[static_cast<size_t>(row) * w + col] =
            indices[static_cast<size_t>(row) * width + strip.starts[g] + col];
    std::optional<std::vector<uint8_t>> runs = encodeRunList(glyph, w, height, palette, bits, pitch, problem);
    // One glyph that fails to encode drops the whole strip.
    if (!runs) return std::nullopt;
    strip.runs[g] = std::move(*runs);
  }
  return strip;
}

std::vector<int32_t> counterGlyphs(int32_t value, int32_t firstPlace, int32_t separatorPlace, bool sign) {
  std::vector<int32_t> glyphs;
  if (firstPlace < 1) return glyphs;
  // Widened to 64 bits so that llabs of the lowest int32 value cannot overflow; without a sign the
  // digits are still those of the absolute value.
  int64_t v = value;
  if (sign) {
    glyphs.push_back(v < 0 ? kGlyphMinus : kGlyphPlus);
    v = std::llabs(v);
  }
  int64_t p = firstPlace;
  for (;;) {
    // For example, value 1234 with firstPlace 100, separatorPlace 100 and no sign: 1234 / 100 = 12
    // gives digit 2, then the separator; v = 34 and p = 10 give 3; v = 4 and p = 1 give 4. The
    // glyphs are 2, 12, 3, 4.
    glyphs.push_back(static_cast<int32_t>(std::llabs(v / p) % 10));
    if (p == separatorPlace) glyphs.push_back(kGlyphSeparator);
    if (p / 10 == 0) break;
    v %= p;
    p /= 10;
  }
  return glyphs;
}

int64_t counterWidth(const GlyphStrip& strip, int32_t value, int32_t firstPlace, int32_t separatorPlace,
                     bool sign) {
  int64_t width = 0;
  for (int32_t g : counterGlyphs(value, firstPlace, separatorPlace, sign)) width += strip.widths[g];
  return width;
}

void drawCounter(PixelCanvas& canvas, const GlyphStrip& strip, int32_t x, int32_t y, int32_t value,
                 int32_t firstPlace, int32_t separatorPlace, bool sign, bool translucent) {
  // Glyphs converted for another depth cannot be drawn on this canvas, so the counter is skipped.
  if (strip.bits != canvas.bits) return;
  if (x < 0 || x >= canvas.width || y < 0 || y >= canvas.height) return;
  if (static_cast<int64_t>(y) + strip.height >= canvas.height) return;
  ClipRect whole{0, 0, canvas.width - 1, canvas.height - 1};
  SpriteInk ink;
  ink.translucent = translucent;
  int64_t pen = x;
  for (int32_t g : counterGlyphs(value, firstPlace, separatorPlace, sign)) {
    // Glyphs that start past the right edge are dropped; a partly visible glyph is clipped to the
    // whole canvas.
    if (pen >= canvas.width) break;
    drawRunList(canvas, strip.runs[g], static_cast<int32_t>(pen), y, whole, ink);
    pen += strip.widths[g];
  }
}

}  // namespace quarn
