#pragma once
// runmode.ini: written by the editor shell to ask for one task. Line 1 is the project path,
// line 2 the RunMode number, line 3 an element index; lines 4 and 5 may follow.

#include <array>
#include <cstdint>
#include <string>

#include "core/string_state.h"

namespace quarn {

inline constexpr const char* kRunModeFileName = "runmode.ini";

struct RunModeFile {
  bool present = false;                        // false: the program is the stand-alone game
  std::string projectPath;                     // line 1
  int32_t runMode = 0;                         // line 2
  std::array<int32_t, 3> numbers{-1, -1, -1};  // lines 3, 4, 5 (number n is on line n + 2)

  int32_t number(int n) const { return n >= 1 && n <= 3 ? numbers[n - 1] : -1; }
};

// Reads the file; lines end with CR LF. Numbers are read with the engine's decimal reader, so
// garbage reads as 0. A file that cannot be read (missing, a folder, a pipe, over 1 MiB) gives
// an empty path, RunMode 0 and -1 for every further number; so does a line the file does not
// have.
RunModeFile readRunModeFile(const std::string& path, StringState& strings);

}  // namespace quarn
