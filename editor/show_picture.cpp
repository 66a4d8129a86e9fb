#include "editor/show_picture.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "platform/platform_state.h"

namespace quarn {

bool loadShownPicture(const std::string& path, ShownPicture& picture) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  picture.palette = defaultPalette();
  picture.pixels.assign(static_cast<size_t>(kUiWidth) * kUiHeight, 0);
  SDL_Surface* source = nullptr;
  // Pictures of fewer bits a pixel arrive as 8-bit ones; their indices are used as they are.
  const bool indexed = loaded->format->BitsPerPixel == 8 && loaded->format->palette != nullptr;
  if (indexed) {
    const SDL_Palette* p = loaded->format->palette;
    for (int i = 0; i < std::min(p->ncolors, 256); ++i)
      picture.palette[static_cast<size_t>(i)] = p->colors[i];
    source = SDL_DuplicateSurface(loaded);
  } else {
    source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  }
  const int w = loaded->w, h = loaded->h;
  SDL_FreeSurface(loaded);
  if (!source || w <= 0 || h <= 0) {
    if (source) SDL_FreeSurface(source);
    return false;
  }
  const auto* src = static_cast<const uint8_t*>(source->pixels);
  for (int32_t y = 0; y < kUiHeight; ++y) {
    const int32_t sy = static_cast<int32_t>(static_cast<int64_t>(y) * h / kUiHeight);
    for (int32_t x = 0; x < kUiWidth; ++x) {
      const int32_t sx = static_cast<int32_t>(static_cast<int64_t>(x) * w / kUiWidth);
      uint8_t index;
      if (indexed) {
        index = src[sy * source->pitch + sx];
      } else {
        const uint8_t* p = src + sy * source->pitch + sx * 3;
        index = static_cast<uint8_t>((p[0] * 7 / 255) << 5 | (p[1] * 7 / 255) << 2 | (p[2] * 3 / 255));
      }
      picture.pixels[static_cast<size_t>(y * kUiWidth + x)] = index;
    }
  }
  SDL_FreeSurface(source);
  return true;
}

void showPicture(Engine& engine, const std::string& path) {
  PlatformState& platform = *engine.platform;
  ShownPicture picture;
  if (!loadShownPicture(path, picture)) {
    platform.presenter.clear();
    return;
  }
  std::string error;
  if (!platform.presenter.present(picture.pixels.data(), picture.palette, error)) engine.log.warn(error);
}

}  // namespace quarn
