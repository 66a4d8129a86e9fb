#pragma once
// Everything the platform layer keeps for the life of the process.

#include <SDL2/SDL_pixels.h>

#include <array>
#include <memory>

#include "platform/dialogs.h"
#include "platform/main_window.h"
#include "platform/window_input.h"

namespace quarn {

struct PlatformState {
  PlatformState(const AutomationSettings& automation, EngineLog& log) : dialogs(automation, log) {}

  std::unique_ptr<InstanceLock> instanceLock;
  MainWindow window;
  WindowInput input;
  Dialogs dialogs;
  std::array<SDL_Color, 256> panelPalette{};
};

}  // namespace quarn
