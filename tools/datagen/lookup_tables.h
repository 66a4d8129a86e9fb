#pragma once
// The four lookup tables the engine loads at start: sines, fine sines, tangents and random bytes.

#include "tools/datagen/byte_buffer.h"

namespace quarn::datagen {

inline constexpr int kSineEntries = 3600;      // 450 degrees, 8 entries per degree
inline constexpr int kFineSineRows = 450;      // one row per whole degree
inline constexpr int kFineSineRowBytes = 256;  // 1/256 degree apart
inline constexpr int kArctanEntries = 720;     // 0 to 89.875 degrees, 8 entries per degree
inline constexpr int kArctanScale = 1024;      // tangent of 1.0 reads 1024
inline constexpr int kRandomPoolBytes = 2000;
inline constexpr uint64_t kRandomSeed = 0x5155'4152'4E00'2000;

// sinusbig.bin: int32 entry i = sin(i/8 degree) * 32768, rounded to nearest.
Bytes makeSineTable();

// sinus.bin: 450 rows of 256 signed bytes. Byte k of row r is sin(r + k/256 degree) * 128,
// except bytes 1 and 255, which hold the sine of the whole degree r: the engine reads the
// sine of r at byte 1 of row r and the cosine of r at byte 255 of row r + 90. Values clamp
// to -128..127, so a sine of exactly 1 reads 127.
Bytes makeFineSineTable();

// atan.bin: 720 ascending int32, entry i = tan(i/8 degree) * 1024, rounded to nearest.
Bytes makeArctanTable();

// random.bin: 2000 bytes of splitmix64 output from kRandomSeed, each 64-bit value stored
// little-endian.
Bytes makeRandomPool();

}  // namespace quarn::datagen
