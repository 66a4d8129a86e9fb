#pragma once
// Sprite run lists: a palette-indexed picture encoded once at load so that drawing touches only
// opaque pixels and tests none of them for transparency.
//
// A run is a maximal horizontal stretch of pixels whose index is not 0 (index 0 is
// transparent). Each run is stored as four little-endian int32 words, then its pixels:
//   destination byte offset (row x the surface's pitch at load + column x bytes per pixel),
//   length n, column, row, then n pixels already in the display's layout (RGB565 words in
//   16-bit modes, RGBA8 words in 32-bit ones),
// and the next run follows at once. The list ends with the word 0x7FFFFFFF. Converting the
// pixels through the palette at load keeps drawing an opaque run a plain copy.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "scene/pixel_canvas.h"

namespace quarn {

inline constexpr int32_t kRunListEnd = 0x7FFFFFFF;
inline constexpr int32_t kRunHeaderBytes = 16;
// Sprite pictures larger than this on either side are refused.
inline constexpr int32_t kMaxSpriteSide = 2048;

// A picture's 256 palette colours (0x00RRGGBB) as canvas pixel words of that depth.
std::array<uint32_t, 256> canvasPalette(const std::array<uint32_t, 256>& palette, int32_t bits);

// The run list of a width x height picture of palette indices (rows top to bottom), for a
// surface of `bits` per pixel and `pitch` bytes a row. nullopt with `problem` set when the
// picture is empty or larger than kMaxSpriteSide on a side, or the indices are too few.
std::optional<std::vector<uint8_t>> encodeRunList(std::span<const uint8_t> indices, int32_t width,
                                                  int32_t height, const std::array<uint32_t, 256>& palette,
                                                  int32_t bits, int32_t pitch,
                                                  std::string* problem = nullptr);

// An inclusive rectangle of surface pixels.
struct ClipRect {
  int32_t x1 = 0;
  int32_t y1 = 0;
  int32_t x2 = -1;
  int32_t y2 = -1;
};

// How a sprite's pixels reach the surface.
struct SpriteInk {
  bool translucent = false;  // each pixel becomes the per-channel average with the one there
  bool solid = false;        // every pixel is `solidPixel` (the editor's highlight)
  uint32_t solidPixel = 0;
};

// Draws the runs with their top left at (x, y), each pixel only where it lies inside `clip`
// cut to the canvas. A run list that does not hold together (a length running past its end,
// a list without its end word, pixels of another depth) stops drawing where it goes wrong.
// Answers the number of pixels written.
int64_t drawRunList(PixelCanvas& canvas, std::span<const uint8_t> runs, int32_t x, int32_t y, ClipRect clip,
                    const SpriteInk& ink = {});

// Whether a drawn pixel of the runs (top left at x, y, cut by `clip`) lies at (px, py): what
// the mouse picks.
bool runListCovers(std::span<const uint8_t> runs, int32_t bits, int32_t x, int32_t y, ClipRect clip,
                   int32_t px, int32_t py);

}  // namespace quarn
