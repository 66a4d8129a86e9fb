/*
 * Runtime services for a running project, sharing the engine's RunState: the frame period and
 * pacing deadline, the exit request and once-only log notes. Anything that blocks (an error box, a
 * pause, input processing) calls restartPacing afterwards, so the frame loop does not hurry to
 * catch up the time lost. Output goes through the platform's presenter and dialogs.
 */
#include "platform/run_control.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <cstring>

#include "core/engine.h"
#include "platform/input_waits.h"
#include "platform/leave_request.h"
#include "platform/platform_state.h"
#include "platform/sound/muted_sound.h"

namespace quarn {

namespace {

constexpr int32_t kMinFrameRate = 15;
constexpr int32_t kMaxFrameRate = 250;
constexpr uint32_t kPauseMs = 500;
constexpr uint32_t kPauseSliceMs = 10;  // how soon a pause notices a request to leave
constexpr int32_t kDebugBarTop = 470;
constexpr uint8_t kDebugBarColour = 1;
constexpr uint8_t kDebugTextColour = 255;

}  // namespace

void setMaxFrameRate(RunState& run, int32_t rate) {
  if (rate < kMinFrameRate || rate > kMaxFrameRate) return;
  run.frameRate = rate;
  // Integer division: at rate 60 the period is kTicksPerSecond / 60 with the remainder dropped.
  run.framePeriod = kTicksPerSecond / static_cast<uint32_t>(rate);
}

bool leaveRequestedInRun(Engine& engine) {
  if (!leaveRequested()) return false;
  // leaveNoted makes the warning appear once, however often this is polled.
  if (!engine.run.leaveNoted) {
    engine.run.leaveNoted = true;
    engine.log.warn(std::string("Asked to leave by ") + leaveReason() + "; the program ends");
  }
  // Only a stand-alone game changes the exit request; otherwise the run's current request is kept.
  if (engine.standAlone) engine.run.exitRequest = kExitToSystem;
  return true;
}

void restartPacing(Engine& engine) { engine.run.nextDeadline = engine.clock.now() + engine.run.framePeriod; }

void inputProcess(Engine& engine) {
  pollMouse(engine);
  restartPacing(engine);
}

void anyInputExit(Engine& engine, int32_t value, int32_t recordedMouseX, int32_t recordedMouseY) {
  const MouseState& mouse = engine.platform->mouse;
  // Any difference from the recorded mouse position counts, even with no button held.
  if (mouse.x != recordedMouseX || mouse.y != recordedMouseY || anyInputHeld(engine))
    engine.run.exitRequest = value;
}

void noteMissing(Engine& engine, std::string_view what) {
  if (engine.run.notedMissing.contains(what)) return;
  engine.run.notedMissing.emplace(what);
  engine.log.warn(std::string(what) + " is not available yet");
}

void presentUiSurface(Engine& engine) {
  PlatformState& platform = *engine.platform;
  std::string error;
  if (!platform.presenter.present(engine.memory.base(Arena::UiSurface), platform.uiPalette, error))
    engine.log.warn(error);
}

void clearSurfaces(Engine& engine) { engine.platform->presenter.clear(); }

void runtimeErrorBox(Engine& engine, const std::string& text) {
  MutedSound quiet(engine.platform->sound);
  clearSurfaces(engine);
  DialogRequest request;
  request.caption = "Runtime Error";
  request.text = text;
  request.buttons = {"OK"};
  request.icon = DialogIcon::Error;
  // The cursor is shown only while the box is open and hidden again for the run.
  SDL_ShowCursor(SDL_ENABLE);
  engine.platform->dialogs.show(request);
  SDL_ShowCursor(SDL_DISABLE);
  restartPacing(engine);
  engine.run.exitRequest = kRunStopped;
}

int32_t pauseRun(Engine& engine) {
  if (engine.run.drawFrame)
    engine.run.drawFrame(engine);
  else
    noteMissing(engine, "Drawing the frame outside a run");
  {
    MutedSound quiet(engine.platform->sound);
    if (!engine.automation.fast) {
      // The wait runs in 10 ms slices so a leave request cuts the half second short.
      for (uint32_t waited = 0; waited < kPauseMs && !leaveRequested(); waited += kPauseSliceMs)
        SDL_Delay(kPauseSliceMs);
    }
    waitAnyInput(engine);
  }
  restartPacing(engine);
  return 0;
}

void drawDebugDisplay(Engine& engine, int32_t value) {
  uint8_t* surface = engine.memory.base(Arena::UiSurface);
  // The bar fills every row from kDebugBarTop to the bottom with colour 1.
  std::memset(surface + kDebugBarTop * kUiWidth, kDebugBarColour, (kUiHeight - kDebugBarTop) * kUiWidth);
  char line[64];
  // The longest possible text, with -2147483648 and 0xFFFFFFFF, is well under 64 characters.
  std::snprintf(line, sizeof line, "Debug value: %d (HEX: 0x%08X)", value, static_cast<uint32_t>(value));
  Pen pen{0, kDebugBarTop};
  drawText(surface, engine.font, engine.memory, pen, line, kDebugTextColour);
  presentUiSurface(engine);
}

}  // namespace quarn
