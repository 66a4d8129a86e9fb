#include "tools/datagen/default_pictures.h"

#include <string_view>

#include "tools/datagen/indexed_image.h"
#include "tools/datagen/pcx_writer.h"

namespace quarn::datagen {

namespace {

constexpr int kGlyphWidth = 16;
constexpr int kGlyphRows = 24;  // below the marker row
constexpr int kGlyphPixels = 22;
constexpr uint8_t kMarker = 255;
// The thirteen glyphs in strip order: digits, plus, minus, separator.
constexpr std::u32string_view kGlyphs = U"0123456789+-.";

// A 32 x 32 ball: a red disc with a white rim on transparent index 0.
IndexedImage defaultSprite() {
  IndexedImage image(32, 32);
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) {
      int dx = 2 * x - 31, dy = 2 * y - 31,
          d = dx * dx + dy * dy;  // twice the distance from the centre, squared
      if (d <= 30 * 30) image.set(x, y, d >= 26 * 26 ? index332(7, 7, 3) : index332(6, 1, 0));
    }
  return image;
}

// 640 x 480: bands of blue from dark to light with a grey frame, so a missing FRAME picture is
// plainly a substitute.
IndexedImage defaultFrame() {
  IndexedImage image(640, 480);
  for (int y = 0; y < 480; ++y) image.fillRect(0, y, 639, y, index332(0, y * 4 / 480, 1 + y * 3 / 480 % 3));
  for (int i = 0; i < 4; ++i) {
    image.fillRect(i, i, 639 - i, i, index332(4, 4, 2));
    image.fillRect(i, 479 - i, 639 - i, 479 - i, index332(4, 4, 2));
    image.fillRect(i, i, i, 479 - i, index332(4, 4, 2));
    image.fillRect(639 - i, i, 639 - i, 479 - i, index332(4, 4, 2));
  }
  return image;
}

std::optional<IndexedImage> counterStrip(MonoFace& face, std::string& error) {
  const int count = static_cast<int>(kGlyphs.size());
  IndexedImage image(count * (kGlyphWidth + 1), kGlyphRows + 1);
  if (!face.setPixelSize(kGlyphPixels)) {
    error = "the font cannot be set to " + std::to_string(kGlyphPixels) + " pixels";
    return std::nullopt;
  }
  const int baseline = 1 + kGlyphRows - 4;
  for (int g = 0; g < count; ++g) {
    const int left = g * (kGlyphWidth + 1);
    image.set(left + kGlyphWidth, 0, kMarker);
    std::optional<MonoGlyph> glyph = face.render(kGlyphs[g]);
    if (!glyph) {
      error = "the font has no glyph for a counter character";
      return std::nullopt;
    }
    const int x0 = left + (kGlyphWidth - glyph->width) / 2;
    const int y0 = baseline - glyph->top;
    for (int y = 0; y < glyph->rows; ++y)
      for (int x = 0; x < glyph->width && x < kGlyphWidth; ++x)
        if (glyph->at(x, y) && y0 + y >= 1) image.set(x0 + x, y0 + y, index332(7, 6, 0));
  }
  return image;
}

}  // namespace

std::optional<std::vector<StudioFile>> makeDefaultPictures(MonoFace& face, std::string& error) {
  std::optional<IndexedImage> strip = counterStrip(face, error);
  if (!strip) return std::nullopt;
  const Palette palette = palette332();
  return std::vector<StudioFile>{
      {"sprites/default_.pcx", encodePcx(defaultSprite(), palette)},
      {"frames/default_.pcx", encodePcx(defaultFrame(), palette)},
      {"counters/default_.pcx", encodePcx(*strip, palette)},
  };
}

}  // namespace quarn::datagen
