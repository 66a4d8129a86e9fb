/*
 * Implements the reversible word transform of scrambled game files and the whole-file copies that
 * apply it. Each whole word is read little-endian, passed through scrambleWord or unscrambleWord,
 * and stored back in place, and transformWords takes the transform as a template argument. The
 * file functions decide per source whether to transform at all; only when they do is the byte pass
 * handed to copyThrough.
 */
#include "core/scramble.h"

#include <bit>
#include <cstring>

#include "core/file_ops.h"

namespace quarn {

namespace {

uint32_t loadLittle(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

void storeLittle(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w);
  p[1] = static_cast<uint8_t>(w >> 8);
  p[2] = static_cast<uint8_t>(w >> 16);
  p[3] = static_cast<uint8_t>(w >> 24);
}

template <uint32_t (*Transform)(uint32_t)>
void transformWords(std::span<uint8_t> bytes) {
  for (size_t i = 0; i + 4 <= bytes.size(); i += 4) storeLittle(&bytes[i], Transform(loadLittle(&bytes[i])));
}

bool transformed(const EngineString& source, bool noEncrypt) {
  return !noEncrypt || source.view().ends_with(".prj");
}

}  // namespace

uint32_t scrambleWord(uint32_t w) { return std::rotl(w ^ kScrambleKey, 13); }
// Rotating left by 19 is rotating right by 13, so this undoes scrambleWord in reverse order: the
// rotation first, then the XOR with the same key.
uint32_t unscrambleWord(uint32_t w) { return std::rotl(w, 19) ^ kScrambleKey; }

void scrambleBytes(std::span<uint8_t> bytes) { transformWords<scrambleWord>(bytes); }
void unscrambleBytes(std::span<uint8_t> bytes) { transformWords<unscrambleWord>(bytes); }

bool scrambleFile(const EngineString& source, const EngineString& destination, bool noEncrypt) {
  if (!transformed(source, noEncrypt)) return copyFile(source, destination);
  return copyThrough(source, destination, scrambleBytes);
}

bool unscrambleFile(const EngineString& source, const EngineString& destination, bool noEncrypt) {
  if (!transformed(source, noEncrypt)) return copyFile(source, destination);
  return copyThrough(source, destination, unscrambleBytes);
}

}  // namespace quarn
