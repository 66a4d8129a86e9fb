// Arbitrary bytes as a sprite picture (size, depth and indices) encoded into a run list, then
// drawn anywhere with any clip rectangle, opaque and translucent; and the same bytes drawn as
// a hostile run list. Encoding must keep every opaque pixel once and nothing else; drawing
// must write only inside the clip rectangle cut to the canvas, and never read past the list
// (AddressSanitizer watches the reads, a guard row the writes).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>

#include "scene/pixel_canvas.h"
#include "scene/sprite_run_list.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

int32_t wordAt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  if (size < 12) return 0;
  const int32_t width = data[0] % 40 + (data[1] & 1 ? 0 : -1);  // sometimes empty
  const int32_t height = data[2] % 40;
  const int32_t bits = data[3] & 1 ? 32 : 16;
  const int32_t x = static_cast<int8_t>(data[4]) * 2, y = static_cast<int8_t>(data[5]);
  ClipRect clip{static_cast<int8_t>(data[6]), static_cast<int8_t>(data[7]), static_cast<int8_t>(data[8]) + 40,
                static_cast<int8_t>(data[9]) + 40};
  SpriteInk ink;
  ink.translucent = data[10] & 1;
  std::span<const uint8_t> rest(data + 12, size - 12);

  std::array<uint32_t, 256> palette{};
  for (uint32_t i = 0; i < 256; ++i) palette[i] = i * 0x010101u | 0x010000u;  // no colour is black
  PixelCanvas canvas = makeCanvas(64, 48, bits);

  std::optional<std::vector<uint8_t>> runs = encodeRunList(rest, width, height, palette, bits, canvas.pitch);
  const bool fits = width > 0 && height > 0 && rest.size() >= static_cast<size_t>(width) * height;
  check(runs.has_value() == fits);
  if (runs) {
    // The runs hold each opaque pixel once, in order, and end with the end word.
    const int32_t bpp = bits / 8;
    size_t opaque = std::count_if(rest.begin(), rest.begin() + static_cast<size_t>(width) * height,
                                  [](uint8_t i) { return i != 0; });
    size_t seen = 0;
    const uint8_t* p = runs->data();
    const uint8_t* end = p + runs->size();
    while (wordAt(p) != kRunListEnd) {
      int32_t n = wordAt(p + 4), col = wordAt(p + 8), row = wordAt(p + 12);
      check(n > 0 && col >= 0 && col + n <= width && row >= 0 && row < height);
      check(wordAt(p) == row * canvas.pitch + col * bpp);
      for (int32_t i = 0; i < n; ++i) check(rest[static_cast<size_t>(row) * width + col + i] != 0);
      seen += n;
      p += kRunHeaderBytes + static_cast<size_t>(n) * bpp;
      check(end - p >= 4);
    }
    check(p + 4 == end && seen == opaque);
    int64_t written = drawRunList(canvas, *runs, x, y, clip, ink);
    check(written <= static_cast<int64_t>(opaque));
  }
  // Only pixels inside the clip rectangle (cut to the canvas) may have changed.
  PixelCanvas hostile = makeCanvas(64, 48, bits);
  drawRunList(hostile, rest, x, y, clip, ink);
  const int32_t bpp = bits / 8;
  for (PixelCanvas* c : {&canvas, &hostile}) {
    const PixelCanvas blank = makeCanvas(64, 48, bits);
    for (int32_t yy = 0; yy < c->height; ++yy)
      for (int32_t xx = 0; xx < c->width; ++xx) {
        bool inside = xx >= clip.x1 && xx <= clip.x2 && yy >= clip.y1 && yy <= clip.y2;
        if (!inside) check(std::memcmp(c->row(yy) + xx * bpp, blank.row(yy) + xx * bpp, bpp) == 0);
      }
  }
  return 0;
}
