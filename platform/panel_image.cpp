/*
 * Loads the editor's panel skin picture into the panel-image arena and its colours into a caller's
 * palette array. The whole file is read through the engine's file reader, limited to the
 * FileBuffer arena's capacity, and SDL_image decodes it from memory. The result must be 8-bit with
 * a palette and exactly kPanelImageWidth wide. Each failure logs a warning and returns false
 * before the arena or `palette` is touched.
 */
#include "platform/panel_image.h"

#include <SDL2/SDL_image.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/file_bytes.h"

namespace quarn {

bool loadPanelImage(EngineMemory& memory, std::array<SDL_Color, 256>& palette, const std::string& path,
                    EngineLog& log) {
  // Read through the engine's file reader, which refuses folders and pipes instead of blocking
  // or failing part-way inside the image library.
  std::string bytes;
  if (readFileBytes(path, arenaCapacity(Arena::FileBuffer), bytes) != FileRead::Ok) {
    log.warn("Panel image " + path + " is missing or cannot be read; skipped");
    return false;
  }
  // Passing 1 makes IMG_Load_RW close the memory stream itself, and the unique_ptr frees the
  // surface on every return below.
  std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> picture(
      IMG_Load_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1), SDL_FreeSurface);
  if (!picture) {
    log.warn("Panel image " + path + " could not be read (" + IMG_GetError() + "); skipped");
    return false;
  }
  const SDL_PixelFormat* format = picture->format;
  if (format->BitsPerPixel != 8 || !format->palette || picture->w != kPanelImageWidth) {
    log.warn("Panel image " + path + " is not an 8-bit picture 128 pixels wide; skipped");
    return false;
  }
  // The row count is clamped to what the arena holds; a 16384-byte arena, for example, takes 128
  // rows, and anything taller is cut at the bottom.
  int rows = std::min(picture->h, static_cast<int>(arenaCapacity(Arena::PanelImage)) / kPanelImageWidth);
  uint8_t* dst = memory.base(Arena::PanelImage);
  SDL_LockSurface(picture.get());
  // Rows are copied one at a time because the surface's pitch can exceed 128 bytes of padding-free
  // width.
  for (int y = 0; y < rows; ++y)
    std::memcpy(dst + y * kPanelImageWidth, static_cast<uint8_t*>(picture->pixels) + y * picture->pitch,
                kPanelImageWidth);
  SDL_UnlockSurface(picture.get());
  // Zeroing first leaves entries past the picture's ncolors black instead of keeping colours from
  // an earlier load.
  palette = {};
  for (int i = 0; i < std::min(256, format->palette->ncolors); ++i) palette[i] = format->palette->colors[i];
  return true;
}

}  // namespace quarn
