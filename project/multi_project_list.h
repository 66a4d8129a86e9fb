#pragma once
// The multi-project list: the ordered levels a finished game is compiled from.
//
// Exactly 500 entries, entry 0 the first level. Each entry is one line of "|"-separated fields:
// 1 the loading image, 2 the load-complete image, 3 the project file, 4 "1" when the entry is
// compiled, and an optional field 5 that is passed through to the game's multilev.ini. Paths
// are absolute in memory and relative ("./") in the list files: the working copy
// data/multilev.ini and the saved lists multilev/NAME.mlv.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

inline constexpr int kListEntries = 500;

namespace list_field {
inline constexpr int kLoadingImage = 1;
inline constexpr int kCompleteImage = 2;
inline constexpr int kProject = 3;
inline constexpr int kSwitch = 4;
inline constexpr int kPassOn = 5;
}  // namespace list_field

struct MultiProjectList {
  std::array<std::string, kListEntries> entries;
};

enum class ListRead {
  Loaded,     // read from the file (missing lines read as empty entries)
  Defaulted,  // no file: every entry is the default entry and entry 0 is switched on
  Unreadable  // a file that could not be read (a folder, too large, an I/O error): defaulted too
};

// base + "data/multilev.ini", the list the editor screen works on.
std::string workingListPath(std::string_view baseDirectory);
// base + "multilev/", where saved lists live.
std::string savedListFolder(std::string_view baseDirectory);

std::string defaultListEntry(std::string_view baseDirectory);
// Every entry the default entry, entry 0 switched on.
void resetList(MultiProjectList& list, std::string_view baseDirectory);

// An empty path means the working copy.
ListRead loadList(MultiProjectList& list, std::string_view path, std::string_view baseDirectory);
// Staged and renamed into place: a failed save (false) leaves the previous file whole.
bool saveList(const MultiProjectList& list, std::string_view path, std::string_view baseDirectory);

// Field n (from 1) of an entry; empty when the entry has fewer fields.
std::string listField(std::string_view entry, int n);
// Sets field n, adding empty fields before it when the entry has fewer.
void setListField(std::string& entry, int n, std::string_view value);

bool entrySwitchedOn(std::string_view entry);
// Field 4 becomes the number read from it XOR 1 ("0" and "1" swap; text reads as 0).
void toggleEntry(MultiProjectList& list, int index);

// The game's multilev.ini: per entry, "loading|complete|field 5" by file name (no folder) when
// switched on, else "||"; 500 CR LF lines.
std::string gameLevelsText(const MultiProjectList& list);

// The name a copied resource takes in a game folder: a 31-multiplier hash of the lower-cased
// full path (bytes taken as signed), as 8 upper-case hexadecimal digits + ".dat". A file named
// null_.wav keeps its name.
std::string hashedFileName(std::string_view path);

// The text after the last "/" (the whole path when there is none).
std::string fileNameOf(std::string_view path);

}  // namespace quarn
