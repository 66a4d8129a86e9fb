/*
 * Computes the zlib CRC-32 of a stored level, writes levels.crc lines from a list of these sums,
 * and checks one level against those lines and then against the form of its unscrambled text.
 */
#include "project/level_integrity.h"

#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "core/crlf_lines.h"
#include "core/scramble.h"

namespace quarn {

uint32_t levelCrc(std::string_view bytes) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most 4 GiB a call; a level is far smaller, but the loop keeps it honest.
  while (!bytes.empty()) {
    // Feeds at most 1 GiB per call, so the length always fits zlib's uInt.
    uInt part = static_cast<uInt>(std::min<size_t>(bytes.size(), 1u << 30));
    crc = crc32(crc, reinterpret_cast<const Bytef*>(bytes.data()), part);
    bytes.remove_prefix(part);
  }
  return static_cast<uint32_t>(crc);
}

std::string levelChecksumsText(const std::vector<LevelChecksum>& levels) {
  std::string text;
  for (const LevelChecksum& level : levels) {
    char crc[16];
    // Always eight upper-case digits; 0x1A2B is written as level001.prj|00001A2B followed by CR
    // LF.
    std::snprintf(crc, sizeof crc, "%08X", level.crc);
    text += level.name + "|" + crc + "\r\n";
  }
  return text;
}

LevelCheck checkLevel(std::string_view name, std::string_view stored, std::string_view checksums) {
  for (const std::string& line : splitCrlfLines(checksums)) {
    size_t bar = line.find('|');
    // Only lines whose text before the bar equals the name are checked. If the name appears more
    // than once, every one of those lines must match, and an unlisted level skips this check.
    if (bar == std::string::npos || line.substr(0, bar) != name) continue;
    char* end = nullptr;
    std::string hex = line.substr(bar + 1);
    unsigned long listed = std::strtoul(hex.c_str(), &end, 16);
    // An empty sum, or trailing characters after the hex digits, counts as damage just like a
    // wrong sum.
    if (hex.empty() || *end != '\0' || listed != levelCrc(stored)) return LevelCheck::Damaged;
  }
  // Unscrambling works in place, so it runs on a copy of the stored bytes.
  std::string text(stored);
  unscrambleBytes({reinterpret_cast<uint8_t*>(text.data()), text.size()});
  if (text.empty() || text[0] != ';') return LevelCheck::Damaged;
  for (unsigned char c : text)
    if (c < 0x20 && c != '\r' && c != '\n' && c != '\t') return LevelCheck::Damaged;
  return LevelCheck::Intact;
}

}  // namespace quarn
