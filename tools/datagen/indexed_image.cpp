/*
 * Builds the two 256-entry palettes and the bounds-checked pixel write that all drawing goes
 * through; fillRect only calls set, so a rectangle lying partly off the picture is clipped pixel
 * by pixel.
 */
#include "tools/datagen/indexed_image.h"

#include "core/ui_palette.h"

namespace quarn::datagen {

Palette palette332() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    // Red and green scale 0..7 onto 0..255 and blue's two bits step by 85, so index 255 gives pure
    // white (255, 255, 255).
    palette[static_cast<size_t>(i)] =
        Rgb{static_cast<uint8_t>(((i >> 5) & 7) * 255 / 7), static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
            static_cast<uint8_t>((i & 3) * 85)};
  }
  return palette;
}

Palette editorPalette() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    UiRgb c = uiPaletteColour(i);
    palette[static_cast<size_t>(i)] = Rgb{c.r, c.g, c.b};
  }
  return palette;
}

void IndexedImage::set(int x, int y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= width || y >= height) return;
  pixels[static_cast<size_t>(y * width + x)] = colour;
}

void IndexedImage::fillRect(int x1, int y1, int x2, int y2, uint8_t colour) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) set(x, y, colour);
  }
}

}  // namespace quarn::datagen
