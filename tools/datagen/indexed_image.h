#pragma once
// An 8-bit palette-indexed picture and the few drawing steps the generated art needs.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn::datagen {

struct Rgb {
  uint8_t red = 0;
  uint8_t green = 0;
  uint8_t blue = 0;
};

using Palette = std::array<Rgb, 256>;

// The editor's default palette: 3 bits of red, 3 of green, 2 of blue (index rrrgggbb).
Palette palette332();
// The editor's palette of core/ui_palette.h.
Palette editorPalette();
constexpr uint8_t index332(int red3, int green3, int blue2) {
  return static_cast<uint8_t>((red3 & 7) << 5 | (green3 & 7) << 2 | (blue2 & 3));
}

struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;  // row-major, width x height

  IndexedImage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h), 0) {}

  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
  // Pixels outside the picture are ignored, so shapes may run over its edge.
  void set(int x, int y, uint8_t colour);
  // Inclusive corners.
  void fillRect(int x1, int y1, int x2, int y2, uint8_t colour);
};

}  // namespace quarn::datagen
