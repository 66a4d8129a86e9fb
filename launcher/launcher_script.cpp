/*
 * Reads the launcher's test script into a list of command and argument pairs, stopping at the
 * first bad line with a message that names the file and line number, and writes launcher messages
 * to standard error and, when LAUNCHER_LOG is set, to that file.
 */
#include "launcher/launcher_script.h"

#include <cstdio>
#include <cstdlib>

#include "launcher/launcher_text.h"

namespace quarn::launcher {

bool readScript(const std::string& path, std::vector<ScriptLine>& lines, std::string& error) {
  // readTextFile gives empty text both for a missing file and for an empty one, so this open is
  // what tells the two apart and reports a file that cannot be opened.
  std::FILE* probe = std::fopen(path.c_str(), "rb");
  if (!probe) {
    error = "cannot read " + path;
    return false;
  }
  std::fclose(probe);
  std::string text = readTextFile(path);
  size_t start = 0;
  int number = 0;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // The last piece has no newline, so start is moved past the end to stop the loop; a trailing
    // newline yields one empty line that is then skipped.
    start = end == std::string::npos ? text.size() + 1 : end + 1;
    ++number;
    if (line.empty() || line[0] == '#') continue;
    size_t space = line.find(' ');
    // Only the first space splits, so an argument keeps its inner spaces: "click Order Online"
    // gives "click" and "Order Online".
    ScriptLine s{line.substr(0, space), space == std::string::npos ? "" : line.substr(space + 1)};
    // "click " with nothing after the space leaves an empty argument and is rejected too.
    if ((s.command != "click" && s.command != "wheel" && s.command != "shot") || s.argument.empty()) {
      error = path + " line " + std::to_string(number) + ": not a command: " + line;
      return false;
    }
    lines.push_back(s);
  }
  return true;
}

void logLine(const std::string& text) {
  std::fprintf(stderr, "launcher: %s\n", text.c_str());
  // An unset or empty LAUNCHER_LOG writes to standard error only; the file is opened in append
  // mode on each call.
  const char* log = std::getenv("LAUNCHER_LOG");
  if (!log || !*log) return;
  if (std::FILE* f = std::fopen(log, "ab")) {
    std::fprintf(f, "%s\n", text.c_str());
    std::fclose(f);
  }
}

}  // namespace quarn::launcher
