#pragma once
// Counter glyph strips: a palette-indexed picture whose first row marks 13 glyphs, each glyph's
// columns followed by one column whose first-row pixel is colour 255. Glyphs 0-9 are the
// digits, 10 the plus sign, 11 the minus sign, 12 the separator. Each glyph is kept as a
// sprite run list (index 0 transparent), so counters draw and blend as sprites do.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scene/pixel_canvas.h"

namespace quarn {

inline constexpr int32_t kGlyphCount = 13;
inline constexpr int32_t kGlyphPlus = 10;
inline constexpr int32_t kGlyphMinus = 11;
inline constexpr int32_t kGlyphSeparator = 12;
inline constexpr uint8_t kGlyphMarker = 255;

struct GlyphStrip {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 16;  // the surface depth the glyphs' pixels were converted for
  std::array<int32_t, kGlyphCount> starts{};
  std::array<int32_t, kGlyphCount> widths{};
  std::array<std::vector<uint8_t>, kGlyphCount> runs;  // one run list per glyph
};

// The strip in a width x height picture of indices, its glyphs' pixels converted for a
// surface of `bits` per pixel. nullopt with `problem` set unless the first row marks exactly
// 13 glyphs, each at least one column wide.
std::optional<GlyphStrip> readGlyphStrip(std::span<const uint8_t> indices, int32_t width, int32_t height,
                                         const std::array<uint32_t, 256>& palette, int32_t bits,
                                         int32_t pitch, std::string* problem = nullptr);

// The glyphs a counter shows, left to right: with `sign`, the minus glyph for a negative value
// and the plus glyph otherwise; then the digit of each place value from `firstPlace` down to
// 1, with the separator after the digit of `separatorPlace`. A digit is taken modulo 10, so a
// value too large for its places shows its lower digits. A first place value below 1 shows
// nothing.
std::vector<int32_t> counterGlyphs(int32_t value, int32_t firstPlace, int32_t separatorPlace, bool sign);

// The width in pixels of the glyphs a counter shows.
int64_t counterWidth(const GlyphStrip& strip, int32_t value, int32_t firstPlace, int32_t separatorPlace,
                     bool sign);

// Draws a counter at (x, y) on the canvas: nothing unless x and y lie on the canvas and the
// glyphs end above its bottom row.
void drawCounter(PixelCanvas& canvas, const GlyphStrip& strip, int32_t x, int32_t y, int32_t value,
                 int32_t firstPlace, int32_t separatorPlace, bool sign, bool translucent);

}  // namespace quarn
