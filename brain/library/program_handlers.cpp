/*
 * Carries program-control instructions to the run, platform and world state, and shows the message
 * box. anyInputExit keeps its mouse mark and the pass it last ran in within the brain library
 * state. msgBox builds its dialog through messageBoxChoice, shows it with sound muted and surfaces
 * cleared, then restarts pacing.
 */
#include "brain/library/program_handlers.h"

#include <SDL2/SDL.h>

#include "brain/library/library_state.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"
#include "platform/sound/muted_sound.h"
#include "world/world_state.h"

namespace quarn::handlers {

int32_t exitRun(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  engine->run.exitRequest = v;
  return 0;
}

int32_t anyInputExit(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  BrainLibraryState& library = brainLibrary(*engine);
  int32_t pass = engine->run.passes;
  // The mark is retaken on the first call, at pass 0, and whenever the pass count has fallen below
  // the last call's, as when a new run starts.
  if (!library.mouseMarked || pass == 0 || pass < library.lastExitCheckPass) {
    library.mouseMarked = true;
    library.markX = engine->platform->mouse.x;
    library.markY = engine->platform->mouse.y;
  }
  // Stored on every call so that the next call can tell when the pass count goes backwards.
  library.lastExitCheckPass = pass;
  quarn::anyInputExit(*engine, v, library.markX, library.markY);
  return 0;
}

int32_t pause(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) { return pauseRun(*engine); }

int32_t maxFramerate(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return engine->run.frameRate;
}

int32_t maxFramerateSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  setMaxFrameRate(engine->run, v);
  return 0;
}

int32_t exemode(Engine* engine, int32_t m, int32_t, int32_t, int32_t, int32_t) {
  // For example, m 3 with standAlone set while running answers 3; m 1 without standAlone answers
  // 0.
  return m & ((engine->standAlone ? 1 : 0) | (engine->running ? 2 : 0));
}

int32_t everyTics(Engine* engine, int32_t n, int32_t limit, int32_t, int32_t, int32_t) {
  uint32_t counter = engine->world->tick.counter;
  // Both sides are unsigned, so a negative limit acts as a very large one. With n 4 and limit 100,
  // counter 8 gives 8 AND 3 = 0 and answers -1, while counter 9 answers 0.
  bool due = counter < static_cast<uint32_t>(limit) && (counter & (static_cast<uint32_t>(n) - 1u)) == 0;
  return due ? -1 : 0;
}

int32_t debug(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  engine->run.debugValue = v;
  engine->run.debugRequested = true;
  return v;
}

MessageBoxChoice messageBoxChoice(std::string text, int32_t buttons, int32_t icon, int32_t defaultButton) {
  MessageBoxChoice box;
  box.request.text = std::move(text);
  switch (buttons) {
    case 1:
      box.request.buttons = {"OK", "Cancel"};
      box.answers = {1, 0};
      break;
    case 2:
      box.request.buttons = {"Yes", "No"};
      box.answers = {3, 2};
      break;
    case 3:
      box.request.buttons = {"Yes", "No", "Cancel"};
      box.answers = {3, 2, 0};
      break;
    default:
      box.request.buttons = {"OK"};
      box.answers = {1};
      break;
  }
  switch (icon) {
    case 0:
      box.request.icon = DialogIcon::Warning;
      break;
    case 1:
    case 2:
      box.request.icon = DialogIcon::Information;
      break;
    case 3:
      box.request.icon = DialogIcon::Error;
      break;
    default:
      box.request.icon = DialogIcon::None;
      break;
  }
  // The default must be a real button index other than the first: with OK and Cancel (two
  // answers), default 1 picks Cancel and default 2 falls back to 0.
  bool named =
      defaultButton >= 1 && defaultButton <= 3 && defaultButton < static_cast<int32_t>(box.answers.size());
  box.request.defaultButton = named ? defaultButton : 0;
  return box;
}

int32_t msgBox(Engine* engine, int32_t s, int32_t buttons, int32_t icon, int32_t defaultButton, int32_t) {
  std::string text(stringOrEmpty(engine->memory, brainLibrary(*engine).buffers, s));
  MessageBoxChoice box = messageBoxChoice(std::move(text), buttons, icon, defaultButton);
  int chosen = -1;
  {
    // The mute covers only this block, so sound is held quiet just while the dialog is shown.
    MutedSound quiet(engine->platform->sound);
    clearSurfaces(*engine);
    SDL_ShowCursor(SDL_ENABLE);
    chosen = engine->platform->dialogs.show(box.request);
    SDL_ShowCursor(SDL_DISABLE);
  }
  // Pacing is restarted after the dialog so the frame loop does not try to catch up the time it
  // was open.
  restartPacing(*engine);
  // An index outside the answers, including the negative one from a box closed without a button,
  // answers -1.
  if (chosen < 0 || chosen >= static_cast<int>(box.answers.size())) return -1;
  return box.answers[static_cast<size_t>(chosen)];
}

}  // namespace quarn::handlers
