#pragma once
// The save file of a finished game ("curr" + slot + ".dat" in the game folder): the sub-project
// that was running, the sound listener, the whole element table and the first 2048 globals,
// in that order and at fixed places. A file of any other size is not a save file of this game.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_memory.h"

namespace quarn {

inline constexpr uint32_t kSaveTableOffset = 8;
inline constexpr uint32_t kSaveTableBytes = 262144;
inline constexpr uint32_t kSaveGlobalsOffset = kSaveTableOffset + kSaveTableBytes;
inline constexpr uint32_t kSavedGlobalWords = 2048;
inline constexpr uint32_t kSaveFileBytes = kSaveGlobalsOffset + kSavedGlobalWords * 4;
// Sub-project files are named with three digits.
inline constexpr int32_t kHighestSubProject = 999;

// BaseDirectory + "curr" + slot + ".dat"; the slot in decimal without leading zeros.
std::string saveFilePath(std::string_view baseDirectory, int32_t slot);

// Writes the element table and the globals as they are now, crash-safely: a save that fails
// or is interrupted leaves the previous file of the slot whole. False when it could not be
// written.
bool writeSaveFile(const std::string& path, const EngineMemory& memory, int32_t subProject, int32_t listener);

struct SaveHeader {
  int32_t subProject = 0;
  int32_t listener = 0;
};

// The header of a save file, checked: the file has exactly the size of a save file and names a
// sub-project from 1 to 999. False with `error` saying what is wrong otherwise.
bool readSaveHeader(const std::string& path, SaveHeader& header, std::string& error);

// The same checks on bytes already read (the fuzz target's way in).
bool parseSaveHeader(std::string_view bytes, SaveHeader& header, std::string& error);

// Loads a checked save file into the running world: each element's brain entry stays that of
// the freshly compiled project, everything else of the table comes from the file, and the
// first 2048 globals too. Nothing is changed when the file does not pass the checks.
bool loadSaveFile(const std::string& path, const EngineMemory& memory, SaveHeader& header,
                  std::string& error);
bool applySaveBytes(std::string_view bytes, const EngineMemory& memory, SaveHeader& header,
                    std::string& error);

}  // namespace quarn
