#pragma once
// A picture in memory as the scene layer takes it: RGBA bytes, top row first.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn::gfx {

struct PaletteEntry {
  uint8_t r = 0, g = 0, b = 0;
};

struct Image {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> rgba;  // width * height * 4

  bool valid() const;
  // 8-bit pixels through a 256-entry palette.
  static Image fromPaletted(int32_t width, int32_t height, const uint8_t* pixels,
                            const std::array<PaletteEntry, 256>& palette);
  // 32-bit pixels as 0xAARRGGBB words (red mask 0xFF0000, green 0xFF00, blue 0xFF).
  static Image fromArgb32(int32_t width, int32_t height, const uint32_t* pixels);
};

}  // namespace quarn::gfx
