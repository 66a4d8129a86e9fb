// Sprites of the 2D layers side by side in one process with the floor: a plain copy of the same
// pixels. Each frame draws 256 sprites of 64 x 64 on a 1024 x 768 surface from their run lists
// (16-bit and 32-bit), against copying each sprite's 64 rows of ready display pixels with
// memcpy. Both sides must leave the same surface, or the comparison is void and the program
// fails. Ratios matter, not times; the target is within 2x of the floor.
//
// Also reported, against the same floor: sprites with transparent corners (a disc: fewer
// pixels, more runs) and translucent sprites (a per-channel average for every pixel).
//
// Usage: sprite_layer_bench [rounds]   (default 5; each round times 100 frames of each side)

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "scene/pixel_canvas.h"
#include "scene/sprite_run_list.h"

namespace {

using namespace quarn;
using Clock = std::chrono::steady_clock;

constexpr int kSprites = 256;
constexpr int kSide = 64;
constexpr int kFrames = 100;
constexpr int kWidth = 1024, kHeight = 768;

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

struct Place {
  int x, y;
};

// The floor: each sprite's rows, already in display pixels, copied into place.
void plainCopy(PixelCanvas& canvas, const std::vector<uint8_t>& pixels, const std::vector<Place>& places) {
  const size_t row = static_cast<size_t>(kSide) * canvas.bytesPerPixel();
  for (const Place& p : places)
    for (int y = 0; y < kSide; ++y)
      std::memcpy(canvas.row(p.y + y) + static_cast<size_t>(p.x) * canvas.bytesPerPixel(),
                  pixels.data() + y * row, row);
}

double drawFrames(PixelCanvas& canvas, const std::vector<uint8_t>& runs, const std::vector<Place>& places,
                  const SpriteInk& ink) {
  const ClipRect screen{0, 0, kWidth - 1, kHeight - 1};
  Clock::time_point t0 = Clock::now();
  for (int f = 0; f < kFrames; ++f)
    for (const Place& p : places) drawRunList(canvas, runs, p.x, p.y, screen, ink);
  return seconds(Clock::now() - t0);
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  std::mt19937 rng(5);
  std::array<uint32_t, 256> palette{};
  for (uint32_t i = 1; i < 256; ++i) palette[i] = rng() & 0xFFFFFF;
  std::vector<uint8_t> solid(kSide * kSide), disc(kSide * kSide);
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) {
      uint8_t i = static_cast<uint8_t>(1 + rng() % 255);
      solid[y * kSide + x] = i;
      int dx = 2 * x - 63, dy = 2 * y - 63;
      disc[y * kSide + x] = dx * dx + dy * dy <= 64 * 64 ? i : 0;
    }
  std::vector<Place> places(kSprites);
  for (Place& p : places)
    p = {static_cast<int>(rng() % (kWidth - kSide)), static_cast<int>(rng() % (kHeight - kSide))};

  std::printf("%d sprites of %d x %d a frame on %d x %d, %d frames a round\n", kSprites, kSide, kSide, kWidth,
              kHeight, kFrames);
  bool allWithin = true;
  for (int32_t bits : {16, 32}) {
    PixelCanvas blank = makeCanvas(kWidth, kHeight, bits);
    auto solidRuns = encodeRunList(solid, kSide, kSide, palette, bits, blank.pitch);
    auto discRuns = encodeRunList(disc, kSide, kSide, palette, bits, blank.pitch);
    if (!solidRuns || !discRuns) return 1;
    // The floor's source: the same sprite's display pixels, row after row.
    const auto pixels = canvasPalette(palette, bits);
    std::vector<uint8_t> ready(static_cast<size_t>(kSide) * kSide * (bits / 8));
    for (int i = 0; i < kSide * kSide; ++i)
      std::memcpy(ready.data() + i * (bits / 8), &pixels[solid[i]], bits / 8);

    double floorBest = 1e9, solidBest = 1e9, discBest = 1e9, translucentBest = 1e9;
    for (int round = 0; round < rounds; ++round) {
      PixelCanvas a = blank, b = blank, c = blank, d = blank;
      Clock::time_point t0 = Clock::now();
      for (int f = 0; f < kFrames; ++f) plainCopy(b, ready, places);
      floorBest = std::min(floorBest, seconds(Clock::now() - t0));
      solidBest = std::min(solidBest, drawFrames(a, *solidRuns, places, {}));
      if (a.bytes != b.bytes) {
        std::fprintf(stderr, "%d-bit: the sprites and the floor left different surfaces\n", bits);
        return 1;
      }
      discBest = std::min(discBest, drawFrames(c, *discRuns, places, {}));
      SpriteInk translucent;
      translucent.translucent = true;
      translucentBest = std::min(translucentBest, drawFrames(d, *solidRuns, places, translucent));
    }
    const double perFrame = floorBest / kFrames * 1e3;
    const double ratio = solidBest / floorBest;
    allWithin = allWithin && ratio <= 2.0;
    std::printf(
        "%d-bit: floor %.3f ms a frame; opaque sprites %.2fx the floor (target within 2x), "
        "disc sprites %.2fx, translucent sprites %.2fx\n",
        bits, perFrame, ratio, discBest / floorBest, translucentBest / floorBest);
  }
  std::printf(allWithin ? "within the target\n" : "NOT within the target\n");
  return 0;
}
