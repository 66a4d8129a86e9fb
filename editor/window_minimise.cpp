#include "editor/window_minimise.h"

#include <SDL2/SDL.h>

#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "platform/platform_state.h"
#include "platform/window_input.h"

namespace quarn {
namespace {

// Window systems minimise asynchronously; one that has not done it by then will not.
constexpr Uint32 kMinimiseTakesMs = 500;

bool minimised(SDL_Window* window) {
  return (SDL_GetWindowFlags(window) & (SDL_WINDOW_MINIMIZED | SDL_WINDOW_HIDDEN)) != 0;
}

}  // namespace

void minimiseWindowAndWait(Engine& engine) {
  PlatformState& platform = *engine.platform;
  SDL_Window* window = platform.presenter.window();
  if (!window) return;
  SDL_MinimizeWindow(window);
  const Uint32 start = SDL_GetTicks();
  pumpWindowEvents(platform.input);
  while (!minimised(window) && SDL_GetTicks() - start < kMinimiseTakesMs) {
    SDL_Delay(10);
    pumpWindowEvents(platform.input);
  }
  while (minimised(window)) {
    if (!uiKeepWaiting(engine)) break;
    pumpWindowEvents(platform.input);
  }
  // The window's contents were not kept while it was away: show the screen again.
  uiPresent(engine);
}

}  // namespace quarn
