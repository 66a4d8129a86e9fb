/*
 * Writes and reads the fixed-layout save file: the sub-project word at byte 0, the listener at 4,
 * the element table from byte 8 and 2048 globals from byte 262152, 270344 bytes in all. Writing
 * fills one buffer and hands it to replaceFile. Reading takes a bounded copy and checks the header
 * with parseSaveHeader; only then are the element table and globals in engine memory overwritten.
 */
#include "world/save_file.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <vector>

#include "core/staged_file.h"
#include "world/element_record.h"

namespace quarn {

static_assert(kSaveTableBytes == kElementCount * kRecordBytes, "the save file holds the whole element table");

namespace {

// Words are stored in the host's byte order, as memcpy copies them.
void putWord(std::string& bytes, size_t at, int32_t value) { std::memcpy(bytes.data() + at, &value, 4); }

int32_t wordAt(std::string_view bytes, size_t at) {
  int32_t value = 0;
  std::memcpy(&value, bytes.data() + at, 4);
  return value;
}

// Up to one byte more than a save file holds, so that a longer file is told apart from a whole
// one without reading all of something that may be huge. False when it is no readable file.
bool readBounded(const std::string& path, std::string& bytes, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "no save file at " + path;
    return false;
  }
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    error = "cannot open the save file " + path;
    return false;
  }
  // Asking for one byte more than a save holds: a file that fills the whole buffer is too long,
  // and parseSaveHeader rejects it by its size.
  bytes.resize(kSaveFileBytes + 1);
  size_t got = std::fread(bytes.data(), 1, bytes.size(), f);
  // A short read is not an error here; only ferror counts, and the size check later rejects a
  // short file.
  bool failed = std::ferror(f) != 0;
  std::fclose(f);
  if (failed) {
    error = "cannot read the save file " + path;
    return false;
  }
  bytes.resize(got);
  return true;
}

}  // namespace

std::string saveFilePath(std::string_view baseDirectory, int32_t slot) {
  // No separator is added: base "saves/" and slot 12 give "saves/curr12.dat".
  return std::string(baseDirectory) + "curr" + std::to_string(slot) + ".dat";
}

bool writeSaveFile(const std::string& path, const EngineMemory& memory, int32_t subProject,
                   int32_t listener) {
  // Every byte is overwritten below (0 to 8, the table, then the globals up to the end), so the
  // zero fill only sets the length.
  std::string bytes(kSaveFileBytes, '\0');
  putWord(bytes, 0, subProject);
  putWord(bytes, 4, listener);
  std::memcpy(bytes.data() + kSaveTableOffset, memory.base(Arena::ElementTable), kSaveTableBytes);
  std::memcpy(bytes.data() + kSaveGlobalsOffset, memory.base(Arena::GlobalVariables), kSavedGlobalWords * 4);
  return replaceFile(path, bytes);
}

bool parseSaveHeader(std::string_view bytes, SaveHeader& header, std::string& error) {
  if (bytes.size() != kSaveFileBytes) {
    // A too-long file is reported only as "more", since readBounded stops one byte past the limit.
    error = "a save file holds " + std::to_string(kSaveFileBytes) + " bytes, this one " +
            (bytes.size() > kSaveFileBytes ? "more" : std::to_string(bytes.size()));
    return false;
  }
  SaveHeader read{wordAt(bytes, 0), wordAt(bytes, 4)};
  if (read.subProject < 1 || read.subProject > kHighestSubProject) {
    error = "the save file names sub-project " + std::to_string(read.subProject) + ", which no game has";
    return false;
  }
  header = read;
  return true;
}

bool readSaveHeader(const std::string& path, SaveHeader& header, std::string& error) {
  std::string bytes;
  if (!readBounded(path, bytes, error)) return false;
  if (!parseSaveHeader(bytes, header, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

bool applySaveBytes(std::string_view bytes, const EngineMemory& memory, SaveHeader& header,
                    std::string& error) {
  if (!parseSaveHeader(bytes, header, error)) return false;
  // The brain entries point into this run's code area: the saved ones belonged to another
  // compilation and would send the brains anywhere.
  auto* table = reinterpret_cast<ElementRecord*>(memory.base(Arena::ElementTable));
  // Brain entries are copied out before the table is overwritten and written back after it, so
  // only that field of every record keeps its current value.
  std::vector<uint32_t> entries(kElementCount);
  for (int i = 0; i < kElementCount; ++i) entries[i] = table[i].brain_entry;
  std::memcpy(memory.base(Arena::ElementTable), bytes.data() + kSaveTableOffset, kSaveTableBytes);
  for (int i = 0; i < kElementCount; ++i) table[i].brain_entry = entries[i];
  std::memcpy(memory.base(Arena::GlobalVariables), bytes.data() + kSaveGlobalsOffset, kSavedGlobalWords * 4);
  return true;
}

bool loadSaveFile(const std::string& path, const EngineMemory& memory, SaveHeader& header,
                  std::string& error) {
  std::string bytes;
  if (!readBounded(path, bytes, error)) return false;
  if (!applySaveBytes(bytes, memory, header, error)) {
    error = path + ": " + error;
    return false;
  }
  return true;
}

}  // namespace quarn
