/*
 * Reads a regular file of up to 1 MiB as UTF-8 text: CR LF and lone CR become LF, NUL bytes are
 * dropped, valid UTF-8 sequences are copied, and every other byte is re-encoded as the two-byte
 * UTF-8 form of its Latin-1 value.
 */
#include "launcher/launcher_text.h"

#include <sys/stat.h>

#include <cstdio>

namespace quarn::launcher {

namespace {

constexpr size_t kMaxTextBytes = 1 << 20;

// The length of the UTF-8 sequence at s[i], or 0 when it is not one.
size_t utf8Length(const std::string& s, size_t i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  // The lead byte's top bits give the length; a stray continuation byte such as 0x80, or a byte
  // from 0xF8 up, gives 0.
  size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (n == 0 || i + n > s.size()) return 0;
  for (size_t k = 1; k < n; ++k)
    if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return 0;
  return n;
}

}  // namespace

std::string readTextFile(const std::string& path) {
  struct stat st {};
  // A folder or device is refused here, before fopen could succeed on it.
  if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return {};
  // One read into a 1 MiB buffer; anything past that is left unread.
  std::string bytes(kMaxTextBytes, '\0');
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  bytes.resize(got);
  std::string text;
  for (size_t i = 0; i < bytes.size();) {
    if (bytes[i] == '\r') {
      ++i;
      // For CR LF only the CR is dropped, and the LF is copied on the next pass.
      if (i < bytes.size() && bytes[i] == '\n') continue;
      text += '\n';
      continue;
    }
    if (bytes[i] == '\0') {
      ++i;
      continue;
    }
    size_t n = utf8Length(bytes, i);
    if (n > 0) {
      text.append(bytes, i, n);
      i += n;
    } else {
      // Example: 0xE9 followed by "a" fails the continuation check and becomes C3 A9.
      unsigned char c = static_cast<unsigned char>(bytes[i++]);
      text += static_cast<char>(0xC0 | (c >> 6));
      text += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return text;
}

}  // namespace quarn::launcher
