#pragma once
// Driving the launcher from tests: LAUNCHER_SCRIPT names a file of lines, each one of
//   click CAPTION      a left click on the centre of the button with that caption
//   wheel N            the wheel turned N notches over the text box (positive away from the user)
//   shot FILE          the window as it is shown now, saved as a BMP picture
// and LAUNCHER_LOG a file that gets one line for every screen shown, every text box filled and
// every program started. A line is taken whenever the launcher waits for input and has none;
// with the script used up, the launcher ends as if its window were closed.

#include <string>
#include <vector>

namespace quarn::launcher {

struct ScriptLine {
  std::string command;
  std::string argument;
};

// Blank lines and lines starting with "#" are skipped. False with `error` for a line that is
// not a command above, or a file that cannot be read.
bool readScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error);

// Appends a line to LAUNCHER_LOG (when set) and standard error.
void logLine(const std::string& text);

}  // namespace quarn::launcher
