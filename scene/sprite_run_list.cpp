/*
 * Turns a palette-indexed picture into a list of runs of non-transparent pixels, then draws or
 * hit-tests that list. encodeRunList converts the palette with canvasPalette. For each run it
 * writes four words (a byte offset, the length, the column and the row) and the run's pixels at
 * the canvas depth, then an end word. drawRunList walks the list, clips each run to a rectangle
 * and to the canvas, and copies, fills or blends it with writeRun. runListCovers walks it the same
 * way to test one point. Both stop early on a list that ends short.
 */
#include "scene/sprite_run_list.h"

#include <algorithm>
#include <cstring>

namespace quarn {

namespace {

void putWord(std::vector<uint8_t>& out, int32_t v) {
  uint8_t b[4];
  std::memcpy(b, &v, 4);
  out.insert(out.end(), b, b + 4);
}

int32_t wordAt(const uint8_t* p) {
  int32_t v;
  std::memcpy(&v, p, 4);
  return v;
}

// The per-channel average of `bytes` bytes of packed pixels into dst, eight bytes at a time:
// `mask` clears the lowest bit of every channel, so halving never carries a bit from one
// channel (or pixel) into the next.
void averageInto(uint8_t* dst, const uint8_t* src, size_t bytes, uint64_t mask) {
  // Per channel, (a & b) + ((a ^ b) >> 1) is the rounded-down average: the bytes 3 and 6 give 2 +
  // 2 = 4.
  size_t i = 0;
  for (; i + 8 <= bytes; i += 8) {
    uint64_t a, b;
    std::memcpy(&a, src + i, 8);
    std::memcpy(&b, dst + i, 8);
    uint64_t m = (a & b) + (((a ^ b) & mask) >> 1);
    std::memcpy(dst + i, &m, 8);
  }
  // Both pixel sizes make byte counts even, so the two-byte tail loop leaves nothing over.
  for (; i + 2 <= bytes; i += 2) {
    uint16_t a, b;
    std::memcpy(&a, src + i, 2);
    std::memcpy(&b, dst + i, 2);
    uint16_t m = static_cast<uint16_t>((a & b) + (((a ^ b) & static_cast<uint16_t>(mask)) >> 1));
    std::memcpy(dst + i, &m, 2);
  }
}

template <typename Pixel>
void writeRun(Pixel* dst, const uint8_t* src, int32_t n, const SpriteInk& ink) {
  if (ink.solid) {
    // Solid ink fills the run with one colour and ignores the source pixels; translucent ink
    // averages the source with what is on the canvas.
    std::fill(dst, dst + n, static_cast<Pixel>(ink.solidPixel));
  } else if (!ink.translucent) {
    std::memcpy(dst, src, static_cast<size_t>(n) * sizeof(Pixel));
  } else {
    // RGB565 channels end at bits 0, 5 and 11; RGBA8 channels at every eighth bit.
    constexpr uint64_t kMask = sizeof(Pixel) == 2 ? 0xF7DEF7DEF7DEF7DEull : 0xFEFEFEFEFEFEFEFEull;
    averageInto(reinterpret_cast<uint8_t*>(dst), src, static_cast<size_t>(n) * sizeof(Pixel), kMask);
  }
}

}  // namespace

std::array<uint32_t, 256> canvasPalette(const std::array<uint32_t, 256>& palette, int32_t bits) {
  std::array<uint32_t, 256> out{};
  for (size_t i = 0; i < out.size(); ++i) {
    // Every colour passes through RGB565 first, even for a 32-bit canvas.
    uint16_t p = toRgb565(palette[i]);
    // 32-bit surfaces take the 16-bit colour widened, so a sprite looks the same in both.
    out[i] = bits == 32 ? toRgbaWord(widenRgb565(p)) : p;
  }
  return out;
}

std::optional<std::vector<uint8_t>> encodeRunList(std::span<const uint8_t> indices, int32_t width,
                                                  int32_t height, const std::array<uint32_t, 256>& palette,
                                                  int32_t bits, int32_t pitch, std::string* problem) {
  auto fail = [problem](std::string why) -> std::optional<std::vector<uint8_t>> {
    if (problem) *problem = std::move(why);
    return std::nullopt;
  };
  if (width <= 0 || height <= 0) return fail("the picture is empty");
  if (width > kMaxSpriteSide || height > kMaxSpriteSide)
    return fail("the picture is " + std::to_string(width) + " x " + std::to_string(height) +
                " pixels, more than " + std::to_string(kMaxSpriteSide) + " on a side");
  if (indices.size() < static_cast<size_t>(width) * height) return fail("the picture's pixels are missing");
  const int32_t bpp = bits == 32 ? 4 : 2;
  const std::array<uint32_t, 256> pixels = canvasPalette(palette, bits);
  std::vector<uint8_t> out;
  for (int32_t row = 0; row < height; ++row) {
    const uint8_t* line = indices.data() + static_cast<size_t>(row) * width;
    for (int32_t col = 0; col < width;) {
      // Index 0 is transparent and never stored, so a row 0 5 5 0 7 gives two runs: columns 1 and
      // 2, then column 4.
      if (line[col] == 0) {
        ++col;
        continue;
      }
      int32_t end = col;
      while (end < width && line[end] != 0) ++end;
      int32_t n = end - col;
      // The byte offset is computed in 64 bits before being narrowed to a word.
      putWord(out, static_cast<int32_t>(static_cast<int64_t>(row) * pitch + static_cast<int64_t>(col) * bpp));
      putWord(out, n);
      putWord(out, col);
      putWord(out, row);
      for (int32_t i = col; i < end; ++i) {
        uint32_t p = pixels[line[i]];
        // Each pixel is the first bpp bytes of its palette word as it sits in memory.
        out.insert(out.end(), reinterpret_cast<const uint8_t*>(&p),
                   reinterpret_cast<const uint8_t*>(&p) + bpp);
      }
      col = end;
    }
  }
  putWord(out, kRunListEnd);
  return out;
}

int64_t drawRunList(PixelCanvas& canvas, std::span<const uint8_t> runs, int32_t x, int32_t y, ClipRect clip,
                    const SpriteInk& ink) {
  // The clip rectangle is cut to the canvas, so no pixel lands outside it.
  const int64_t cx1 = std::max<int64_t>(clip.x1, 0), cy1 = std::max<int64_t>(clip.y1, 0);
  const int64_t cx2 = std::min<int64_t>(clip.x2, canvas.width - 1);
  const int64_t cy2 = std::min<int64_t>(clip.y2, canvas.height - 1);
  // A clip lying entirely off the canvas draws nothing.
  if (cx1 > cx2 || cy1 > cy2) return 0;
  const int32_t bpp = canvas.bytesPerPixel();
  const uint8_t* p = runs.data();
  const uint8_t* end = p + runs.size();
  int64_t written = 0;
  while (end - p >= 4) {
    if (wordAt(p) == kRunListEnd) break;
    if (end - p < kRunHeaderBytes) break;
    const int32_t n = wordAt(p + 4), col = wordAt(p + 8), row = wordAt(p + 12);
    p += kRunHeaderBytes;
    // A negative length, or pixel data shorter than the run, stops the walk, keeping the count
    // written so far.
    if (n < 0 || (end - p) / bpp < n) break;
    const uint8_t* src = p;
    p += static_cast<size_t>(n) * bpp;
    const int64_t sy = static_cast<int64_t>(y) + row;
    // Runs on rows outside the clip are skipped after their pixels are stepped over. The stored
    // byte offset is never read here; the place comes from the column and row.
    if (sy < cy1 || sy > cy2) continue;
    int64_t sx = static_cast<int64_t>(x) + col;
    int64_t first = std::max<int64_t>(sx, cx1);
    int64_t last = std::min<int64_t>(sx + n - 1, cx2);
    if (first > last) continue;
    const uint8_t* from = src + (first - sx) * bpp;
    int32_t count = static_cast<int32_t>(last - first + 1);
    uint8_t* dst = canvas.row(static_cast<int32_t>(sy)) + first * bpp;
    if (bpp == 2)
      writeRun(reinterpret_cast<uint16_t*>(dst), from, count, ink);
    else
      writeRun(reinterpret_cast<uint32_t*>(dst), from, count, ink);
    written += count;
  }
  return written;
}

bool runListCovers(std::span<const uint8_t> runs, int32_t bits, int32_t x, int32_t y, ClipRect clip,
                   int32_t px, int32_t py) {
  // The clip is not cut to the canvas here. The bits value must match the depth the list was
  // encoded with, or the pixel steps will not line up.
  if (px < clip.x1 || px > clip.x2 || py < clip.y1 || py > clip.y2) return false;
  const int32_t bpp = bits == 32 ? 4 : 2;
  const int64_t row = static_cast<int64_t>(py) - y, col = static_cast<int64_t>(px) - x;
  const uint8_t* p = runs.data();
  const uint8_t* end = p + runs.size();
  while (end - p >= kRunHeaderBytes && wordAt(p) != kRunListEnd) {
    const int32_t n = wordAt(p + 4), c = wordAt(p + 8), r = wordAt(p + 12);
    p += kRunHeaderBytes;
    if (n < 0 || (end - p) / bpp < n) return false;
    p += static_cast<size_t>(n) * bpp;
    if (r == row && col >= c && col < static_cast<int64_t>(c) + n) return true;
  }
  return false;
}

}  // namespace quarn
