#pragma once
// The data scrambling of a finished game's files.
//
// A file is a sequence of little-endian 32-bit words w; scrambling turns each into
// rotl(w XOR kScrambleKey, 13) and unscrambling undoes it as rotl(w, 19) XOR kScrambleKey.
// The 1 to 3 bytes after the last whole word are copied unchanged.

#include <cstdint>
#include <span>

#include "core/engine_string.h"

namespace quarn {

inline constexpr uint32_t kScrambleKey = 0x5D1B7A39;

uint32_t scrambleWord(uint32_t w);
uint32_t unscrambleWord(uint32_t w);

// In place over whole words; a trailing part word is left as it is.
void scrambleBytes(std::span<uint8_t> bytes);
void unscrambleBytes(std::span<uint8_t> bytes);

// Whole-file copies through the transform. With `noEncrypt` (the marker file noencrypt.txt
// was present at start) only a source whose name ends in ".prj" is transformed and every
// other file is copied plain. A missing source writes nothing. Source and destination may be
// the same file. True when the destination was written.
bool scrambleFile(const EngineString& source, const EngineString& destination, bool noEncrypt);
bool unscrambleFile(const EngineString& source, const EngineString& destination, bool noEncrypt);

}  // namespace quarn
