/*
 * Keeps the 500-entry multi-project list and turns it into files. loadList reads a size-capped
 * file into the entries, making each "./" field absolute with mapFields. saveList maps the fields
 * back to "./" form and writes one CR LF line per entry through replaceFile. Field access counts
 * "|" separators from field 1. gameLevelsText and hashedFileName give the text and the file names
 * a compiled game folder uses.
 */
#include "project/multi_project_list.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "core/crlf_lines.h"
#include "core/file_bytes.h"
#include "core/staged_file.h"

namespace quarn {

namespace {

// 500 lines of a few hundred bytes; anything far larger is not a list of ours.
constexpr size_t kMaxListBytes = 4 << 20;

// A stored field starting "./" is relative to the program folder.
std::string absoluteField(std::string field, std::string_view base) {
  // Backslashes are turned into slashes before the "./" test, so ".\a.bmp" with base "C:/q/" also
  // becomes "C:/q/a.bmp".
  std::replace(field.begin(), field.end(), '\\', '/');
  if (field.starts_with("./")) field = std::string(base) + field.substr(2);
  return field;
}

std::string relativeField(const std::string& field, std::string_view base) {
  // Without the empty-base guard, every field would start with "" and gain "./". Only a prefix is
  // replaced: with base "C:/q/", "C:/q/x" becomes "./x".
  if (!base.empty() && field.starts_with(base)) return "./" + field.substr(base.size());
  return field;
}

// Applies transform to each "|"-separated field and keeps the bars. Empty fields between bars are
// kept, and an empty entry still passes one empty field.
template <typename Transform>
std::string mapFields(std::string_view entry, Transform transform) {
  std::string out;
  size_t start = 0;
  while (true) {
    size_t bar = entry.find('|', start);
    // For the last field, bar is npos, and a substr length of npos takes the rest of the entry.
    out += transform(std::string(entry.substr(start, bar == std::string_view::npos ? bar : bar - start)));
    if (bar == std::string_view::npos) break;
    out += '|';
    start = bar + 1;
  }
  return out;
}

}  // namespace

std::string workingListPath(std::string_view base) { return std::string(base) + "data/multilev.ini"; }
std::string savedListFolder(std::string_view base) { return std::string(base) + "multilev/"; }

std::string defaultListEntry(std::string_view base) {
  std::string b(base);
  return b + "images/wait_.bmp|" + b + "images/anykey_.bmp|" + b + "projects/myprj/default_.prj|0";
}

void resetList(MultiProjectList& list, std::string_view base) {
  list.entries.fill(defaultListEntry(base));
  // The fill leaves every default entry with "0" in field 4, so only entry 0 ends up compiled.
  setListField(list.entries[0], list_field::kSwitch, "1");
}

ListRead loadList(MultiProjectList& list, std::string_view path, std::string_view base) {
  std::string file = path.empty() ? workingListPath(base) : std::string(path);
  std::string bytes;
  FileRead r = readFileBytes(file, kMaxListBytes, bytes);
  if (r != FileRead::Ok) {
    resetList(list, base);
    // Something that is not a file in the list's place (a folder, a pipe) is no missing list.
    std::error_code ec;
    // A read that failed as Missing while exists() still sees something there is reported as
    // Unreadable, not Defaulted.
    bool missing = r == FileRead::Missing && !std::filesystem::exists(file, ec);
    return missing ? ListRead::Defaulted : ListRead::Unreadable;
  }
  std::vector<std::string> lines = splitCrlfLines(bytes);
  // Lines past 500 are dropped. Entries without a line become empty strings, not default entries.
  for (int i = 0; i < kListEntries; ++i) {
    list.entries[i] =
        static_cast<size_t>(i) < lines.size()
            ? mapFields(lines[i], [base](std::string f) { return absoluteField(std::move(f), base); })
            : std::string();
  }
  return ListRead::Loaded;
}

bool saveList(const MultiProjectList& list, std::string_view path, std::string_view base) {
  std::string file = path.empty() ? workingListPath(base) : std::string(path);
  std::string text;
  for (const std::string& entry : list.entries)
    text += mapFields(entry, [base](const std::string& f) { return relativeField(f, base); }) + "\r\n";
  return replaceFile(file, text);
}

std::string listField(std::string_view entry, int n) {
  size_t start = 0;
  // Skips n-1 bars. For "a|b|c" and n=2, start is 2 and end is 3, giving "b". Any n of 1 or less
  // gives field 1.
  for (int i = 1; i < n; ++i) {
    size_t bar = entry.find('|', start);
    if (bar == std::string_view::npos) return {};
    start = bar + 1;
  }
  size_t end = entry.find('|', start);
  return std::string(entry.substr(start, end == std::string_view::npos ? end : end - start));
}

void setListField(std::string& entry, int n, std::string_view value) {
  size_t start = 0;
  for (int i = 1; i < n; ++i) {
    size_t bar = entry.find('|', start);
    // Missing bars are appended. For entry "a" and n=4, the entry becomes "a|||" and the value is
    // placed at the end: "a|||1".
    if (bar == std::string::npos) {
      entry += '|';
      bar = entry.size() - 1;
    }
    start = bar + 1;
  }
  size_t end = entry.find('|', start);
  entry.replace(start, end == std::string::npos ? std::string::npos : end - start, value);
}

bool entrySwitchedOn(std::string_view entry) { return listField(entry, list_field::kSwitch) == "1"; }

void toggleEntry(MultiProjectList& list, int index) {
  if (index < 0 || index >= kListEntries) return;
  std::string& entry = list.entries[index];
  // Empty or non-numeric text reads as 0 and becomes "1". "2" would become "3".
  long value = std::strtol(listField(entry, list_field::kSwitch).c_str(), nullptr, 10);
  setListField(entry, list_field::kSwitch, std::to_string(value ^ 1));
}

std::string fileNameOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string gameLevelsText(const MultiProjectList& list) {
  std::string text;
  for (const std::string& entry : list.entries) {
    if (entrySwitchedOn(entry)) {
      text += fileNameOf(listField(entry, list_field::kLoadingImage)) + "|" +
              fileNameOf(listField(entry, list_field::kCompleteImage)) + "|" +
              listField(entry, list_field::kPassOn);
    } else {
      // Switched-off entries still take a line, so each line's position matches its entry index.
      text += "||";
    }
    text += "\r\n";
  }
  return text;
}

std::string hashedFileName(std::string_view path) {
  if (fileNameOf(path) == "null_.wav") return "null_.wav";
  uint32_t h = 0;
  for (char c : path) {
    // Only ASCII A-Z is lowered, and a tab hashes as a space.
    char l = c == '\t' ? ' ' : (c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
    // Bytes are sign-extended, so byte 0xE9 adds 0xFFFFFFE9. Overflow wraps modulo 2^32.
    h = h * 31 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(l)));
  }
  char name[16];
  std::snprintf(name, sizeof name, "%08X.dat", h);
  return name;
}

}  // namespace quarn
