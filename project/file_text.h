#pragma once
// Whole-file reads and line splitting for the project and settings files.
//
// These files end their lines with CR LF; a last line without CR LF is taken whole. A file
// written elsewhere with LF-only or CR-only line ends (it then holds no CR LF at all) is split
// at each LF or CR instead, so that it still loads.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/file_bytes.h"

namespace quarn {

struct SplitText {
  std::vector<std::string_view> lines;
  bool foreignLineEnds = false;  // split at lone LF or CR because the text holds no CR LF
};
// A text that ends with a line end has no empty line after it; an empty text has no lines.
SplitText splitLines(std::string_view text);

// Lines joined with CR LF after each.
std::string joinCrLf(const std::vector<std::string_view>& lines);

}  // namespace quarn
