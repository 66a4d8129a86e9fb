#include "editor/network_dialog.h"

#include <chrono>
#include <thread>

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
constexpr int32_t kListX1 = kLeft + 16, kListX2 = kRight - 20, kListY1 = 228, kListY2 = 300;
constexpr int32_t kButtonY1 = 340, kButtonY2 = 362;
constexpr auto kIdleSlice = std::chrono::milliseconds(5);

enum Button { kSearch, kHost, kJoin, kCancel, kButtonCount };
constexpr const char* kButtonLabel[kButtonCount] = {"Search", "Host", "Join", "Cancel"};

UiRect fieldRect(int i) { return UiRect{kFieldX1, kFieldY[i], kFieldX2, kFieldY[i] + kFieldHeight}; }

uint64_t steadyMillis() {
  return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                   std::chrono::steady_clock::now().time_since_epoch())
                                   .count());
}

// The repeated search at the chosen address and port, and the session list it keeps.
struct SessionList {
  bool searching = false;  // a connection is chosen: search every period
  bool inFlight = false;   // a search was started and has not answered
  bool answered = false;   // some search of this connection has answered
  uint64_t nextAt = 0;     // when the next search is due
  std::string where;       // "address:port" of the chosen connection
  std::vector<std::string> sessions;
};

struct DialogView {
  std::string* text[3];
  int focus = 0;
  SessionList list;
  int buttons[kButtonCount] = {-1, -1, -1, -1};
};

// What the list shows of a session: its name, cut to the list's width, and where it is.
std::string listLine(Engine& engine, const std::string& name, const std::string& where) {
  const std::string tail = "  (" + where + ")";
  std::string shown = name;
  while (!shown.empty() && uiTextWidth(engine, shown + "..." + tail) > kListX2 - kListX1 - 12)
    shown.pop_back();
  return shown.size() == name.size() ? name + tail : shown + "..." + tail;
}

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
  uiDrawText(engine, kListX1, kListY1 - 18, "Sessions found", dialogText);
  uiFillRect(engine, kListX1, kListY1, kListX2, kListY2, field);
  if (v.list.sessions.empty()) {
    const std::string state = !v.list.searching ? "(choose an address and port, then Search)"
                                                : "(searching " + v.list.where + " ...)";
    uiDrawText(engine, kListX1 + 6, kListY1 + 4, state, dialogText);
  }
  for (size_t i = 0; i < v.list.sessions.size() && i < 4; ++i)
    uiDrawText(engine, kListX1 + 6, kListY1 + 4 + static_cast<int32_t>(i) * 16, v.list.sessions[i],
               kTextColour);
  const int32_t width = 80, gap = 16;
  int32_t x = (kLeft + kRight) / 2 - (kButtonCount * width + (kButtonCount - 1) * gap) / 2;
  for (int b = 0; b < kButtonCount; ++b, x += width + gap) {
    v.buttons[b] = addButton(engine, x, kButtonY1, x + width, kButtonY2, ButtonStyle::Normal);
    const bool usable = b != kJoin || !v.list.sessions.empty();
    uiDrawCentred(engine, x + width / 2, (kButtonY1 + kButtonY2) / 2, kButtonLabel[b],
                  usable ? skinColour(engine, SkinColour::ButtonText) : kDimColour);
  }
  uiPresent(engine);
}

// The answer of a box with OK and Cancel: true for OK.
bool askRetry(Engine& engine) {
  return editorMessageBox(engine, "Could not find host! Retry?", " OK ", " CANCEL ") == 1;
}

class Searcher {
 public:
  Searcher(Engine& engine, const NetworkDialogActions& actions) : engine_(engine), actions_(actions) {}

  uint64_t now() const { return actions_.clockMillis ? actions_.clockMillis() : steadyMillis(); }

  // The address and port are chosen: search there now and every period from now on.
  void choose(SessionList& list, const NetworkDialogFields& fields) {
    stop(list);
    list.searching = true;
    list.where = fields.address + ":" + (fields.port.empty() ? "default port" : fields.port);
    list.nextAt = now();
  }

  // No connection chosen any more: no search, no list.
  void stop(SessionList& list) {
    if (list.inFlight && actions_.stopSearch) actions_.stopSearch();
    list = SessionList{};
  }

