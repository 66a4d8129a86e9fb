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

namespace quarn {

enum class FileRead { Ok, Missing, TooLarge, Unreadable };

// The whole file (found case-insensitively when the exact name misses). Files above maxBytes
// are refused rather than cut.
FileRead readFileBytes(std::string_view path, size_t maxBytes, std::string& bytes);
bool fileIsPresent(std::string_view path);

struct SplitText {
  std::vector<std::string_view> lines;
  bool foreignLineEnds = false;  // split at lone LF or CR because the text holds no CR LF
};
// A text that ends with a line end has no empty line after it; an empty text has no lines.
SplitText splitLines(std::string_view text);

// Lines joined with CR LF after each.
std::string joinCrLf(const std::vector<std::string_view>& lines);

}  // namespace quarn
