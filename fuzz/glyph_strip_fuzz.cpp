// Arbitrary bytes as a counter's glyph strip: first as a picture file (PCX, BMP ...) decoded
// and read as a strip, then as raw indices of a picture of the size the first bytes give. A
// strip is accepted only with exactly 13 glyphs of positive width lying inside the picture,
// and any counter value drawn from it stays on the canvas.
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "platform/picture_file.h"
#include "scene/counter_glyphs.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

void exercise(std::span<const uint8_t> indices, int32_t width, int32_t height,
              const std::array<uint32_t, 256>& palette, int32_t value, int32_t place) {
  using namespace quarn;
  std::optional<GlyphStrip> strip = readGlyphStrip(indices, width, height, palette, 16, 128);
  if (!strip) return;
  int32_t end = 0;
  for (int32_t g = 0; g < kGlyphCount; ++g) {
    check(strip->widths[g] > 0 && strip->starts[g] >= end);
    end = strip->starts[g] + strip->widths[g];
    check(end < width && indices[end] == kGlyphMarker);
  }
  PixelCanvas canvas = makeCanvas(64, height + 8, 16);
  drawCounter(canvas, *strip, value & 31, 2, value, place, place / 10, value & 1, value & 2);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  if (size < 8) return 0;
  const int32_t value = static_cast<int32_t>(data[0] | data[1] << 8 | data[2] << 16 | data[3] << 24);
  const int32_t place = static_cast<int32_t>(data[4] % 11 == 10 ? -1 : 1);
  int32_t p = place;
  for (int i = 0; i < data[4] % 11 && p > 0; ++i) p *= 10;
  std::string problem;
  std::optional<Picture> picture =
      decodePicture(std::string_view(reinterpret_cast<const char*>(data + 8), size - 8), &problem);
  if (picture && picture->indexed && picture->width <= 4096 && picture->height <= 256)
    exercise(picture->indices, picture->width, picture->height, picture->palette, value, p);
  const int32_t width = data[5] % 200 + 1, height = data[6] % 16 + 1;
  std::span<const uint8_t> rest(data + 8, size - 8);
  if (rest.size() >= static_cast<size_t>(width) * height) exercise(rest, width, height, {}, value, p);
  return 0;
}
