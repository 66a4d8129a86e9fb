/*
 * Turns the platform's mouse, key queue and wheel into one UiEvent per round. UiInput keeps the
 * last buttons and mouse position, so clicks are reported only as button-down edges and moves only
 * as changes. next() polls until something happens, calling uiKeepWaiting between empty rounds;
 * that is where a pending leave request, script lines and automation decide whether the screen
 * goes on.
 */
#include "editor/ui_input.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <string>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "platform/keyboard.h"
#include "platform/leave_request.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

constexpr Uint32 kIdleSliceMs = 5;

}  // namespace

// Starting from the buttons already held keeps a press made before the screen opened from counting
// as a click, and zeroing the wheel drops earlier turns. With x_ and y_ at -1, the first poll
// reports a move.
UiInput::UiInput(Engine& engine) : engine_(engine) {
  pollMouse(engine_);
  buttons_ = engine_.platform->mouse.buttons;
  engine_.platform->input.wheel = 0;
}

bool UiInput::poll(UiEvent& event) {
  event = {};
  if (leaveRequested()) return false;
  PlatformState& platform = *engine_.platform;
  pollMouse(engine_);
  if (readKey(platform.input, engine_.strings.result)) {
    event.key = true;
    event.scanCode = platform.input.currentScanCode;
    std::string_view typed = engine_.strings.result.view();
    // Only the first byte of the typed text becomes the event's character.
    event.character = typed.empty() ? 0 : static_cast<uint8_t>(typed[0]);
  }
  const int32_t mods = modifierFlags(platform.input);
  event.shift = (mods & kModShift) != 0;
  event.ctrl = (mods & kModCtrl) != 0;
  event.alt = (mods & kModAlt) != 0;
  const FramePresenter& presenter = platform.presenter;
  event.x = platform.mouse.x * kUiWidth / std::max(1, presenter.backWidth());
  event.y = platform.mouse.y * kUiHeight / std::max(1, presenter.backHeight());
  event.moved = event.x != x_ || event.y != y_;
  x_ = event.x;
  y_ = event.y;
  const uint32_t buttons = platform.mouse.buttons;
  event.leftClick = (buttons & kMouseLeft) && !(buttons_ & kMouseLeft);
  event.rightClick = (buttons & kMouseRight) && !(buttons_ & kMouseRight);
  event.leftHeld = (buttons & kMouseLeft) != 0;
  buttons_ = buttons;
  if (platform.input.wheel != 0) {
    // Whole notches of 120 are reported; the remainder is dropped with the reset, so a turn below
    // 120 yields no wheel event.
    event.wheel = platform.input.wheel / 120;
    platform.input.wheel = 0;
  }
  return true;
}

bool UiInput::next(UiEvent& event) {
  if (!poll(event)) return false;
  if (event.any()) return true;
  for (;;) {
    if (!uiKeepWaiting(engine_)) return false;
    // A script line may have queued an answer rather than input: the caller looks again.
    if (engine_.platform->script && !engine_.run.inProgress) return true;
    if (!poll(event)) return false;
    if (event.any()) return true;
  }
}

bool takeScriptedText(Engine& engine, std::string& text) {
  PlatformState& platform = *engine.platform;
  if (!engine.automation.active() || platform.scriptedTexts.empty()) return false;
  text = platform.scriptedTexts.front();
  platform.scriptedTexts.pop_front();
  return true;
}

bool uiKeepWaiting(Engine& engine) {
  if (leaveRequested()) return false;
  // During a run the script's lines come due with the run's passes, never early.
  ScriptPlayer* script = engine.platform->script.get();
  // A delivered line means something may have changed, so the caller keeps waiting without
  // sleeping.
  if (script && !engine.run.inProgress && script->deliverNext(engine)) return true;
  if (engine.automation.active()) {
    engine.log.warn("Waiting for input that automation does not give; the screen closes");
    return false;
  }
  // Sleeps a short slice so an idle screen does not spin the CPU.
  SDL_Delay(kIdleSliceMs);
  return true;
}

}  // namespace quarn
