/*
 * Shows system message boxes and, under automation, answers them without showing anything.
 * Dialogs::show first refuses boxes once leaving is requested. With automation active it takes a
 * queued scripted answer or the default button, or waits for leaving. Otherwise it shows the box
 * in a separate process and falls back to an in-process SDL box when that process fails. valueBox
 * and errorBox build the program's two standard boxes on top of show.
 */
#include "platform/dialogs.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>

#include "platform/box_process.h"
#include "platform/leave_request.h"
#include "platform/main_window.h"
#include "platform/window_input.h"

namespace quarn {

namespace {

// DialogIcon::None maps to no SDL icon flag.
Uint32 iconFlag(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Information:
      return SDL_MESSAGEBOX_INFORMATION;
    case DialogIcon::Warning:
      return SDL_MESSAGEBOX_WARNING;
    case DialogIcon::Error:
      return SDL_MESSAGEBOX_ERROR;
    case DialogIcon::None:
      break;
  }
  return 0;
}

constexpr Uint32 kWaitSliceMs = 5;

}  // namespace

int Dialogs::show(const DialogRequest& request) {
  // The log line is the caption and the text joined by ": ", or only the text when there is no
  // caption.
  std::string logged = request.caption.empty() ? request.text : request.caption + ": " + request.text;
  // Nobody is there to answer a box that would only hold the program on its way out.
  if (leaveRequested()) {
    log_.warn("dialog not shown, the program is leaving: " + logged);
    return -1;
  }
  log_.shown(logged);
  if (automation_.active()) {
    // With QUARN_BOX_WAIT and no queued answer the box blocks as a real one would, until leaving
    // is requested.
    if (scriptedAnswers_.empty() && automation_.boxesWait) return waitUntilLeaving();
    int answer = request.defaultButton;
    if (!scriptedAnswers_.empty()) {
      answer = scriptedAnswers_.front();
      scriptedAnswers_.pop_front();
    }
    log_.warn("dialog answered by automation with button " + std::to_string(answer + 1));
    return answer;
  }
  // The box command is filled lazily, so a command set by setBoxCommand beforehand is kept.
  if (boxCommand_.empty()) boxCommand_ = messageBoxCommand();
  BoxResult box = showBoxInProcess(boxCommand_, request);
  if (box.outcome == BoxOutcome::Answered) return box.answer;
  if (box.outcome == BoxOutcome::GaveWay) {
    log_.warn("dialog closed without an answer: the program is leaving");
    return -1;
  }
  // Without a box process the box can still be shown here; it then holds the program until
  // it is answered.
  log_.warn("message box shown in the program itself: " + box.error);
  int answer = -1;
  std::string error;
  if (!showSdlMessageBox(request, window_, answer, error)) {
    log_.warn("message box could not be shown: " + error);
    // When no box could be shown at all, the default button stands as the answer.
    return request.defaultButton;
  }
  return answer;
}

bool showSdlMessageBox(const DialogRequest& request, SDL_Window* parent, int& answer, std::string& error) {
  std::vector<SDL_MessageBoxButtonData> buttons;
  for (size_t i = 0; i < request.buttons.size(); ++i) {
    // Only the button at defaultButton is marked as the Enter key's choice.
    Uint32 flags = static_cast<int>(i) == request.defaultButton ? SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT : 0;
    buttons.push_back({flags, static_cast<int>(i), request.buttons[i].c_str()});
  }
  std::string shownText = request.text;
  // Only the shown copy has its bars turned into newlines; request.text is left as given.
  if (request.barBreaksLines) std::replace(shownText.begin(), shownText.end(), '|', '\n');
  SDL_MessageBoxData data{};
  data.flags = iconFlag(request.icon);
  data.window = parent;
  data.title = request.caption.c_str();
  data.message = shownText.c_str();
  data.numbuttons = static_cast<int>(buttons.size());
  data.buttons = buttons.data();
  answer = -1;
  if (SDL_ShowMessageBox(&data, &answer) != 0) {
    error = SDL_GetError();
    return false;
  }
  return true;
}

int Dialogs::waitUntilLeaving() {
  log_.warn("dialog waits for an answer that automation does not give");
  // Keeps pumping leave events so that a signal or the close box can end the wait.
  while (!leaveRequested()) {
    takeLeaveEvents();
    SDL_Delay(kWaitSliceMs);
  }
  log_.warn("dialog closed without an answer: the program is leaving");
  return -1;
}

bool Dialogs::showNotice(const std::string& text) {
  // Repeating the notice already up neither logs it nor reports a change; an empty text clears it
  // without logging.
  if (text == notice_) return false;
  notice_ = text;
  if (!text.empty()) log_.shown(text);
  return true;
}

void valueBox(Dialogs& dialogs, double number, const std::string& text, const std::string* extra) {
  char head[64];
  // For 2.5 the head reads "Value: 2.5\n"; %g drops trailing zeros.
  std::snprintf(head, sizeof head, "Value: %g\n", number);
  DialogRequest request;
  request.text = head + text;
  if (extra && !extra->empty()) request.text += "\n" + extra->substr(0, 1023);
  request.buttons = {"OK"};
  request.icon = DialogIcon::Warning;
  // The game window stays out of the way while the box is up, and the cursor is shown for it.
  SDL_Window* window = dialogs.parentWindow();
  if (window) SDL_HideWindow(window);
  SDL_ShowCursor(SDL_ENABLE);
  dialogs.show(request);
  SDL_ShowCursor(SDL_DISABLE);
  if (window) SDL_ShowWindow(window);
}

void errorBox(Dialogs& dialogs, const char* format, ...) {
  char text[256];
  va_list args;
  va_start(args, format);
  // Text beyond 255 characters is cut off, since the buffer keeps one byte for the terminator.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  DialogRequest request;
  request.caption = kWindowTitle;
  request.text = std::string(text) + "\r\n";
  request.buttons = {"OK"};
  request.icon = DialogIcon::Error;
  dialogs.show(request);
}

}  // namespace quarn
