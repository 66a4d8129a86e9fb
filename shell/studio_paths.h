#pragma once
// Paths as the shell shows them: inside the studio folder relative to it ("./"), as the
// project files write them; elsewhere whole.

#include <string>

namespace quarn::shell {

inline std::string shownPath(const std::string& path, const std::string& base) {
  return path.starts_with(base) ? "./" + path.substr(base.size()) : path;
}

}  // namespace quarn::shell
