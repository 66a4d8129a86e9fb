#pragma once
// Text files of the engine end their lines with CR LF; only that pair ends a line.

#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The lines of `bytes`, split at CR LF pairs only (a lone CR or LF stays inside its line). A
// last line without CR LF is kept; nothing follows a final CR LF.
std::vector<std::string> splitCrlfLines(std::string_view bytes);

}  // namespace quarn
