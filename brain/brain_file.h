#pragma once
// Reading a brain file whole, as the compiler and the header operations see it.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarn {

// Far beyond any brain: the code of a brain this long could never fit the code area.
inline constexpr size_t kMaxBrainFileBytes = size_t{64} << 20;

struct BrainFile {
  bool exists = false;    // the file could be opened
  bool tooLarge = false;  // it holds more than kMaxBrainFileBytes (content is then empty)
  std::string content;
};

// The brain file at an engine path ("\" accepted for "/"; names that differ only in letter
// case are found).
BrainFile readBrainFile(std::string_view path);

}  // namespace quarn
