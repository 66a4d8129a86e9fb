/*
 * Shows the editor's message boxes and progress notices. With no buttons, `editorMessageBox` shows
 * or clears a notice and tracks it in `gNoticeShown`. With buttons, it logs the text, draws the
 * box through `drawBox`, which lays it out with `layOutBox` and registers the buttons, and then
 * gets the answer from `answerBox`. `answerBox` takes a queued scripted answer, or keys and
 * clicks, or an automation fallback. The button registry is cleared before drawing and again after
 * answering, so later hit tests find no stale buttons. `messageBoxLayout` gives the same geometry
 * without drawing.
 */
#include "editor/editor_messages.h"

#include <SDL2/SDL.h>

#include <algorithm>

#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "platform/leave_request.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

bool gNoticeShown = false;

// Rounds a non-negative value down to a multiple of 4: 27 gives 24.
int32_t down4(int32_t v) { return v & ~3; }

void drawProgressNotice(Engine& engine, const std::string& text) {
  const int32_t g = uiFontHeight(engine);
  uiClear(engine);
  // A text with "|" is split into lines and the panel is sized to the widest line. Otherwise the
  // text is wrapped inside a fixed 150-pixel-high panel about 1.5 times its width.
  if (text.find('|') != std::string::npos) {
    // The width limit is never reached, so lines are not wrapped for width.
    std::vector<std::string> lines = uiWrapLines(engine, text, 1 << 30);
    int32_t widest = 0;
    for (const std::string& line : lines) widest = std::max(widest, uiTextWidth(engine, line));
    // The height leaves room for the lines plus three more; text starts two line heights down.
    const int32_t w = widest + 32, h = (g + 2) * static_cast<int32_t>(lines.size() + 3);
    const int32_t x = (kUiWidth - w) / 2, y = (kUiHeight - h) / 2;
    drawPanel(engine, x, y, x + w, y + h, false);
    int32_t lineY = y + 2 * (g + 2);
    for (const std::string& line : lines) {
      uiDrawCentred(engine, x + w / 2, lineY, line, 255);
      lineY += g + 2;
    }
  } else {
    // Capped at the screen width less 8.
    const int32_t w = std::min(kUiWidth - 8, uiTextWidth(engine, text) * 3 / 2 + 16), h = 150;
    const int32_t x = (kUiWidth - w) / 2, y = (kUiHeight - h) / 2;
    drawPanel(engine, x, y, x + w, y + h, false);
    uiDrawWrapped(engine, x + 8, y + 24 + 8, x + w - 8, y + h - 16, text, 255);
  }
  uiPresent(engine);
}

MessageBoxLayout layOutBox(Engine& engine, const std::vector<std::string>& lines, const std::string& button1,
                           const std::string& button2) {
  const int32_t g = uiFontHeight(engine), m = g + 6;
  const int32_t n = static_cast<int32_t>(lines.size());
  int32_t d = 0;
  for (const std::string& line : lines) d = std::max(d, uiTextWidth(engine, line));
  const int32_t w1 = uiTextWidth(engine, button1), w2 = uiTextWidth(engine, button2);
  // The inner width grows in steps of 4 until both buttons and a 68-pixel margin fit. Example:
  // text 100, buttons 30 and 30 give inner = 104, which must exceed 24 + 4 + 28 + 4 + 68 = 128, so
  // it ends at 132.
  int32_t inner = down4(d) + 4;
  while (inner <= down4(w2) + down4(w1) + 4 + 68) inner += 4;
  const int32_t a = inner + 32, o = m * (n + 4);
  // Halves the free space and rounds down to an even pixel: a = 164 gives ((640 - 164) / 4) * 2 =
  // 238.
  const int32_t x = ((kUiWidth - a) / 4) * 2, y = ((kUiHeight - o) / 4) * 2;
  MessageBoxLayout l;
  l.x1 = x;
  // The panel reaches 16 pixels above the computed top, room the first text line skips again in
  // `drawBox`.
  l.y1 = y - 16;
  l.x2 = x + a;
  l.y2 = y + o;
  const int32_t top = y + m * (n + 2), bottom = y + m * (n + 3);
  // Button 1 is anchored at the left, x + 12. Button 2 is right-aligned so that it ends at x +
  // inner + 16.
  const int32_t e = down4(w1) + 4, f = down4(w2);
  if (!button1.empty()) {
    l.button1[0] = x + 12;
    l.button1[1] = top;
    l.button1[2] = x + e + 24;
    l.button1[3] = bottom;
  }
  if (!button2.empty()) {
    l.button2[0] = x + inner - f;
    l.button2[1] = top;
    l.button2[2] = x + inner + 16;
    l.button2[3] = bottom;
  }
  return l;
}

// Draws the box; answers the registry index of each button (-1 for a button not shown).
void drawBox(Engine& engine, const std::vector<std::string>& lines, const std::string& button1,
             const std::string& button2, int32_t& index1, int32_t& index2) {
  const MessageBoxLayout l = layOutBox(engine, lines, button1, button2);
  const int32_t g = uiFontHeight(engine), m = g + 6;
  uiClear(engine);
  clearButtons();
  drawPanel(engine, l.x1, l.y1, l.x2, l.y2, false);
  // -1 never matches a hit index, because hits are only compared when non-negative.
  index1 = index2 = -1;
  if (!button1.empty()) {
    index1 = addButton(engine, l.button1[0], l.button1[1], l.button1[2], l.button1[3], ButtonStyle::Normal);
    buttonLabel(engine, button1, index1);
  }
  if (!button2.empty()) {
    index2 = addButton(engine, l.button2[0], l.button2[1], l.button2[2], l.button2[3], ButtonStyle::Normal);
    buttonLabel(engine, button2, index2);
  }
  const uint8_t textColour = skinColour(engine, SkinColour::DialogText);
  // The first line's y: past the 16-pixel top margin, then half a line step and half a glyph.
  int32_t lineY = l.y1 + 16 + m / 2 + 8 + g / 2;
  for (const std::string& line : lines) {
    uiDrawCentred(engine, (l.x1 + l.x2) / 2, lineY, line, textColour);
    lineY += m;
  }
}

