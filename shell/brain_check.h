#pragma once
// Checking every brain of a project with the real compiler and back end, and pointing each
// error at the file and line a user edits: for a brain kept in the project file, the line of
// the .prj; for a brain taken from a .brn source, the line of that file.

#include <cstdint>
#include <string>
#include <vector>

#include "shell/shell_project.h"

namespace quarn::shell {

struct BrainProblem {
  std::string file;
  int line = 0;  // from 1; 0 when the error belongs to no one line
  int32_t element = 0;
  std::string elementName;
  std::string message;
};

// "file:line: 'NAME' brain (element N): message", or "file: ..." without a line.
std::string formatProblem(const BrainProblem& problem);

struct BrainCheck {
  int32_t checked = 0;
  std::vector<BrainProblem> problems;
};

// Compiles the brain of every element of an opened project, in element order.
BrainCheck checkBrains(ShellProject& project);

}  // namespace quarn::shell
