#pragma once
// The editor's 256 colours, in which every fixed colour index of the editor screens and of the
// skin is given: 0 black, 1 a near-black, 2 to 253 a cube of 7 reds by 6 greens by 6 blues
// (index 2 + r * 36 + g * 6 + b), 254 a near-white and 255 white. The collision channel
// colours pick their index from the same cube, so one palette keeps every screen right.

#include <array>
#include <cstddef>
#include <cstdint>

namespace quarn {

struct UiRgb {
  uint8_t r = 0;
  uint8_t g = 0;
  uint8_t b = 0;
};

inline constexpr int kUiRedLevels = 7;
inline constexpr int kUiGreenLevels = 6;
inline constexpr int kUiBlueLevels = 6;
inline constexpr int kUiCubeFirst = 2;

constexpr UiRgb uiPaletteColour(int index) {
  if (index <= 0) return {0, 0, 0};
  if (index == 1) return {16, 16, 16};
  if (index == 254) return {240, 240, 240};
  if (index >= 255) return {255, 255, 255};
  int i = index - kUiCubeFirst;
  int r = i / 36, g = i / 6 % 6, b = i % 6;
  return {static_cast<uint8_t>(r * 255 / (kUiRedLevels - 1)),
          static_cast<uint8_t>(g * 255 / (kUiGreenLevels - 1)),
          static_cast<uint8_t>(b * 255 / (kUiBlueLevels - 1))};
}

constexpr std::array<UiRgb, 256> uiPalette() {
  std::array<UiRgb, 256> palette{};
  for (int i = 0; i < 256; ++i) palette[static_cast<size_t>(i)] = uiPaletteColour(i);
  return palette;
}

// The palette entry nearest to a colour (squared distance; the lowest index wins a tie).
constexpr uint8_t nearestUiColour(int r, int g, int b) {
  int best = 0;
  long bestDistance = -1;
  for (int i = 0; i < 256; ++i) {
    UiRgb c = uiPaletteColour(i);
    long dr = c.r - r, dg = c.g - g, db = c.b - b;
    long d = dr * dr + dg * dg + db * db;
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<uint8_t>(best);
}

}  // namespace quarn
