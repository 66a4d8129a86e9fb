#pragma once
// Reading a whole file into memory, for every file the engine reads whole: the run-mode file,
// fonts, lookup tables, scripts, projects and settings.
//
// Any file may be missing, empty, a folder, a pipe, truncated or hostile. None of that throws
// or blocks: the answer says what went wrong and the caller skips or defaults.

#include <cstddef>
#include <string>
#include <string_view>

namespace quarn {

enum class FileRead { Ok, Missing, TooLarge, Unreadable };

// The whole file (found case-insensitively when the exact name misses). Anything that is not
// a regular file reads as Missing; files above maxBytes are refused rather than cut; a read
// error part-way is Unreadable. On anything but Ok, bytes is empty.
FileRead readFileBytes(std::string_view path, size_t maxBytes, std::string& bytes);

// True when the path names a regular file that can be opened for reading.
bool fileIsPresent(std::string_view path);

}  // namespace quarn