  // One round of the repeated search; true when the list or its state changed.
  bool advance(SessionList& list, const NetworkDialogFields& fields) {
    if (!list.searching) return false;
    bool changed = false;
    std::string problem;
    if (list.inFlight) {
      std::string name;
      Search result = actions_.pollSearch ? actions_.pollSearch(name, problem) : Search::Failed;
      if (result != Search::Pending) {
        list.inFlight = false;
        changed = answer(list, result, name, problem);
      }
    }
    if (!list.searching || now() < list.nextAt) return changed;
    list.nextAt = now() + kSessionSearchPeriodMillis;
    // Still waiting for the last search's answer: this one is skipped, the next is due later.
    if (list.inFlight) return changed;
    engine_.log.warn("Network search at " + list.where);
    Search result = actions_.startSearch ? actions_.startSearch(fields, problem) : Search::Failed;
    if (result == Search::Pending) {
      list.inFlight = true;
      return true;
    }
    answer(list, result, "", problem);
    return true;
  }

 private:
  using Search = NetworkDialogActions::Search;

  bool answer(SessionList& list, Search result, const std::string& name, const std::string& problem) {
    const bool first = !list.answered;
    list.answered = true;
    if (result == Search::Found) {
      std::vector<std::string> now = {listLine(engine_, name, list.where)};
      if (now == list.sessions) return false;
      list.sessions = std::move(now);
      engine_.log.warn("Session found: \"" + name + "\" at " + list.where);
      return true;
    }
    if (result == Search::NotFound) {
      if (list.sessions.empty() && !first) return false;
      engine_.log.warn(list.sessions.empty() ? "No session found at " + list.where
                                             : "The session at " + list.where + " is gone");
      list.sessions.clear();
      return true;
    }
    engine_.log.warn("Network session: " + problem);
    list.sessions.clear();
    if (askRetry(engine_)) {
      list.nextAt = now();  // at once: on the next round
    } else {
      engine_.log.warn("Network search at " + list.where + " stopped");
      list = SessionList{};
    }
    return true;
  }

  Engine& engine_;
  const NetworkDialogActions& actions_;
};

}  // namespace

bool networkConnectionDialog(Engine& engine, NetworkDialogFields fields,
                             const NetworkDialogActions& actions) {
  engine.log.shown("Network connection");
  if (fields.sessionName.size() > kSessionNameCapacity) fields.sessionName.resize(kSessionNameCapacity);
  DialogView v;
  v.text[0] = &fields.address;
  v.text[1] = &fields.port;
  v.text[2] = &fields.sessionName;
  Searcher searcher(engine, actions);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  UiInput input(engine);
  UiEvent e;
  bool opened = false;
  bool done = false;
  bool dirty = true;
  while (!done) {
    dirty |= searcher.advance(v.list, fields);
    if (dirty) draw(engine, v);
    dirty = false;
    if (!input.poll(e)) break;
    if (!e.any()) {
      // A search going on answers soon: wait for it before the script's next line, so that a
      // script acts on the list as a user who waits a moment would.
      if (v.list.inFlight) {
        std::this_thread::sleep_for(kIdleSlice);
        continue;
      }
      if (!uiKeepWaiting(engine)) break;
      continue;
    }
    dirty = true;
    int pressed = -1;
    if (e.key && e.scanCode == kScanEsc) break;
    if (e.key && e.scanCode == kScanTab) {
      v.focus = (v.focus + (e.shift ? 2 : 1)) % 3;
      continue;
    }
    if (e.key && e.scanCode == kScanEnter) {
      pressed = v.list.sessions.empty() ? kSearch : kJoin;
    } else if (e.key) {
      EditedField edited{*v.text[v.focus], ""};
      const size_t capacity = v.focus == 2 ? kSessionNameCapacity : (v.focus == 1 ? 5 : 255);
      const bool digitsOnly = v.focus == 1;
      const bool allowed = !digitsOnly || (e.character >= '0' && e.character <= '9') || e.character == 0;
      if (allowed) editFieldKey(edited, e, edited.text().size() < capacity);
      const bool edits = edited.text() != *v.text[v.focus];
      *v.text[v.focus] = edited.text();
      // Another address or port is another connection: the search there has to be chosen again.
      if (v.focus < 2 && edits) searcher.stop(v.list);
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
      case kSearch:
        searcher.choose(v.list, fields);
        break;
      case kHost:
        if (actions.host && actions.host(fields)) {
          opened = done = true;
        } else {
          editorMessageBox(engine, "Could not host session!", " OK ", "");
        }
        break;
      case kJoin:
        if (v.list.sessions.empty()) break;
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
  searcher.stop(v.list);
  clearButtons();
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return opened;
}

}  // namespace quarn
