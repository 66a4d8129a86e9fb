#pragma once
// The "/"-prefixed integers of the command line, read by brains through par_count and par_get.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct LaunchParameters {
  static constexpr int32_t kCapacity = 256;
  std::array<int32_t, kCapacity> values{};
  int32_t count = 0;

  // The i-th parameter counting from 0; 0 for an index outside 0..count-1.
  int32_t get(int32_t index) const { return index >= 0 && index < count ? values[index] : 0; }
};

// Parses "/5 /-2 /x": each "/" is followed by an atoi-style integer (a letter gives 0). A
// command line that does not start with "/" gives no parameters.
LaunchParameters parseCommandLine(std::string_view commandLine);

// The process's arguments joined back into one command line with single spaces.
std::string joinArguments(int argc, char** argv);

}  // namespace quarn
