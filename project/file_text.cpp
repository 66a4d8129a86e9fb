/*
 * Splits file text into line views and joins lines back with CR LF; the views point into the given
 * text, which must outlive them.
 */
#include "project/file_text.h"

namespace quarn {

SplitText splitLines(std::string_view text) {
  SplitText out;
  // A single CR LF anywhere makes CR LF the only separator, so lone CRs or LFs then stay inside
  // lines. Without one, "a\n\nb" splits into "a", "" and "b".
  bool crlf = text.find("\r\n") != std::string_view::npos;
  out.foreignLineEnds = !crlf && text.find_first_of("\r\n") != std::string_view::npos;
  size_t start = 0;
  while (start < text.size()) {
    size_t end;
    size_t next;
    if (crlf || !out.foreignLineEnds) {
      end = text.find("\r\n", start);
      next = end == std::string_view::npos ? text.size() : end + 2;
    } else {
      end = text.find_first_of("\r\n", start);
      next = end == std::string_view::npos ? text.size() : end + 1;
    }
    if (end == std::string_view::npos) end = text.size();
    out.lines.push_back(text.substr(start, end - start));
    start = next;
  }
  return out;
}

std::string joinCrLf(const std::vector<std::string_view>& lines) {
  std::string out;
  for (std::string_view l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

}  // namespace quarn
