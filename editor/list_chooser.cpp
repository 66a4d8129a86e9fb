/*
 * Shows a paged list of strings for picking one, and bundles it with the text input and file
 * selector as a DialogScreens set. chooseFromList returns the clicked entry's index, or -1 when
 * the user leaves. Automation answers are checked before the first frame and after every event.
 */
#include "editor/list_chooser.h"

#include <algorithm>
#include <cstdlib>

#include "brain/library/library_state.h"
#include "core/engine.h"
#include "editor/file_selector.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"

namespace quarn {

namespace {

constexpr int32_t kRows = 30;
constexpr int32_t kPitch = 14;
constexpr int32_t kTop = 40;
constexpr uint8_t kTextColour = 255;

}  // namespace

int32_t chooseFromList(Engine& engine, std::string_view title, const std::vector<std::string>& items) {
  const int32_t count = static_cast<int32_t>(items.size());
  // There is at least one page, so the wrapping page steps below never divide by zero. For
  // example, 61 items give 3 pages.
  const int32_t pages = std::max(1, (count + kRows - 1) / kRows);
  int32_t page = 0;
  int32_t chosen = -1;
  engine.log.shown(title);
  // Under automation a `text` answer names the entry: its text, or else its index.
  auto scriptedChoice = [&](int32_t& index) {
    std::string text;
    if (!takeScriptedText(engine, text)) return false;
    engine.log.warn("list answered by automation: " + text);
    auto found = std::find(items.begin(), items.end(), text);
    if (found != items.end()) {
      index = static_cast<int32_t>(found - items.begin());
    } else {
      char* end = nullptr;
      long n = std::strtol(text.c_str(), &end, 10);
      // Otherwise the text must be a whole decimal number within the list. Anything else gives -1,
      // which ends the chooser with no choice.
      index = !text.empty() && *end == 0 && n >= 0 && n < count ? static_cast<int32_t>(n) : -1;
    }
    return true;
  };
  // An answer queued before the first frame returns without drawing or waiting for release.
  if (scriptedChoice(chosen)) return chosen;
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  for (;;) {
    uiClear(engine);
    clearButtons();
    drawPanel(engine, 0, 0, 639, 479, true);
    uiDrawCentred(
        engine, 320, 13,
        std::string(title) + " (page " + std::to_string(page + 1) + " of " + std::to_string(pages) + ")",
        kTextColour);
    uiFillRect(engine, 8, kTop - 4, 624, kTop + kRows * kPitch,
               skinColour(engine, SkinColour::ListBackground));
    for (int32_t r = 0; r < kRows && page * kRows + r < count; ++r)
      uiDrawText(engine, 16, kTop + r * kPitch, items[static_cast<size_t>(page * kRows + r)].substr(0, 75),
                 kTextColour);
    uiPresent(engine);
    if (!input.next(e)) break;
    if (scriptedChoice(chosen)) break;
    if (e.key && e.scanCode == kScanEsc) break;
    // Page keys wrap around from the last page to the first and back.
    if (e.key && e.scanCode == kScanPageDown) page = (page + 1) % pages;
    if (e.key && e.scanCode == kScanPageUp) page = (page + pages - 1) % pages;
    if (!e.leftClick) continue;
    if (hitTest(engine, e.x, e.y) == kCloseBoxHit) break;
    // Only the height is tested, so a click anywhere across the width picks that row. Rows past
    // the last entry on the final page are ignored.
    if (e.y >= kTop && e.y < kTop + kRows * kPitch) {
      const int32_t i = page * kRows + (e.y - kTop) / kPitch;
      if (i < count) {
        chosen = i;
        break;
      }
    }
  }
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return chosen;
}

DialogScreens editorDialogScreens(Engine& engine) {
  DialogScreens screens;
  // Each lambda holds a reference to engine, so the returned screens must not outlive it.
  screens.inputBox = [&engine](std::string_view prompt, std::string_view initial, int32_t width) {
    return textInput(engine, width, 255, 0, std::string(initial), std::string(prompt));
  };
  screens.listBox = [&engine](std::string_view title, const std::vector<std::string>& items) {
    return chooseFromList(engine, title, items);
  };
  screens.fileBox = [&engine](std::string_view folder, std::string_view pattern) {
    return selectFile(engine, std::string(folder), std::string(pattern));
  };
  return screens;
}

}  // namespace quarn
