#pragma once
// Directory listing into the file list, for the file browser.
//
// The listing is directory + pattern, where directory normally ends in "/". Three passes
// fill the list in order:
//   1. every sub-folder except "." and "..", as "(DIR) " + name + "|0";
//   2. every file matching the pattern, as name + "|" + size in bytes;
//   3. when the pattern ends in ".bmp" (any case), pass 2 again with ".ppm" in its place.
// Patterns use "*" and "?" and match without regard to ASCII letter case, since the names
// come from projects made on case-insensitive systems; a pattern ending in ".*" also
// matches names without a dot ("*.*" matches everything). Within a pass the entries come in
// case-insensitive name order, so the listing does not depend on the order the file system
// happens to return them in; the browser sorts the whole list itself afterwards.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine_string.h"

namespace quarn {

inline constexpr int32_t kFileListStrings = 801;

// Clears the first `usable` strings of `list`, then fills them with the passes above, stopping
// when `usable` entries are stored. Answers the number of entries. A path too long for the
// system, or a folder that cannot be read, gives an empty list.
int32_t directoryListing(const EngineString& directory, const EngineString& pattern,
                         EngineString* const* list, int32_t usable);

// One entry of a pass: the full host path, the name, and whether it is a folder.
struct ListedEntry {
  std::string path;
  std::string name;
  bool folder;
  uint64_t size;
};

// Calls `visit` for every entry of the three passes in listing order until it answers false.
// Answers false when the paths cannot be used.
bool forEachListed(std::string_view directory, std::string_view pattern,
                   const std::function<bool(const ListedEntry&)>& visit);

// "*" and "?" wildcards, ASCII letters without case, with the ".*" rule above.
bool wildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace quarn
