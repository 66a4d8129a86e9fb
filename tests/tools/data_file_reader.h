/*
 * Reads files from the studio data folder and pulls little-endian bytes, 16-bit values and signed
 * 32-bit values out of them; every read goes through std::string::at, so an offset past the end
 * throws std::out_of_range.
 */
#pragma once
// Reads the generated studio data files for the data tests.

#include <cstdint>
#include <cstring>
#include <string>

#include "tests/support/test_support.h"

namespace quarn::test {

inline std::string readDataFile(const std::string& name) { return readFile(studioDir() / "data" / name); }

inline uint8_t byteAt(const std::string& bytes, size_t offset) {
  return static_cast<uint8_t>(bytes.at(offset));
}

inline uint16_t u16At(const std::string& bytes, size_t offset) {
  return static_cast<uint16_t>(byteAt(bytes, offset) | byteAt(bytes, offset + 1) << 8);
}

inline int32_t i32At(const std::string& bytes, size_t offset) {
  uint32_t value = 0;
  // Byte offset+3 is shifted in first, so it ends up most significant: bytes 00 80 FF FF give
  // 0xFFFF8000, which casts to -32768.
  for (int i = 3; i >= 0; --i) value = value << 8 | byteAt(bytes, offset + static_cast<size_t>(i));
  return static_cast<int32_t>(value);
}

}  // namespace quarn::test
