#include "platform/input_waits.h"

#include <SDL2/SDL.h>

#include "core/engine.h"
#include "platform/keyboard.h"
#include "platform/leave_request.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

enum class Waiting { ForRelease, ForInput };

// One more round of a wait that the input so far cannot end; false when the wait should end.
bool keepWaiting(Engine& engine, Waiting what) {
  // A program asked to leave waits for nobody.
  if (leaveRequested()) return false;
  PlatformState& platform = *engine.platform;
  if (ScriptPlayer* script = platform.script.get()) {
    if (script->deliverNext(engine)) return true;
    if (what == Waiting::ForRelease && script->holdsInput()) {
      script->releaseHeld(engine);
      return true;
    }
  }
  if (what == Waiting::ForInput && engine.automation.active()) {
    engine.log.warn("Waiting for input that automation does not give; the wait ends");
    return false;
  }
  SDL_Delay(1);
  return true;
}

void pollJoysticks(PlatformState& platform) {
  platform.joysticks.poll(0, platform.input);
  platform.joysticks.poll(1, platform.input);
}

}  // namespace

void waitKeysReleased(Engine& engine) {
  WindowInput& input = engine.platform->input;
  for (int round = 0; round < 20; ++round) {
    pumpWindowEvents(input);
    // The held key is one of the keys looked at here, so once nothing is held it is 0 too.
    while (anyKeyOrButtonHeld(input)) {
      if (!keepWaiting(engine, Waiting::ForRelease)) break;
      pollMouse(engine);
    }
    input.keys.clear();
    if (leaveRequested()) break;
  }
}

void waitMouseReleased(Engine& engine) {
  pollMouse(engine);
  while (engine.platform->mouse.buttons != 0) {
    if (!keepWaiting(engine, Waiting::ForRelease)) break;
    pollMouse(engine);
  }
}

void waitClick(Engine& engine) {
  waitMouseReleased(engine);
  while (engine.platform->mouse.buttons == 0) {
    if (!keepWaiting(engine, Waiting::ForInput)) break;
    pollMouse(engine);
  }
}

bool anyInputHeld(Engine& engine) {
  PlatformState& platform = *engine.platform;
  return heldKey(platform.input) != 0 || platform.mouse.buttons != 0 ||
         platform.joysticks.state(0).buttons != 0 || platform.joysticks.state(1).buttons != 0;
}

void waitAnyInput(Engine& engine) {
  PlatformState& platform = *engine.platform;
  auto pollAll = [&] {
    pollJoysticks(platform);
    pollMouse(engine);
    return anyInputHeld(engine);
  };
  while (pollAll()) {
    if (!keepWaiting(engine, Waiting::ForRelease)) break;
  }
  while (!pollAll()) {
    if (!keepWaiting(engine, Waiting::ForInput)) break;
  }
}

}  // namespace quarn
