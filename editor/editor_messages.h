#pragma once
// The editor's message box and progress notice, drawn by the toolkit on the UiSurface.
//
// Every box is logged. Under automation a box takes the script's queued answer (`answer N`),
// else the script's input (Enter, Delete, a click on a button) as a user's would, and when the
// script has nothing more it takes its first button, or with QUARN_BOX_WAIT waits until the
// program is asked to leave. A box gives way to a request to leave: it closes without an
// answer, and once the program is leaving no box is shown at all.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

// Texts use "|" for a line break; button captions carry their own spaces (" OK ", " YES ").
// With a button, answers 1 or 2: Enter gives 1, Delete 2, a click the button's number, and a
// box closed without an answer counts as Enter. With both buttons empty, shows the text as a
// progress notice that stays until the next call (or clears it when the text is empty too)
// and answers 0.
int editorMessageBox(Engine& engine, const std::string& text, const std::string& button1,
                     const std::string& button2);

// Where the box of `text` with these buttons lies: the panel and the two buttons (a button
// not shown has an empty rectangle).
struct MessageBoxLayout {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int32_t button1[4] = {};
  int32_t button2[4] = {};
};
MessageBoxLayout messageBoxLayout(Engine& engine, const std::string& text, const std::string& button1,
                                  const std::string& button2);

// Whether a progress notice is up now.
bool progressNoticeShown();

}  // namespace quarn
