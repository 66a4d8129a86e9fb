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
  // one is queued, else its default button.
  int show(const DialogRequest& request);

  // Answers queued by the automation script, used in order by the next boxes.
  void queueAnswer(int answer) { scriptedAnswers_.push_back(answer); }
  void setParentWindow(SDL_Window* window) { window_ = window; }
  SDL_Window* parentWindow() const { return window_; }

 private:
  const AutomationSettings& automation_;
  EngineLog& log_;
  SDL_Window* window_ = nullptr;
  std::deque<int> scriptedAnswers_;
};

// The numeric warning box: "Value: %g\n" with the number, the text, and, when given and not
// empty, "\n" and at most the first 1023 characters of `extra`. Empty caption.
void valueBox(Dialogs& dialogs, double number, const std::string& text, const std::string* extra = nullptr);

// The error box: printf-style text cut to 255 characters, then "\r\n", captioned with the
// window title, one OK button.
void errorBox(Dialogs& dialogs, const char* format, ...) __attribute__((format(printf, 2, 3)));

}  // namespace quarn
