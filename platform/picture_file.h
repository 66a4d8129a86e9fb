#pragma once
// Reading a picture file (PCX, BMP, PPM, PNG or GIF, through SDL2_image) into memory the
// engine owns. 8-bit pictures keep their palette indices and palette, because sprites, frames,
// counters and ground maps are drawn and compared by index; every other depth becomes 32-bit
// 0xAARRGGBB pixels.
//
// The file goes through the engine's own whole-file reader (no folders, pipes or oversized
// files reach the image library), and the decoded size is capped, so a hostile header cannot
// make us allocate gigabytes. Nothing here throws: a failed read answers nullopt and says why.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// One palette entry as 0x00RRGGBB.
using PaletteColour = uint32_t;

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  // True for an 8-bit picture: `indices` (width x height, rows top to bottom) and `palette`
  // are set. False: `argb` (width x height) is set.
  bool indexed = false;
  std::vector<uint8_t> indices;
  std::array<PaletteColour, 256> palette{};
  std::vector<uint32_t> argb;

  // The pixel at (x, y) as 0xAARRGGBB whatever the depth (indexed pixels are opaque).
  uint32_t argbAt(int32_t x, int32_t y) const;
};

// Files above this size are refused before decoding.
inline constexpr size_t kMaxPictureFileBytes = 64u << 20;
// Pictures with more pixels than this (8192 x 8192) are refused from their header, before decoding.
inline constexpr int64_t kMaxPicturePixels = int64_t{8192} * 8192;

// The picture in a file (found case-insensitively), or nullopt with the reason in *problem.
std::optional<Picture> readPicture(std::string_view path, std::string* problem = nullptr);
// The same from bytes already in memory (fuzzing, packed game data).
std::optional<Picture> decodePicture(std::string_view bytes, std::string* problem = nullptr);

}  // namespace quarn
