/*
 * Loads and saves the 23-line current paths file kept under a base folder. Loading always starts
 * from defaultCurrentPaths, built by prefixing kDefaults with the base, so a missing, unreadable
 * or short file still leaves a full set of lines. The file's lines then overwrite the defaults in
 * order. The game title line is cut to length instead of having its slashes turned round. Saving
 * writes every line, each ending in CRLF, through replaceFile.
 */
#include "project/current_paths.h"

#include <algorithm>

#include "project/file_text.h"
#include "core/staged_file.h"

namespace quarn {

namespace {

constexpr std::string_view kGameTitle = "Quarn 5.1";
constexpr size_t kMaxSettingsBytes = 1 << 20;

// Defaults under the program folder; the title and the reserved line have no folder prefix.
constexpr std::array<std::string_view, kCurrentPathLines> kDefaults{{
    "3dshapes/default_.a3d",
    "bckgrnds/default_.g3d",
    "brains/default_.brn",
    "sprites/default_.pcx",
    "3dsfiles/default_.3ds",
    "elements/myele/default_.ele",
    "sprites/default_.pcx",
    "frames/default_.pcx",
    "images/default_.bmp",
    "projects/myprj/default.prj",
    "visuals/default_.v3d",
    "sounds/default_.wav",
    "sprites/default_.pcx",
    "",
    "counters/default_.pcx",
    "grndmaps/default_.pcx",
    "",
    "images/jeep002_.pcx",
    "images/jeep004_.pcx",
    "images/jeep005_.pcx",
    "images/jeep006_.pcx",
    "images/jeep001_.pcx",
    "images/jeep003_.pcx",
}};

}  // namespace

CurrentPaths defaultCurrentPaths(std::string_view base) {
  CurrentPaths paths;
  for (size_t i = 0; i < kDefaults.size(); ++i) {
    // The base is joined without a separator, so it has to end in a slash: "/games/quarn/" gives
    // "/games/quarn/3dshapes/default_.a3d".
    if (!kDefaults[i].empty()) paths.lines[i] = std::string(base) + std::string(kDefaults[i]);
  }
  paths.lines[current_path::kGameTitle] = kGameTitle;
  return paths;
}

std::string currentPathsFile(std::string_view base) { return std::string(base) + "data/curpaths.ini"; }

std::string trackPath(std::string_view base) { return std::string(base) + "tracks/default_.i3d"; }

void LoadCurrentPaths(CurrentPaths& paths, std::string_view base, const WarningSink& warn) {
  paths = defaultCurrentPaths(base);
  std::string file = currentPathsFile(base);
  std::string bytes;
  FileRead r = readFileBytes(file, kMaxSettingsBytes, bytes);
  // A missing file silently keeps the defaults; any other read failure warns first.
  if (r != FileRead::Ok) {
    if (r != FileRead::Missing) warnTo(warn, file + " cannot be read; default paths used");
    return;
  }
  SplitText split = splitLines(bytes);
  if (split.lines.size() < static_cast<size_t>(kCurrentPathLines)) {
    warnTo(warn, file + " holds " + std::to_string(split.lines.size()) +
                     " of 23 lines; the rest take their defaults");
  }
  // Lines beyond the 23rd are ignored.
  size_t n = std::min(split.lines.size(), static_cast<size_t>(kCurrentPathLines));
  for (size_t i = 0; i < n; ++i) {
    std::string line(split.lines[i]);
    if (i == static_cast<size_t>(current_path::kGameTitle)) {
      if (line.size() > kGameTitleMax) {
        warnTo(warn, file + ": game title longer than 32 characters; cut");
        line.resize(kGameTitleMax);
      }
    } else {
      // Every line but the title, including the reserved one, gets its backslashes turned into
      // forward slashes.
      std::replace(line.begin(), line.end(), '\\', '/');
    }
    paths.lines[i] = std::move(line);
  }
}

bool SaveCurrentPaths(const CurrentPaths& paths, std::string_view base, const WarningSink& warn) {
  std::string text;
  // Every one of the 23 lines is written, each followed by CRLF, including empty lines and the
  // last one.
  for (const std::string& line : paths.lines) {
    text += line;
    text += "\r\n";
  }
  std::string file = currentPathsFile(base);
  if (!replaceFile(file, text)) {
    warnTo(warn, "cannot write " + file);
    return false;
  }
  return true;
}

}  // namespace quarn
