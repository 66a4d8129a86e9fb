#pragma once
// Telling a game folder's levels from damaged or tampered ones before they are played.
//
// The executable compiler writes levels.crc beside the levels: one CR LF line per level,
// "levelNNN.prj|" + the CRC-32 of the stored (scrambled) file in 8 hexadecimal digits. A level
// that the file lists must match it. Any level, listed or not, must also unscramble to project
// text: a ";" header first and no control bytes besides CR, LF and TAB.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr const char* kLevelChecksumFile = "levels.crc";

struct LevelChecksum {
  std::string name;
  uint32_t crc = 0;
};

uint32_t levelCrc(std::string_view storedBytes);
std::string levelChecksumsText(const std::vector<LevelChecksum>& levels);

enum class LevelCheck { Intact, Damaged };

// `storedBytes` is the level file as stored, `checksums` the text of levels.crc (empty when
// the folder has none).
LevelCheck checkLevel(std::string_view name, std::string_view storedBytes, std::string_view checksums);

}  // namespace quarn
