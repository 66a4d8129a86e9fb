/*
 * Scales an RGB picture to a palette-indexed image in two passes. For each output pixel along an
 * axis, areaTaps gives the source pixels it overlaps and the share of each. The first pass resizes
 * every source row to the output width in a float buffer. The second pass combines those rows
 * vertically, rounds each colour and maps it to the nearest palette entry. Too few input bytes or
 * a non-positive source size give an all-zero image of the requested size.
 */
#include "editor/halftone_stretch.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace quarn {
namespace {

struct Tap {
  int32_t source;
  float weight;
};

// For each of `out` pixels along an axis: the source pixels it covers and the share of each,
// the shares adding up to 1.
std::vector<std::vector<Tap>> areaTaps(int32_t in, int32_t out) {
  std::vector<std::vector<Tap>> taps(static_cast<size_t>(out));
  // Each output pixel spans scale source pixels. For 3 in and 2 out, scale is 1.5, so output 1
  // covers 1.5..3 and takes half of pixel 1 and all of pixel 2, with weights 0.5/1.5 and 1/1.5.
  const double scale = static_cast<double>(in) / out;
  for (int32_t d = 0; d < out; ++d) {
    const double from = d * scale, to = (d + 1) * scale;
    auto& list = taps[static_cast<size_t>(d)];
    // The s < in bound keeps rounding in to from reaching past the last source pixel.
    for (auto s = static_cast<int32_t>(std::floor(from)); s < in && s < to; ++s) {
      const double covered = std::min<double>(s + 1, to) - std::max<double>(s, from);
      // Slivers left by floating-point error are dropped.
      if (covered > 1e-9) list.push_back({s, static_cast<float>(covered / scale)});
    }
  }
  return taps;
}

}  // namespace

std::vector<uint8_t> halftoneStretch(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                     int32_t outWidth, int32_t outHeight,
                                     const std::array<SDL_Color, 256>& palette) {
  std::vector<uint8_t> out(static_cast<size_t>(outWidth) * static_cast<size_t>(outHeight), 0);
  if (width <= 0 || height <= 0 || outWidth <= 0 || outHeight <= 0 ||
      rgb.size() < static_cast<size_t>(width) * static_cast<size_t>(height) * 3)
    return out;
  const auto across = areaTaps(width, outWidth);
  const auto down = areaTaps(height, outHeight);

  // Across first: every source row at the display's width.
  std::vector<float> rows(static_cast<size_t>(height) * static_cast<size_t>(outWidth) * 3, 0.0f);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(width) * 3;
    float* dst = rows.data() + static_cast<size_t>(y) * static_cast<size_t>(outWidth) * 3;
    for (int32_t x = 0; x < outWidth; ++x)
      for (const Tap& t : across[static_cast<size_t>(x)])
        for (int c = 0; c < 3; ++c) dst[x * 3 + c] += t.weight * src[t.source * 3 + c];
  }

  // Nearest palette entry by squared distance, remembered per colour: pictures repeat colours.
  std::unordered_map<uint32_t, uint8_t> nearest;
  auto nearestIndex = [&](int r, int g, int b) {
    // The rounded colour is packed as 0xRRGGBB for the cache key.
    const uint32_t key =
        static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
    auto found = nearest.find(key);
    if (found != nearest.end()) return found->second;
    // The strict less-than keeps the lowest index among equally near entries.
    int best = 0, bestDistance = 0x7FFFFFFF;
    for (int i = 0; i < 256; ++i) {
      const SDL_Color& p = palette[static_cast<size_t>(i)];
      const int dr = r - p.r, dg = g - p.g, db = b - p.b;
      const int distance = dr * dr + dg * dg + db * db;
      if (distance < bestDistance) {
        bestDistance = distance;
        best = i;
      }
    }
    nearest.emplace(key, static_cast<uint8_t>(best));
    return static_cast<uint8_t>(best);
  };

  std::vector<float> line(static_cast<size_t>(outWidth) * 3);
  for (int32_t y = 0; y < outHeight; ++y) {
    std::fill(line.begin(), line.end(), 0.0f);
    // The vertical taps weight the resized rows just as the horizontal taps weighted pixels.
    for (const Tap& t : down[static_cast<size_t>(y)]) {
      const float* src = rows.data() + static_cast<size_t>(t.source) * static_cast<size_t>(outWidth) * 3;
      for (size_t i = 0; i < line.size(); ++i) line[i] += t.weight * src[i];
    }
    uint8_t* dst = out.data() + static_cast<size_t>(y) * static_cast<size_t>(outWidth);
    for (int32_t x = 0; x < outWidth; ++x) {
      auto channel = [&](int c) {
        // Rounds each summed channel and clamps it to 0..255 before the palette lookup.
        return std::clamp(static_cast<int>(std::lround(line[x * 3 + c])), 0, 255);
      };
      dst[x] = nearestIndex(channel(0), channel(1), channel(2));
    }
  }
  return out;
}

}  // namespace quarn
