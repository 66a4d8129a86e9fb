#include "editor/network_dialog.h"

#include "core/engine.h"
#include "editor/editor_messages.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"

namespace quarn {
namespace {

constexpr uint8_t kTextColour = 255;
constexpr uint8_t kDimColour = 8;  // the label of a button that cannot be used now

// The panel and its parts, in UiSurface pixels.
constexpr int32_t kLeft = 120, kTop = 96, kRight = 520, kBottom = 388;
constexpr int32_t kFieldX1 = 248, kFieldX2 = 500, kFieldHeight = 16;
constexpr int32_t kFieldY[3] = {136, 160, 184};
constexpr const char* kFieldLabel[3] = {"Address", "Port", "Session name"};
constexpr int32_t kListY1 = 228, kListY2 = 300;
constexpr int32_t kButtonY1 = 340, kButtonY2 = 362;

enum Button { kSearch, kHost, kJoin, kCancel, kButtonCount };
constexpr const char* kButtonLabel[kButtonCount] = {"Search", "Host", "Join", "Cancel"};

UiRect fieldRect(int i) { return UiRect{kFieldX1, kFieldY[i], kFieldX2, kFieldY[i] + kFieldHeight}; }

struct DialogView {
  std::string* text[3];
  int focus = 0;
  std::vector<std::string> sessions;
  int buttons[kButtonCount] = {-1, -1, -1, -1};
};

void draw(Engine& engine, DialogView& v) {
  uiClear(engine);
  clearButtons();
  drawPanel(engine, kLeft, kTop, kRight, kBottom, true);
  uiDrawCentred(engine, (kLeft + kRight) / 2, kTop + 10, "Network connection", kTextColour);
  const uint8_t field = skinColour(engine, SkinColour::ListBackground);
  const uint8_t dialogText = skinColour(engine, SkinColour::DialogText);
  for (int i = 0; i < 3; ++i) {
    uiDrawText(engine, kLeft + 16, kFieldY[i] + 2, kFieldLabel[i], dialogText);
    UiRect r = fieldRect(i);
    uiFillRect(engine, r.x1, r.y1, r.x2, r.y2, field);
    std::string shown = *v.text[i] + (i == v.focus ? "_" : "");
    uiDrawText(engine, r.x1 + 4, r.y1 + 2, shown, kTextColour);
  }
  uiDrawText(engine, kLeft + 16, kListY1 - 18, "Sessions found", dialogText);
  uiFillRect(engine, kLeft + 16, kListY1, kRight - 20, kListY2, field);
  if (v.sessions.empty()) uiDrawText(engine, kLeft + 22, kListY1 + 4, "(none found yet)", dialogText);
  for (size_t i = 0; i < v.sessions.size() && i < 4; ++i)
    uiDrawText(engine, kLeft + 22, kListY1 + 4 + static_cast<int32_t>(i) * 16, v.sessions[i], kTextColour);
  const int32_t width = 80, gap = 16;
  int32_t x = (kLeft + kRight) / 2 - (kButtonCount * width + (kButtonCount - 1) * gap) / 2;
  for (int b = 0; b < kButtonCount; ++b, x += width + gap) {
    v.buttons[b] = addButton(engine, x, kButtonY1, x + width, kButtonY2, ButtonStyle::Normal);
    const bool usable = b != kJoin || !v.sessions.empty();
    uiDrawCentred(engine, x + width / 2, (kButtonY1 + kButtonY2) / 2, kButtonLabel[b],
                  usable ? skinColour(engine, SkinColour::ButtonText) : kDimColour);
  }
  uiPresent(engine);
}

// The answer of a box with OK and Cancel: true for OK.
bool askRetry(Engine& engine) {
  return editorMessageBox(engine, "Could not find host! Retry?", " OK ", " CANCEL ") == 1;
}

}  // namespace

bool networkConnectionDialog(Engine& engine, NetworkDialogFields fields,
                             const NetworkDialogActions& actions) {
  engine.log.shown("Network connection");
  if (fields.sessionName.size() > kSessionNameCapacity) fields.sessionName.resize(kSessionNameCapacity);
  DialogView v;
  v.text[0] = &fields.address;
  v.text[1] = &fields.port;
  v.text[2] = &fields.sessionName;
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  bool opened = false;
  bool done = false;
  while (!done) {
    draw(engine, v);
    if (!input.next(e)) break;
    int pressed = -1;
    if (e.key && e.scanCode == kScanEsc) break;
    if (e.key && e.scanCode == kScanTab) {
      v.focus = (v.focus + (e.shift ? 2 : 1)) % 3;
      continue;
    }
    if (e.key && e.scanCode == kScanEnter) {
      pressed = v.sessions.empty() ? kSearch : kJoin;
    } else if (e.key) {
      EditedField edited{*v.text[v.focus], ""};
      const size_t capacity = v.focus == 2 ? kSessionNameCapacity : (v.focus == 1 ? 5 : 255);
      const bool digitsOnly = v.focus == 1;
      const bool allowed = !digitsOnly || (e.character >= '0' && e.character <= '9') || e.character == 0;
      if (allowed) editFieldKey(edited, e, edited.text().size() < capacity);
      *v.text[v.focus] = edited.text();
      // A search found a session at the old address; a changed address must be searched again.
      if (v.focus < 2) v.sessions.clear();
      continue;
    }
    if (pressed < 0) {
      if (!e.leftClick) continue;
      for (int i = 0; i < 3; ++i)
        if (fieldRect(i).contains(e.x, e.y)) v.focus = i;
      const int hit = hitTest(engine, e.x, e.y);
      if (hit == kCloseBoxHit) break;
      for (int b = 0; b < kButtonCount; ++b)
        if (hit >= 0 && hit == v.buttons[b]) pressed = b;
    }
    switch (pressed) {
      case kCancel:
        done = true;
        break;
      case kSearch: {
        v.sessions.clear();
        for (;;) {
          editorMessageBox(engine, "Looking for a session ...", "", "");
          NetworkDialogActions::Search found =
              actions.search ? actions.search(fields) : NetworkDialogActions::Search::Failed;
          editorMessageBox(engine, "", "", "");
          if (found == NetworkDialogActions::Search::Found) {
            v.sessions.push_back(fields.address + ":" + (fields.port.empty() ? "default port" : fields.port));
            engine.log.warn("Session found at " + v.sessions.back());
            break;
          }
          if (found == NetworkDialogActions::Search::NotFound) {
            engine.log.warn("No session found at " + fields.address + ":" + fields.port);
            break;
          }
          if (!askRetry(engine)) break;
        }
        break;
      }
      case kHost:
        if (actions.host && actions.host(fields)) {
          opened = done = true;
        } else {
          editorMessageBox(engine, "Could not host session!", " OK ", "");
        }
        break;
      case kJoin:
        if (v.sessions.empty()) break;
        if (actions.join && actions.join(fields)) {
          opened = done = true;
        } else {
          editorMessageBox(engine, "Could not join session!", " OK ", "");
        }
        break;
      default:
        break;
    }
  }
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return opened;
}

}  // namespace quarn
