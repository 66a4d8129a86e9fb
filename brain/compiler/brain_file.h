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
  // The file ended its lines with LF alone (as most editors on Linux save); content has them
  // as CR LF, the line end brains are read with.
  bool lfLineEnds = false;
  std::string content;
};

// The brain file at an engine path ("\" accepted for "/"; names that differ only in letter
// case are found). A file without a single CR LF but with LF line ends gets CR LF ones: read
// as it is, it would be one long line, and the brain would compile to almost nothing without
// a word of warning.
BrainFile readBrainFile(std::string_view path);

}  // namespace quarn
