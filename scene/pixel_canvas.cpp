/*
 * Creates, fills and converts PixelCanvas buffers. Each function branches on bits, treating
 * anything but 32 as 16-bit RGB565. canvasToRgba and canvasFromRgba copy 32-bit rows unchanged and
 * convert 16-bit pixels channel by channel with widen and narrow.
 */
#include "scene/pixel_canvas.h"

#include <algorithm>
#include <cstring>

namespace quarn {

PixelCanvas makeCanvas(int32_t width, int32_t height, int32_t bits) {
  PixelCanvas c;
  c.width = std::max(width, 0);
  c.height = std::max(height, 0);
  // Any depth other than 32 becomes 16, so the pitch is width * 2 or width * 4, with no padding.
  c.bits = bits == 32 ? 32 : 16;
  c.pitch = c.width * c.bytesPerPixel();
  c.bytes.assign(static_cast<size_t>(c.pitch) * c.height, 0);
  if (c.bits == 32)
    for (size_t i = 3; i < c.bytes.size(); i += 4) c.bytes[i] = 255;
  return c;
}

void fillCanvas(PixelCanvas& canvas, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint32_t pixel) {
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, canvas.width - 1);
  y2 = std::min(y2, canvas.height - 1);
  // After clipping, a rectangle wholly outside the canvas, or one with x1 > x2, leaves the canvas
  // untouched.
  if (x1 > x2 || y1 > y2) return;
  for (int32_t y = y1; y <= y2; ++y) {
    if (canvas.bits == 32) {
      auto* p = reinterpret_cast<uint32_t*>(canvas.row(y)) + x1;
      std::fill(p, p + (x2 - x1 + 1), pixel);
    } else {
      auto* p = reinterpret_cast<uint16_t*>(canvas.row(y)) + x1;
      // A 16-bit canvas stores only the low 16 bits of pixel.
      std::fill(p, p + (x2 - x1 + 1), static_cast<uint16_t>(pixel));
    }
  }
}

namespace {

// round(c * 255 / max) and its inverse round(v * max / 255).
constexpr uint8_t widen(uint32_t c, uint32_t max) { return static_cast<uint8_t>((c * 255 + max / 2) / max); }
// Example: widen(16, 31) = (4080 + 15) / 31 = 132, and narrow(132, 31) = (4092 + 127) / 255 = 16,
// which is the original value.
constexpr uint32_t narrow(uint32_t v, uint32_t max) { return (v * max + 127) / 255; }

}  // namespace

void canvasToRgba(const PixelCanvas& canvas, std::vector<uint8_t>& rgba) {
  size_t pixels = static_cast<size_t>(canvas.width) * canvas.height;
  rgba.resize(pixels * 4);
  if (canvas.bits == 32) {
    for (int32_t y = 0; y < canvas.height; ++y)
      std::memcpy(rgba.data() + static_cast<size_t>(y) * canvas.width * 4, canvas.row(y),
                  static_cast<size_t>(canvas.width) * 4);
    return;
  }
  uint8_t* out = rgba.data();
  for (int32_t y = 0; y < canvas.height; ++y) {
    const auto* p = reinterpret_cast<const uint16_t*>(canvas.row(y));
    for (int32_t x = 0; x < canvas.width; ++x, out += 4) {
      uint16_t v = p[x];
      out[0] = widen((v >> 11) & 31, 31);
      out[1] = widen((v >> 5) & 63, 63);
      out[2] = widen(v & 31, 31);
      out[3] = 255;
    }
  }
}

void canvasFromRgba(PixelCanvas& canvas, const uint8_t* rgba) {
  if (canvas.bits == 32) {
    for (int32_t y = 0; y < canvas.height; ++y)
      std::memcpy(canvas.row(y), rgba + static_cast<size_t>(y) * canvas.width * 4,
                  static_cast<size_t>(canvas.width) * 4);
    return;
  }
  const uint8_t* in = rgba;
  for (int32_t y = 0; y < canvas.height; ++y) {
    auto* p = reinterpret_cast<uint16_t*>(canvas.row(y));
    for (int32_t x = 0; x < canvas.width; ++x, in += 4)
      p[x] = static_cast<uint16_t>(narrow(in[0], 31) << 11 | narrow(in[1], 63) << 5 | narrow(in[2], 31));
  }
}

}  // namespace quarn
