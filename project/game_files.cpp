/*
 * Copies a level's resources into a game folder. scrambleCopy and plainCopy read a whole file and
 * replace the destination, the first scrambling unless told not to. copyVisual rewrites a visual's
 * part lines so each file field names a hashed copy beside the visual. copyTextures finds texture
 * names inside a model file and copies them along with their .pcx twins. Each copy attempt is
 * reported to the optional sink callbacks, and only the visual's own write decides copyVisual's
 * result.
 */
#include "project/game_files.h"

#include <algorithm>
#include <cctype>

#include "core/crlf_lines.h"
#include "core/file_bytes.h"
#include "core/scramble.h"
#include "core/staged_file.h"
#include "project/multi_project_list.h"

namespace quarn {

namespace {

// Resources of a level: models, pictures, sounds and videos of at most a few hundred megabytes.
constexpr size_t kMaxResourceBytes = size_t{512} << 20;
constexpr size_t kMaxVisualBytes = size_t{16} << 20;

// Part-line fields of a visual that name files: texture, model, target model.
constexpr int kVisualFileFields[] = {2, 3, 30};

bool endsWithPrj(std::string_view path) { return path.size() >= 4 && path.substr(path.size() - 4) == ".prj"; }

std::string folderOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  // The trailing slash is kept so names can be appended directly; a path without a slash has an
  // empty folder.
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

void report(const GameFileSink& sink, bool ok, const std::string& target) {
  if (ok && sink.wrote) sink.wrote(target);
  if (!ok && sink.failed) sink.failed(target);
}

}  // namespace

bool scrambleCopy(std::string_view source, std::string_view destination, bool noEncrypt) {
  std::string bytes;
  if (readFileBytes(source, kMaxResourceBytes, bytes) != FileRead::Ok) return false;
  // Project files are scrambled even when noEncrypt is set.
  if (!noEncrypt || endsWithPrj(source))
    scrambleBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return replaceFile(destination, bytes);
}

bool plainCopy(std::string_view source, std::string_view destination) {
  std::string bytes;
  if (readFileBytes(source, kMaxResourceBytes, bytes) != FileRead::Ok) return false;
  return replaceFile(destination, bytes);
}

std::string absolutePath(std::string_view path, std::string_view base) {
  std::string p(path);
  std::replace(p.begin(), p.end(), '\\', '/');
  // Backslashes become slashes first, so ".\tex\a.bmp" also resolves against base.
  if (p.starts_with("./")) p = std::string(base) + p.substr(2);
  return p;
}

std::string defaultOfFolder(std::string_view path) {
  // The extension is taken as the last three characters: "./tex/wall.bmp" falls back to
  // "./tex/default_.bmp".
  std::string_view ext = path.size() >= 3 ? path.substr(path.size() - 3) : path;
  return folderOf(path) + "default_." + std::string(ext);
}

bool copyVisual(std::string_view source, std::string_view destination, std::string_view base, bool noEncrypt,
                const GameFileSink& sink) {
  std::string bytes;
  if (readFileBytes(source, kMaxVisualBytes, bytes) != FileRead::Ok) return false;
  std::vector<std::string> lines = splitCrlfLines(bytes);
  std::string folder = folderOf(destination);
  std::string out;
  bool parts = true;
  for (std::string& line : lines) {
    // Part lines run up to the first empty line; that line and all lines after it are copied
    // unchanged.
    if (line.empty()) parts = false;
    if (parts) {
      for (int field : kVisualFileFields) {
        std::string value = listField(line, field);
        if (value.empty()) continue;
        std::string path = absolutePath(value, base);
        std::string name = hashedFileName(path);
        std::string from = fileIsPresent(path) ? path : defaultOfFolder(path);
        // Neither the file nor its default: nothing to copy, and nothing that failed.
        if (fileIsPresent(from)) report(sink, scrambleCopy(from, folder + name, noEncrypt), folder + name);
        // The field names the hashed file whether or not a copy was made.
        setListField(line, field, "./" + name);
      }
    }
    out += line + "\r\n";
  }
  bool ok = replaceFile(destination, out);
  report(sink, ok, std::string(destination));
  return ok;
}

std::vector<std::string> textureNames(std::string_view bytes) {
  std::vector<std::string> names;
  for (size_t i = 0; i + 4 <= bytes.size(); ++i) {
    if (bytes[i] != '.') continue;
    std::string ext;
    for (size_t k = 1; k < 4; ++k)
      ext += static_cast<char>(std::tolower(static_cast<unsigned char>(bytes[i + k])));
    if (ext != "bmp" && ext != "ppm") continue;
    size_t start = i;
    while (start > 0 && bytes[start - 1] != '"' && bytes[start - 1] != '\0') --start;
    std::string name(bytes.substr(start, i + 4 - start));
    size_t slash = name.find_last_of("/\\");
    if (slash != std::string::npos) name = name.substr(slash + 1);
    // What is left must be a plain file name: no folder, no line breaks, not "." or "..".
    bool plain = name.size() > 4 && std::none_of(name.begin(), name.end(), [](char c) {
                   return c == '\r' || c == '\n' || static_cast<unsigned char>(c) < 0x20;
                 });
    // Each name is listed once, in the order first found.
    if (plain && std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
  }
  return names;
}

void copyTextures(std::string_view xFile, std::string_view folder, bool noEncrypt, const GameFileSink& sink) {
  std::string bytes;
  if (readFileBytes(xFile, kMaxResourceBytes, bytes) != FileRead::Ok) return;
  std::string from = folderOf(xFile);
  std::string to(folder);
  for (const std::string& name : textureNames(bytes)) {
    if (fileIsPresent(from + name)) report(sink, scrambleCopy(from + name, to + name, noEncrypt), to + name);
    // The twin is the same name with its last three characters replaced by "pcx", copied without
    // scrambling.
    std::string twin = name.substr(0, name.size() - 3) + "pcx";
    if (fileIsPresent(from + twin)) report(sink, plainCopy(from + twin, to + twin), to + twin);
  }
}

}  // namespace quarn
