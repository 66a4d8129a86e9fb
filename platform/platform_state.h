#pragma once
// Everything the platform layer keeps for the life of the process.

#include <SDL2/SDL_pixels.h>

#include <array>
#include <deque>
#include <memory>
#include <string>

#include "platform/automation_script.h"
#include "platform/dialogs.h"
#include "platform/engine_settings.h"
#include "platform/frame_presenter.h"
#include "platform/joysticks.h"
#include "platform/main_window.h"
#include "platform/mouse.h"
#include "platform/net/net_session.h"
#include "platform/net/session_state.h"
#include "platform/sound/sound_system.h"
#include "platform/window_input.h"

namespace quarn {

struct PlatformState {
  PlatformState(const AutomationSettings& automation, EngineLog& log) : dialogs(automation, log) {}

  std::unique_ptr<InstanceLock> instanceLock;
  MainWindow window;
  WindowInput input;
  MouseState mouse;
  Joysticks joysticks;
  Dialogs dialogs;
  FramePresenter presenter;
  SoundSystem sound;
  EngineSettings settings;  // config.ini as checked at start
  // The network session: what arrives (read by the world step and the brains) and, while
  // "netmode.ini" opened one, the connection itself.
  SessionState network;
  std::unique_ptr<NetSession> session;
  std::array<SDL_Color, 256> panelPalette{};
  std::array<SDL_Color, 256> uiPalette = defaultPalette();

  // The QUARN_SCRIPT input, when one was given.
  std::unique_ptr<ScriptPlayer> script;
  // Scripted answers for the text input and file selector boxes, taken in order.
  std::deque<std::string> scriptedTexts;
};

}  // namespace quarn
