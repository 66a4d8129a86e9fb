#pragma once
// The editor's message box and progress notice, as the rest of the program calls them.
//
// Until the software-drawn editor toolkit draws them on the UiSurface, a box with buttons is
// shown as a system message box (answered by automation when nobody can click) and a progress
// notice is only logged.

#include <string>

namespace quarn {

struct Engine;

// Texts use "|" for a line break; button captions carry their own spaces (" OK ", " YES ").
// With a button, answers 1 or 2 (Enter gives 1). With both buttons empty, shows the text as a
// progress notice (or clears it when the text is empty too) and answers 0.
int editorMessageBox(Engine& engine, const std::string& text, const std::string& button1,
                     const std::string& button2);

}  // namespace quarn