int waitUntilLeaving(Engine& engine) {
  engine.log.warn("dialog waits for an answer that automation does not give");
  // Drains leave events every 5 ms until asked to leave, then answers -1 like a box closed without
  // an answer.
  while (!leaveRequested()) {
    takeLeaveEvents();
    SDL_Delay(5);
  }
  engine.log.warn("dialog closed without an answer: the program is leaving");
  return -1;
}

// The box's answer from 1, or -1 when it closed without one.
int answerBox(Engine& engine, int32_t index1, int32_t index2) {
  PlatformState& platform = *engine.platform;
  const bool automated = engine.automation.active();
  int scripted = 0;
  // A queued answer is zero-based; +1 gives the button number.
  if (automated && platform.dialogs.takeScriptedAnswer(scripted)) {
    engine.log.warn("dialog answered by automation with button " + std::to_string(scripted + 1));
    return scripted + 1;
  }
  // The script's lines during a run belong to the run's passes; a box there takes its first
  // button as it always has.
  if (automated && engine.run.inProgress) {
    if (engine.automation.boxesWait) return waitUntilLeaving(engine);
    engine.log.warn("dialog answered by automation with button 1");
    return 1;
  }
  UiInput input(engine);
  UiEvent event;
  for (;;) {
    // Input ending counts as leaving and falls through to -1.
    if (!input.poll(event)) break;
    if (event.key && event.scanCode == kScanEnter) return 1;
    if (event.key && event.scanCode == kScanDelete) return 2;
    if (event.leftClick) {
      int32_t hit = hitTest(engine, event.x, event.y);
      if (hit >= 0 && hit == index1) return 1;
      if (hit >= 0 && hit == index2) return 2;
    }
    // Any other event is consumed and the next one is polled at once. Leaving and the script are
    // only looked at when input is idle.
    if (event.any()) continue;
    if (leaveRequested()) break;
    if (automated) {
      // The script advances one step. If that step queued an answer it is returned; otherwise the
      // loop goes round to read the input it delivered.
      if (platform.script && platform.script->deliverNext(engine)) {
        if (platform.dialogs.takeScriptedAnswer(scripted)) {
          engine.log.warn("dialog answered by automation with button " + std::to_string(scripted + 1));
          return scripted + 1;
        }
        continue;
      }
      // The script has nothing more, so the box either waits for leaving or takes button 1.
      if (engine.automation.boxesWait) return waitUntilLeaving(engine);
      engine.log.warn("dialog answered by automation with button 1");
      return 1;
    }
    SDL_Delay(5);
  }
  engine.log.warn("dialog closed without an answer: the program is leaving");
  return -1;
}

}  // namespace

bool progressNoticeShown() { return gNoticeShown; }

MessageBoxLayout messageBoxLayout(Engine& engine, const std::string& text, const std::string& button1,
                                  const std::string& button2) {
  return layOutBox(engine, uiWrapLines(engine, text), button1, button2);
}

int editorMessageBox(Engine& engine, const std::string& text, const std::string& button1,
                     const std::string& button2) {
  if (button1.empty() && button2.empty()) {
    // The notice already up is not drawn again (nor logged twice).
    if (!engine.platform->dialogs.showNotice(text)) return 0;
    // A notice the platform accepts still draws nothing once the program is leaving.
    if (leaveRequested()) return 0;
    if (text.empty()) {
      gNoticeShown = false;
      uiClearDisplay(engine);
    } else {
      gNoticeShown = true;
      drawProgressNotice(engine, text);
    }
    return 0;
  }
  // While leaving, the answer is the same one a box closed without an answer would give: 1, or 2
  // when only button 2 exists.
  if (leaveRequested()) {
    engine.log.warn("dialog not shown, the program is leaving: " + text);
    return button1.empty() ? 2 : 1;
  }
  engine.log.shown(text);
  int32_t index1 = -1, index2 = -1;
  drawBox(engine, uiWrapLines(engine, text), button1, button2, index1, index2);
  uiPresent(engine);
  // Only an automated run skips the release waits, so its passes are not held up.
  const bool waits = !(engine.automation.active() && engine.run.inProgress);
  if (waits) {
    waitMouseReleased(engine);
    waitKeysReleased(engine);
  }
  int answer = answerBox(engine, index1, index2);
  // Cleared so the box's buttons no longer answer hit tests on the screen below.
  clearButtons();
  uiClearDisplay(engine);
  if (waits) {
    waitMouseReleased(engine);
    waitKeysReleased(engine);
  }
  // Closing the box without a button counts as Enter; a box with only a second button
  // answers 2 for it.
  if (answer < 1) answer = 1;
  // With button 1 empty, 2 is answered whatever was pressed, even Enter.
  if (button1.empty()) return 2;
  return answer;
}

}  // namespace quarn
