#include "editor/editor_messages.h"

#include <algorithm>

#include "core/engine.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

std::string trimmed(const std::string& s) {
  size_t b = s.find_first_not_of(' ');
  size_t e = s.find_last_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

}  // namespace

int editorMessageBox(Engine& engine, const std::string& text, const std::string& button1,
                     const std::string& button2) {
  if (button1.empty() && button2.empty()) {
    engine.platform->dialogs.showNotice(text);
    return 0;
  }
  DialogRequest request;
  request.text = text;
  request.barBreaksLines = true;
  if (!button1.empty()) request.buttons.push_back(trimmed(button1));
  if (!button2.empty()) request.buttons.push_back(trimmed(button2));
  int answer = engine.platform->dialogs.show(request);
  // Closing the box without a button counts as Enter, the first button.
  if (answer < 0) answer = 0;
  // A box with only a second button still answers 2 for it.
  if (button1.empty()) return 2;
  return answer + 1;
}

}  // namespace quarn
