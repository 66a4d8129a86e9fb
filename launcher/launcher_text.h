#pragma once
// Text files the launcher shows: read whole, whatever they hold.

#include <string>

namespace quarn::launcher {

// The file's text for a text box: empty when it is missing, empty, a folder or unreadable; cut
// at 1 MiB. CR LF becomes LF; bytes that are not UTF-8 are taken as Latin-1.
std::string readTextFile(const std::string& path);

}  // namespace quarn::launcher
