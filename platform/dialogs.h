#pragma once
// System message boxes (SDL_ShowMessageBox), answered by automation when nobody can click.

#include <SDL2/SDL_video.h>

#include <cstdarg>
#include <deque>
#include <string>
#include <vector>

#include "core/automation_settings.h"
#include "core/engine_log.h"

namespace quarn {

enum class DialogIcon { None, Information, Warning, Error };

struct DialogRequest {
  std::string caption;
  std::string text;
  std::vector<std::string> buttons;  // at least one; the first is the default (Enter)
  DialogIcon icon = DialogIcon::None;
  int defaultButton = 0;
  // The editor's texts break lines with "|"; the box shows them as line breaks, the log keeps
  // the text as it was given.
  bool barBreaksLines = false;
};

class Dialogs {
 public:
  Dialogs(const AutomationSettings& automation, EngineLog& log) : automation_(automation), log_(log) {}

  // Shows the box and answers the index of the button chosen, or -1 when it was closed
  // without one. Under automation the box is only logged and answers a scripted answer when
  // one is queued, else its default button (or, with QUARN_BOX_WAIT, it waits as a shown box
  // would). A box gives way to a request to leave the program: it answers -1, and once the
  // program is leaving no box is shown at all.
  int show(const DialogRequest& request);

  // A progress notice, which stays up until another replaces it; an empty text takes it down.
  // Putting up the notice that is already up does nothing: false then.
  bool showNotice(const std::string& text);

  // The command that shows a box in a process of its own (platform/box_process.h); this
  // program itself unless a test sets another.
  void setBoxCommand(std::vector<std::string> command) { boxCommand_ = std::move(command); }

  // Answers queued by the automation script, used in order by the next boxes.
  void queueAnswer(int answer) { scriptedAnswers_.push_back(answer); }
  // Takes the next queued answer, for boxes the editor draws itself; false when none waits.
  bool takeScriptedAnswer(int& answer) {
    if (scriptedAnswers_.empty()) return false;
    answer = scriptedAnswers_.front();
    scriptedAnswers_.pop_front();
    return true;
  }
  void setParentWindow(SDL_Window* window) { window_ = window; }
  SDL_Window* parentWindow() const { return window_; }

 private:
  int waitUntilLeaving();

  const AutomationSettings& automation_;
  EngineLog& log_;
  SDL_Window* window_ = nullptr;
  std::deque<int> scriptedAnswers_;
  std::string notice_;  // the progress notice up now, "" for none
  std::vector<std::string> boxCommand_;
};

// Shows the box with SDL_ShowMessageBox, over `parent` when given; holds the caller until the
// box is answered. False with `error` set when no box could be shown.
bool showSdlMessageBox(const DialogRequest& request, SDL_Window* parent, int& answer, std::string& error);

// The numeric warning box: "Value: %g\n" with the number, the text, and, when given and not
// empty, "\n" and at most the first 1023 characters of `extra`. Empty caption.
void valueBox(Dialogs& dialogs, double number, const std::string& text, const std::string* extra = nullptr);

// The error box: printf-style text cut to 255 characters, then "\r\n", captioned with the
// window title, one OK button.
void errorBox(Dialogs& dialogs, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace quarn
