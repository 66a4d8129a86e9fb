/*
 * Holds one process-wide record of the scrambled game folder. setScrambledGameFolder fills it from
 * the folder path, the noencrypt flag and the image names found in multilev.ini. storedScrambled
 * decides whether the folder keeps a given file scrambled: first by a case-insensitive
 * folder-prefix test, then by the lower-cased file-name rules in scrambledName. readStoredFile
 * reads a file and unscrambles it when that answer is true.
 */
#include "core/game_folder_files.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "core/crlf_lines.h"
#include "core/scramble.h"

namespace quarn {

namespace {

struct ScrambledFolder {
  bool active = false;
  bool noEncrypt = false;
  std::string folder;
  std::set<std::string> loadingImages;  // lower-case file names
};

// One game folder per process: set when the game starts, before any resource is read.
ScrambledFolder& scrambledFolder() {
  static ScrambledFolder folder;
  return folder;
}

std::string lowerCase(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
  return out;
}

bool isHex(char c) { return std::isxdigit(static_cast<unsigned char>(c)) != 0; }
bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// "1a2b3c4d.dat" or a numbered companion "1a2b3c4d.002" (lower case).
bool isHashName(std::string_view name) {
  // The name must be exactly 8 hex digits, a dot and 3 characters: "1a2b3c4d.002" qualifies,
  // "1a2b3c4d.txt" does not.
  if (name.size() != 12 || name[8] != '.') return false;
  if (!std::all_of(name.begin(), name.begin() + 8, isHex)) return false;
  std::string_view ext = name.substr(9);
  return ext == "dat" || std::all_of(ext.begin(), ext.end(), isDigit);
}

// The hood models "hood0a.x" ... "hood4b.x" are data files, copied plain.
bool isHoodModel(std::string_view name) {
  return name.size() == 8 && name.starts_with("hood") && name[4] >= '0' && name[4] <= '4' &&
         (name[5] == 'a' || name[5] == 'b') && name.ends_with(".x");
}

bool scrambledName(const ScrambledFolder& f, std::string_view name) {
  if (name.ends_with(".prj")) return true;  // levels are scrambled even with noencrypt.txt
  if (f.noEncrypt) return false;
  if (isHashName(name) || name.ends_with(".bra")) return true;
  if (name.ends_with(".x")) return !isHoodModel(name);
  if (name.ends_with(".bmp") || name.ends_with(".ppm"))
    if (name != "resume_.bmp" && name != "end_.bmp") return true;
  // Any other name is scrambled only when multilev.ini listed it.
  return f.loadingImages.contains(std::string(name));
}

std::string_view fileNameOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

}  // namespace

void setScrambledGameFolder(std::string_view folder, bool noEncrypt) {
  ScrambledFolder& f = scrambledFolder();
  // Resetting first drops the previous folder's image names, which matters when multilev.ini is
  // missing and the function returns early.
  f = ScrambledFolder{};
  f.active = true;
  f.noEncrypt = noEncrypt;
  f.folder = std::string(folder);
  std::replace(f.folder.begin(), f.folder.end(), '\\', '/');
  // The trailing '/' makes the prefix test match whole folder names: "game/" does not match
  // "gamex/a.prj".
  if (!f.folder.empty() && f.folder.back() != '/') f.folder += '/';
  std::string list;
  if (readFileBytes(f.folder + "multilev.ini", 1 << 20, list) != FileRead::Ok) return;
  for (const std::string& line : splitCrlfLines(list)) {
    // Each line reads "loading|complete|...". The line "img/Load1.BMP|Done.bmp|x" adds "load1.bmp"
    // and "done.bmp", with folders dropped. A line with no '|' is a single loading image.
    size_t first = line.find('|');
    size_t second = first == std::string::npos ? std::string::npos : line.find('|', first + 1);
    std::string loading = line.substr(0, first);
    std::string complete =
        first == std::string::npos ? std::string() : line.substr(first + 1, second - first - 1);
    for (const std::string& image : {loading, complete})
      if (!image.empty()) f.loadingImages.insert(lowerCase(fileNameOf(image)));
  }
}

void clearScrambledGameFolder() { scrambledFolder() = ScrambledFolder{}; }

bool storedScrambled(std::string_view path) {
  const ScrambledFolder& f = scrambledFolder();
  if (!f.active) return false;
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  // Only files lying in the game folder itself: the compiler writes no sub-folders.
  if (p.size() <= f.folder.size() || lowerCase(p.substr(0, f.folder.size())) != lowerCase(f.folder))
    return false;
  std::string_view name = std::string_view(p).substr(f.folder.size());
  if (name.find('/') != std::string_view::npos) return false;
  return scrambledName(f, lowerCase(name));
}

FileRead readStoredFile(std::string_view path, size_t maxBytes, std::string& bytes) {
  FileRead r = readFileBytes(path, maxBytes, bytes);
  // Bytes are unscrambled only after a complete read. On any failure, bytes is already empty.
  if (r == FileRead::Ok && storedScrambled(path))
    unscrambleBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return r;
}

}  // namespace quarn
