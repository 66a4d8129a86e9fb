/*
 * Shows a BMP full screen through the platform's frame presenter. A missing file or a failed SDL
 * load clears the presenter to black and logs why. A failed present is only logged.
 */
#include "platform/picture_display.h"

#include <SDL2/SDL.h>

#include <filesystem>

#include "core/engine.h"
#include "platform/platform_state.h"

namespace quarn {

void showFullScreenPicture(Engine& engine, const std::string& path) {
  FramePresenter& presenter = engine.platform->presenter;
  std::error_code ec;
  // The error_code overload turns a filesystem error into "not a regular file" rather than an
  // exception.
  if (!std::filesystem::is_regular_file(path, ec)) {
    engine.log.warn("No picture at " + path + "; the screen stays black");
    presenter.clear();
    return;
  }
  SDL_Surface* picture = SDL_LoadBMP(path.c_str());
  if (!picture) {
    engine.log.warn("The picture " + path + " cannot be shown: " + SDL_GetError());
    presenter.clear();
    return;
  }
  std::string error;
  if (!presenter.presentImage(picture, nullptr, error)) engine.log.warn(error);
  // The surface is freed whether or not presenting succeeded.
  SDL_FreeSurface(picture);
}

}  // namespace quarn
