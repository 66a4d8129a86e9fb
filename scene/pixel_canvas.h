#pragma once
// A CPU-side picture of the back surface in its own pixel layout, for the 2D layers: 16-bit
// pixels are RGB565 words, 32-bit pixels the bytes R, G, B, A. Rows top to bottom, `pitch`
// bytes apart. Every drawing function clips to the canvas: nothing is written outside it.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

struct PixelCanvas {
  int32_t width = 0;
  int32_t height = 0;
  int32_t bits = 16;  // 16 or 32
  int32_t pitch = 0;  // bytes per row
  std::vector<uint8_t> bytes;

  int32_t bytesPerPixel() const { return bits / 8; }
  uint8_t* row(int32_t y) { return bytes.data() + static_cast<size_t>(y) * pitch; }
  const uint8_t* row(int32_t y) const { return bytes.data() + static_cast<size_t>(y) * pitch; }
};

// A canvas of that size and depth (16 unless 32), all black.
PixelCanvas makeCanvas(int32_t width, int32_t height, int32_t bits);

// A 0x00RRGGBB colour as an RGB565 word (each channel's top bits).
constexpr uint16_t toRgb565(uint32_t rgb) {
  return static_cast<uint16_t>(((rgb >> 8) & 0xF800) | ((rgb >> 5) & 0x07E0) | ((rgb >> 3) & 0x001F));
}
// An RGB565 word widened to 8 bits a channel, the top bits repeated into the low ones, as
// 0xAARRGGBB with alpha 255.
constexpr uint32_t widenRgb565(uint16_t p) {
  uint32_t r = (p >> 11) & 31, g = (p >> 5) & 63, b = p & 31;
  return 0xFF000000u | ((r << 3 | r >> 2) << 16) | ((g << 2 | g >> 4) << 8) | (b << 3 | b >> 2);
}
// The per-channel average (a + b) / 2, rounded down, of two RGB565 words: the low bit of each
// channel is dropped before the halves are added, so no channel carries into the next.
constexpr uint16_t averageRgb565(uint16_t a, uint16_t b) {
  return static_cast<uint16_t>((a & b) + (((a ^ b) & 0xF7DE) >> 1));
}
// The same for the bytes R, G, B, A of a 32-bit pixel read as one little-endian word.
constexpr uint32_t averageRgba8(uint32_t a, uint32_t b) { return (a & b) + (((a ^ b) & 0xFEFEFEFEu) >> 1); }
// 0xAARRGGBB as the canvas word of a 32-bit pixel (bytes R, G, B, A in memory).
constexpr uint32_t toRgbaWord(uint32_t argb) {
  return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFF) | ((argb & 0xFF) << 16);
}

// A 0x00RRGGBB colour as a canvas pixel word of that depth.
constexpr uint32_t canvasPixel(uint32_t rgb, int32_t bits) {
  return bits == 32 ? toRgbaWord(0xFF000000u | rgb) : toRgb565(rgb);
}

// Fills the rectangle (corners included) cut to the canvas; nothing when it is empty.
void fillCanvas(PixelCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel);

// The canvas as RGBA bytes for the back surface, and back: 16-bit channels are widened the
// way the OpenGL target stores them (c * 255 / max, rounded), so a round trip through it
// gives every RGB565 word back unchanged.
void canvasToRgba(const PixelCanvas& canvas, std::vector<uint8_t>& rgba);
void canvasFromRgba(PixelCanvas& canvas, const uint8_t* rgba);

}  // namespace quarn
