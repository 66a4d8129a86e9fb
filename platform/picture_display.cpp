#include "platform/picture_display.h"

#include <SDL2/SDL.h>

#include "core/engine.h"
#include "platform/platform_state.h"

namespace quarn {

void showPicture(Engine& engine, const std::string& path) {
  FramePresenter& presenter = engine.platform->presenter;
  SDL_Surface* picture = path.empty() ? nullptr : SDL_LoadBMP(path.c_str());
  if (!picture) {
    engine.log.warn("No picture to show from " + path + ": " + SDL_GetError());
    presenter.clear();
    return;
  }
  std::string error;
  if (!presenter.presentImage(picture, nullptr, error)) engine.log.warn(error);
  SDL_FreeSurface(picture);
}

}  // namespace quarn
