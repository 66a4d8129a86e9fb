#pragma once
// Compiling a multi-project list into the game folder quarnexe/ with the engine's own
// executable compiler: the list becomes the compiler screen's working copy for one RunMode 6
// task told to create the executable, and the user's working copy is put back afterwards.

#include <string>
#include <vector>

namespace quarn::shell {

struct ListCompile {
  bool compiled = false;              // the compiler said the game folder is complete
  std::vector<std::string> messages;  // every message the compiler showed, in order
  std::string problem;                // why it could not be done at all
};

ListCompile compileList(const std::string& baseDirectory, const std::string& listPath);

}  // namespace quarn::shell
