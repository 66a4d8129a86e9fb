#pragma once
// Halftone stretching of a picture onto the 8-bit display: every display pixel takes the
// average colour of the part of the picture it covers (each source pixel weighted by how much
// of it lies inside), then the palette entry nearest to that colour. Shrinking keeps thin
// lines and fine detail as blended colours instead of dropping rows and columns, and
// enlarging blends the edges between source pixels.

#include <SDL2/SDL_pixels.h>

#include <array>
#include <cstdint>
#include <vector>

namespace quarn {

// `rgb` holds width x height pixels of 3 bytes (red, green, blue), rows packed. The result is
// outWidth x outHeight palette indices.
std::vector<uint8_t> halftoneStretch(const std::vector<uint8_t>& rgb, int32_t width, int32_t height,
                                     int32_t outWidth, int32_t outHeight,
                                     const std::array<SDL_Color, 256>& palette);

}  // namespace quarn
