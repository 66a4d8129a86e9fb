/*
 * Generates the engine's lookup tables deterministically: the sine, fine-sine and tangent tables
 * evaluate std::sin or std::tan at fixed steps and round to nearest, and the random pool comes
 * from splitmix64 started at a fixed seed, so each run yields identical bytes.
 */
#include "tools/datagen/lookup_tables.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quarn::datagen {

namespace {

double sineOfDegrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

uint8_t fineSineByte(double degrees) {
  // A sine of 1 scales to 128, which the clamp turns into 127 before the value is stored as a
  // signed byte's bit pattern.
  const long scaled = std::lround(sineOfDegrees(degrees) * 128.0);
  return static_cast<uint8_t>(static_cast<int8_t>(std::clamp(scaled, -128L, 127L)));
}

uint64_t splitmix64(uint64_t& state) {
  state += 0x9E37'79B9'7F4A'7C15;
  uint64_t z = state;
  z = (z ^ (z >> 30)) * 0xBF58'476D'1CE4'E5B9;
  z = (z ^ (z >> 27)) * 0x94D0'49BB'1331'11EB;
  return z ^ (z >> 31);
}

}  // namespace

Bytes makeSineTable() {
  Bytes out;
  out.reserve(kSineEntries * 4);
  for (int i = 0; i < kSineEntries; ++i) {
    appendI32(out, static_cast<int32_t>(std::lround(sineOfDegrees(i / 8.0) * 32768.0)));
  }
  return out;
}

Bytes makeFineSineTable() {
  Bytes out(kFineSineRows * kFineSineRowBytes);
  for (int row = 0; row < kFineSineRows; ++row) {
    uint8_t* bytes = out.data() + row * kFineSineRowBytes;
    for (int k = 0; k < kFineSineRowBytes; ++k) bytes[k] = fineSineByte(row + k / 256.0);
    // These two overwrites must follow the loop: it wrote sin(r + 1/256) and sin(r + 255/256)
    // there, and both positions must hold sin(r).
    bytes[1] = fineSineByte(row);
    bytes[kFineSineRowBytes - 1] = fineSineByte(row);
  }
  return out;
}

Bytes makeArctanTable() {
  Bytes out;
  out.reserve(kArctanEntries * 4);
  for (int i = 0; i < kArctanEntries; ++i) {
    const double tangent = std::tan(i / 8.0 * std::numbers::pi / 180.0);
    appendI32(out, static_cast<int32_t>(std::lround(tangent * kArctanScale)));
  }
  return out;
}

Bytes makeRandomPool() {
  Bytes out;
  out.reserve(kRandomPoolBytes);
  uint64_t state = kRandomSeed;
  while (out.size() < kRandomPoolBytes) {
    const uint64_t value = splitmix64(state);
    // Each 64-bit value gives up to eight bytes, lowest byte first; the size check stops mid-value
    // once the pool is full.
    for (int shift = 0; shift < 64 && out.size() < kRandomPoolBytes; shift += 8) {
      out.push_back(static_cast<uint8_t>((value >> shift) & 0xFF));
    }
  }
  return out;
}

}  // namespace quarn::datagen
