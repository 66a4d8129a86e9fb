#pragma once
// A picture shown over the whole display (loading and load-complete pictures).

#include <SDL2/SDL_pixels.h>

#include <array>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

// A picture as the display shows it: 640 x 480 palette indices and the palette. The palette
// is the file's own colour table where it has one (8 bits or fewer a pixel), the rest of it,
// and every picture with more bits a pixel, the default of 3 bits red, 3 green and 2 blue.
struct ShownPicture {
  std::vector<uint8_t> pixels;
  std::array<SDL_Color, 256> palette{};
};
// False when the file cannot be read as a picture.
bool loadShownPicture(const std::string& path, ShownPicture& picture);

// Shows the picture stretched over the whole display; a file that does not exist or cannot be
// read clears the display instead.
void showPicture(Engine& engine, const std::string& path);

}  // namespace quarn
