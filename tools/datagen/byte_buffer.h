#pragma once
// Little-endian byte assembly and whole-file output for the generated data files.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace quarn::datagen {

using Bytes = std::vector<uint8_t>;

void appendU16(Bytes& out, uint16_t value);
void appendI32(Bytes& out, int32_t value);

// Overwrites two bytes at offset; the buffer must already hold them.
void storeU16(Bytes& out, size_t offset, uint16_t value);

// Writes the whole buffer. Returns false with a message in error when the file cannot be
// written completely, so a full disk never passes as a generated file.
bool writeBytes(const std::filesystem::path& path, const Bytes& bytes, std::string& error);

}  // namespace quarn::datagen
