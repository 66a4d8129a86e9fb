/*
 * Splits bytes into lines at each CR LF pair, skipping the LF after a match, so "a\r\n\r\nb" gives
 * "a", "", "b".
 */
#include "core/crlf_lines.h"

namespace quarn {

std::vector<std::string> splitCrlfLines(std::string_view bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i + 1 < bytes.size(); ++i) {
    if (bytes[i] == '\r' && bytes[i + 1] == '\n') {
      lines.emplace_back(bytes.substr(start, i - start));
      start = i + 2;
      ++i;
    }
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

}  // namespace quarn
