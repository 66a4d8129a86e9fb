#pragma once
// Putting the working brain path into field 4 of an element line that must stay within the
// 2044 characters of an engine string.
//
// The brain is the one field that must never be cut: without its path the element has no
// brain, and the next save drops the brain from the project. Field 36 (the kind) is kept too,
// since a line without it ends the element list when the project is read back. The room comes
// from the line's other text instead.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// `line` with field 4 set to `brainPath`, made to fit `capacity` characters by, in order:
// dropping empty fields at the end of the line (they read as empty anyway), shortening the
// name (field 1), then shortening the longest of the remaining fields evenly. Fields 4 and 36
// are never touched. Each field that was shortened or dropped is described in `notes`.
// nullopt only when even the bare separators, the brain path and field 36 cannot fit.
std::optional<std::string> lineWithBrainPath(std::string_view line, std::string_view brainPath,
                                             size_t capacity, std::vector<std::string>& notes);

}  // namespace quarn
