#pragma once
// The windowed form of the shell: one screen, drawn with the editor toolkit, that lists a
// project's elements, edits them and starts quarn for each task. Driven by the same
// automation as quarn (QUARN_SCRIPT and the rest; docs/automation.md).

#include <string>

namespace quarn::shell {

// Opens the window on the project (an empty path: the project last chosen in the studio's
// current paths file) and returns the program's exit status when it is closed.
int runShellWindow(const std::string& baseDirectory, const std::string& projectPath);

}  // namespace quarn::shell
