#pragma once
// The current paths file (data/curpaths.ini): the file last chosen in each resource category,
// the window title of a compiled game, and six picture paths, one per line.

#include <array>
#include <string>
#include <string_view>

#include "world/warning_sink.h"

namespace quarn {

inline constexpr int kCurrentPathLines = 23;
inline constexpr size_t kGameTitleMax = 32;

// Line numbers from 0 (the file's line 1).
namespace current_path {
inline constexpr int kShape3d = 0;
inline constexpr int kBackground = 1;
inline constexpr int kBrain = 2;
inline constexpr int kSprite = 3;
inline constexpr int kModel3ds = 4;
inline constexpr int kElementFile = 5;
inline constexpr int kSprite2 = 6;
inline constexpr int kFrame = 7;
inline constexpr int kImage = 8;
inline constexpr int kProject = 9;
inline constexpr int kVisual = 10;
inline constexpr int kSound = 11;
inline constexpr int kSprite3 = 12;
inline constexpr int kReserved = 13;
inline constexpr int kCounter = 14;
inline constexpr int kGroundMap = 15;
inline constexpr int kGameTitle = 16;
inline constexpr int kFirstPicture = 17;  // six picture paths, lines 18 to 23
}  // namespace current_path

struct CurrentPaths {
  std::array<std::string, kCurrentPathLines> lines;
};

CurrentPaths defaultCurrentPaths(std::string_view baseDirectory);
std::string currentPathsFile(std::string_view baseDirectory);  // base + "data/curpaths.ini"
// Tracks have no remembered path: always base + "tracks/default_.i3d".
std::string trackPath(std::string_view baseDirectory);

// A missing file gives every line its default; a short file defaults the lines it lacks.
void LoadCurrentPaths(CurrentPaths& paths, std::string_view baseDirectory, const WarningSink& warn = {});
bool SaveCurrentPaths(const CurrentPaths& paths, std::string_view baseDirectory,
                      const WarningSink& warn = {});

}  // namespace quarn
