#include "project/file_text.h"

#include <cstdio>
#include <memory>

#include "core/path_lookup.h"

namespace quarn {

FileRead readFileBytes(std::string_view path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  auto host = hostPath(path);
  if (!host) return FileRead::Missing;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openExisting(*host), std::fclose);
  if (!file) return FileRead::Missing;
  char chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n > 0) {
      if (bytes.size() + n > maxBytes) {
        bytes.clear();
        return FileRead::TooLarge;
      }
      bytes.append(chunk, n);
    }
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    bytes.clear();
    return FileRead::Unreadable;
  }
  return FileRead::Ok;
}

bool fileIsPresent(std::string_view path) {
  auto host = hostPath(path);
  if (!host) return false;
  std::FILE* f = openExisting(*host);
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

SplitText splitLines(std::string_view text) {
  SplitText out;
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
