/*
 * A modal one-line text field under a wrapped prompt. textInput lays the panel out once. After
 * each event it edits the text, held as the part left of the caret and the part right of it, and
 * redraws the whole screen. editFieldKey applies one key to such a split field, and
 * textInputHasRoom decides whether a typed character still fits. Scripted text from
 * takeScriptedText replaces the dialog, both before drawing and at every event.
 */
#include "editor/text_input.h"

#include <algorithm>

#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

struct Layout {
  int32_t x1, y1, x2, y2;      // the panel
  int32_t fx1, fy1, fx2, fy2;  // the field
  std::vector<std::string> lines;
};

Layout layOut(Engine& engine, int32_t width, const std::string& prompt) {
  Layout l;
  l.lines = uiWrapLines(engine, prompt);
  const int32_t g = uiFontHeight(engine);
  int32_t widest = 0;
  for (const std::string& line : l.lines) widest = std::max(widest, uiTextWidth(engine, line));
  // The panel is the requested width, widened to the widest prompt line plus 64, but at most
  // kUiWidth - 8. Its height for font height 8 and two lines is 24 + 2 * 10 + 8 * 4 = 76.
  const int32_t a = std::min(kUiWidth - 8, std::max(width, widest + 64));
  const int32_t h = 24 + static_cast<int32_t>(l.lines.size()) * (g + 2) + 8 * (g / 2);
  l.x1 = (kUiWidth - a) / 2;
  l.y1 = (kUiHeight - h) / 2;
  l.x2 = l.x1 + a;
  l.y2 = l.y1 + h;
  l.fx1 = l.x1 + 16;
  l.fx2 = l.x2 - 20;
  // The field's bottom sits g above the panel's bottom, and the field is g + 6 high.
  l.fy2 = l.y2 - g;
  l.fy1 = l.fy2 - g - 6;
  return l;
}

void draw(Engine& engine, const Layout& l, const std::string& left, const std::string& right,
          uint8_t textColour, uint8_t fieldColour) {
  const int32_t g = uiFontHeight(engine);
  uiClear(engine);
  clearButtons();
  drawPanel(engine, l.x1, l.y1, l.x2, l.y2, true);
  int32_t y = l.y1 + 32 + g / 2;
  for (const std::string& line : l.lines) {
    uiDrawCentred(engine, (l.x1 + l.x2) / 2, y, line, skinColour(engine, SkinColour::DialogText));
    y += g + 2;
  }
  drawButtonFrame(engine, l.fx1 - 4, l.fy1 - 4, l.fx2 + 4, l.fy2 + 4, ButtonStyle::Alternate);
  uiFillRect(engine, l.fx1, l.fy1, l.fx2 - 1, l.fy2 - 1, fieldColour);
  const int32_t tx = l.fx1 + 4, ty = l.fy1 + 3;
  uiDrawText(engine, tx, ty, left + right, textColour);
  // The caret: a line under the first character right of it (a space at the end).
  const int32_t cx = tx + uiTextWidth(engine, left);
  // At the end of the text the caret is as wide as a space, and it is always at least 1 pixel
  // wide.
  const std::string under = right.empty() ? std::string(" ") : right.substr(0, 1);
  uiHorizontalLine(engine, cx, cx + std::max(1, uiTextWidth(engine, under) - 1), ty + g + 1, textColour);
  uiPresent(engine);
}

}  // namespace

// Returns true when the event is a key this function consumes; a printable character counts as
// consumed even when hasRoom keeps it out. Control characters below 32 and '|' return false.
bool editFieldKey(EditedField& f, const UiEvent& e, bool hasRoom) {
  if (!e.key) return false;
  switch (e.scanCode) {
    case kScanBackspace:
      if (!f.left.empty()) f.left.pop_back();
      return true;
    case kScanDelete:
      if (!f.right.empty()) f.right.erase(0, 1);
      return true;
    case kScanHome:
      f.right = f.left + f.right;
      f.left.clear();
      return true;
    case kScanEnd:
      f.left += f.right;
      f.right.clear();
      return true;
    case kScanLeft:
      if (!f.left.empty()) {
        f.right.insert(f.right.begin(), f.left.back());
        f.left.pop_back();
      }
      return true;
    case kScanRight:
      if (!f.right.empty()) {
        f.left.push_back(f.right.front());
        f.right.erase(0, 1);
      }
      return true;
    default:
      break;
  }
  if (e.character < 32 || e.character == '|') return false;
  if (hasRoom) f.left.push_back(static_cast<char>(e.character));
  return true;
}

bool textInputHasRoom(const Engine& engine, int32_t textWidth, int32_t width) {
  // With width 300 and an average character width of 8, there is room while the text is narrower
  // than 260 pixels.
  return textWidth < width - uiAverageCharWidth(engine) - 32;
}

std::string textInput(Engine& engine, int32_t width, uint8_t textColour, uint8_t fieldColour,
                      const std::string& initialText, const std::string& prompt, bool* answered) {
  // Set first so an early scripted answer counts as answered; later it becomes false only when the
  // event stream ends.
  if (answered) *answered = true;
  engine.log.shown(prompt);
  std::string scripted;
  if (takeScriptedText(engine, scripted)) {
    engine.log.warn("text input answered by automation: " + scripted);
    return scripted.substr(0, kTextInputCapacity);
  }
  // Releases are awaited so the press that opened the dialog is not read as the first event.
  waitKeysReleased(engine);
  waitMouseReleased(engine);
  const Layout l = layOut(engine, width, prompt);
  std::string left = initialText.substr(0, kTextInputCapacity), right;
  draw(engine, l, left, right, textColour, fieldColour);
  UiInput input(engine);
  UiEvent e;
  bool ended = false;
  while (!ended && input.next(e)) {
    if (takeScriptedText(engine, scripted)) {
      engine.log.warn("text input answered by automation: " + scripted);
      uiClearDisplay(engine);
      return scripted.substr(0, kTextInputCapacity);
    }
    // Right click, the close box, Enter and Esc all end the dialog the same way: answered stays
    // true and the edited text is returned, not initialText.
    if (e.rightClick) {
      ended = true;
      break;
    }
    if (e.leftClick) {
      if (hitTest(engine, e.x, e.y) == kCloseBoxHit) {
        ended = true;
        break;
      }
      if (e.x >= l.fx1 && e.x <= l.fx2 && e.y >= l.fy1 && e.y <= l.fy2) {
        std::string all = left + right;
        size_t at = 0;
        while (at < all.size() && l.fx1 + 4 + uiTextWidth(engine, all.substr(0, at + 1)) <= e.x) ++at;
        left = all.substr(0, at);
        right = all.substr(at);
      }
    }
    if (e.key) {
      if (e.scanCode == kScanEnter || e.scanCode == kScanEsc) {
        ended = true;
        break;
      }
      EditedField field{left, right};
      // Room is judged on the text before this key, against both kTextInputCapacity and the
      // panel's width rather than the field's.
      const bool room = field.text().size() < kTextInputCapacity &&
                        textInputHasRoom(engine, uiTextWidth(engine, field.text()), l.x2 - l.x1);
      editFieldKey(field, e, room);
      left = std::move(field.left);
      right = std::move(field.right);
    }
    draw(engine, l, left, right, textColour, fieldColour);
  }
  if (answered) *answered = ended;
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return left + right;
}

}  // namespace quarn
