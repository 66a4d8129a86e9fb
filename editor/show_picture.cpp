/*
 * Loads any image SDL_image can read, turns it into display-sized palette indices with
 * halftoneStretch, and hands those to the presenter. loadShownPicture does the conversion;
 * showPicture presents the result, or clears the display when loading fails.
 */
#include "editor/show_picture.h"

#include <SDL2/SDL_image.h>

#include <algorithm>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/halftone_stretch.h"
#include "platform/platform_state.h"

namespace quarn {

bool loadShownPicture(const std::string& path, ShownPicture& picture) {
  SDL_Surface* loaded = IMG_Load(path.c_str());
  if (!loaded) return false;
  // picture is overwritten from here on, so after a later failure it holds the default palette and
  // zeroed pixels, not its earlier contents.
  picture.palette = defaultPalette();
  picture.pixels.assign(static_cast<size_t>(kUiWidth) * kUiHeight, 0);
  // Pictures of fewer bits a pixel arrive as 8-bit ones with their colour table.
  const bool indexed = loaded->format->BitsPerPixel == 8 && loaded->format->palette != nullptr;
  if (indexed) {
    const SDL_Palette* p = loaded->format->palette;
    for (int i = 0; i < std::min(p->ncolors, 256); ++i)
      picture.palette[static_cast<size_t>(i)] = p->colors[i];
  }
  // Every source format is brought to 3 bytes a pixel so a single stretch handles them all; the
  // size is read before the loaded surface is freed.
  SDL_Surface* source = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  const int w = loaded->w, h = loaded->h;
  SDL_FreeSurface(loaded);
  if (!source || w <= 0 || h <= 0) {
    if (source) SDL_FreeSurface(source);
    return false;
  }
  std::vector<uint8_t> rgb(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  const auto* src = static_cast<const uint8_t*>(source->pixels);
  // Rows are copied without the padding in the surface pitch, so rgb is packed at w * 3 bytes a
  // row, as halftoneStretch takes it.
  for (int y = 0; y < h; ++y)
    std::copy_n(
        src + static_cast<size_t>(y) * static_cast<size_t>(source->pitch), static_cast<size_t>(w) * 3,
        rgb.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * static_cast<size_t>(w) * 3));
  picture.pixels = halftoneStretch(rgb, w, h, kUiWidth, kUiHeight, picture.palette);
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
