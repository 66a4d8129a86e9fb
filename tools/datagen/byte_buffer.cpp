/*
 * Appends or overwrites little-endian integers in a byte vector and writes a whole buffer to a
 * file, reporting any failure through the error string.
 */
#include "tools/datagen/byte_buffer.h"

#include <fstream>

namespace quarn::datagen {

void appendU16(Bytes& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value & 0xFF));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void appendI32(Bytes& out, int32_t value) {
  const auto bits = static_cast<uint32_t>(value);
  // Converting to unsigned first makes the shifts well defined for negative values: -1 appends
  // four 0xFF bytes.
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>((bits >> shift) & 0xFF));
}

void storeU16(Bytes& out, size_t offset, uint16_t value) {
  // at() throws std::out_of_range when the two bytes are not already in the buffer.
  out.at(offset) = static_cast<uint8_t>(value & 0xFF);
  out.at(offset + 1) = static_cast<uint8_t>(value >> 8);
}

bool writeBytes(const std::filesystem::path& path, const Bytes& bytes, std::string& error) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) {
    error = "cannot create " + path.string();
    return false;
  }
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // Closing flushes the buffered data, so the check that follows also catches write errors raised
  // by the flush.
  out.close();
  if (!out) {
    error = "cannot write " + path.string();
    return false;
  }
  return true;
}

}  // namespace quarn::datagen
