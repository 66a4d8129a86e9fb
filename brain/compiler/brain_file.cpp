#include "brain/compiler/brain_file.h"

#include <cstdio>
#include <optional>

#include "core/path_lookup.h"

namespace quarn {

BrainFile readBrainFile(std::string_view path) {
  BrainFile f;
  std::optional<std::string> host = hostPath(path);
  if (!host) return f;
  std::FILE* fp = openExisting(resolveExisting(*host));
  if (fp == nullptr) return f;
  f.exists = true;
  char buffer[65536];
  for (;;) {
    size_t n = std::fread(buffer, 1, sizeof buffer, fp);
    if (n == 0) break;
    if (f.content.size() + n > kMaxBrainFileBytes) {
      f.tooLarge = true;
      f.content.clear();
      break;
    }
    f.content.append(buffer, n);
  }
  std::fclose(fp);
  if (f.content.find("\r\n") == std::string::npos && f.content.find('\n') != std::string::npos) {
    std::string crlf;
    crlf.reserve(f.content.size() + f.content.size() / 16);
    for (char c : f.content) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    f.content = std::move(crlf);
    f.lfLineEnds = true;
  }
  return f;
}

}  // namespace quarn
