#include "platform/panel_image.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quarn {

bool loadPanelImage(EngineMemory& memory, std::array<SDL_Color, 256>& palette, const std::string& path,
                    EngineLog& log) {
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> picture(IMG_Load(path.c_str()), SDL_FreeSurface);
  if (!picture) {
    log.warn("Panel image " + path + " could not be read (" + IMG_GetError() + "); skipped");
    return false;
  }
  const SDL_PixelFormat* format = picture->format;
  if (format->BitsPerPixel != 8 || !format->palette || picture->w != kPanelImageWidth) {
    log.warn("Panel image " + path + " is not an 8-bit picture 128 pixels wide; skipped");
    return false;
  }
  int rows = std::min(picture->h, static_cast<int>(arenaCapacity(Arena::PanelImage)) / kPanelImageWidth);
  uint8_t* dst = memory.base(Arena::PanelImage);
  SDL_LockSurface(picture.get());
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst + y * kPanelImageWidth, static_cast<uint8_t*>(picture->pixels) + y * picture->pitch,
                kPanelImageWidth);
  SDL_UnlockSurface(picture.get());
  palette = {};
  for (int i = 0; i < std::min(256, format->palette->ncolors); ++i) palette[i] = format->palette->colors[i];
  return true;
}

}  // namespace quarn
