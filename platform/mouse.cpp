/*
 * Reads the mouse for the engine and moves the system cursor, converting between window pixels and
 * back-surface pixels through the presenter's current rectangle and back size.
 */
#include "platform/mouse.h"

#include <SDL2/SDL.h>

#include "core/engine.h"
#include "platform/platform_state.h"

namespace quarn {

void pollMouse(Engine& engine) {
  PlatformState& platform = *engine.platform;
  pumpWindowEvents(platform.input);
  const FramePresenter& presenter = platform.presenter;
  // The position is converted only after a move, so a still mouse keeps its last back-surface
  // position, while the buttons are copied on every poll.
  if (platform.input.mouseMoved) {
    Point p = windowToBack({platform.input.windowMouseX, platform.input.windowMouseY},
                           presenter.currentRect(), presenter.backWidth(), presenter.backHeight());
    platform.mouse.x = p.x;
    platform.mouse.y = p.y;
  }
  platform.mouse.buttons = platform.input.mouseButtons;
  ++engine.random.pollCounter;
}

void setCursor(Engine& engine, int32_t x, int32_t y) {
  const FramePresenter& presenter = engine.platform->presenter;
  SDL_Window* window = presenter.window();
  // Without a window there is nowhere to warp to, so nothing happens.
  if (!window) return;
  Point p = backToWindow({x, y}, presenter.currentRect(), presenter.backWidth(), presenter.backHeight());
  SDL_WarpMouseInWindow(window, p.x, p.y);
}

}  // namespace quarn
