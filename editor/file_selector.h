#pragma once
// The file selector: a list of a folder's sub-folders and of its files that match a pattern,
// in which the user walks the folders and picks a file.

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

inline constexpr size_t kMaxListedEntries = 800;
inline constexpr int32_t kSelectorRows = 20;

struct FolderEntry {
  std::string shown;  // lower-cased, as listed: "(dir) name" for a folder
  std::string name;   // the name on disk
  std::string size;   // "(dir) " for a folder, else the size in bytes
  bool folder = false;
};

// The folder's sub-folders (without "." and "..") and then its files matching `pattern`
// ("*.bmp" also takes "*.ppm"), at most 800 in all, sorted by their lower-cased text, which
// puts the folders first. False when the folder cannot be read.
bool listFolder(const std::string& folder, const std::string& pattern, std::vector<FolderEntry>& entries);

// The selector screen, titled `title`, starting in `folder` (with a trailing "/"): the chosen
// file's path, or "" when the user leaves without one. Under automation a queued `text`
// answer is taken at once.
std::string selectFile(Engine& engine, const std::string& folder, const std::string& pattern,
                       const std::string& title = "Click any file name to confirm");

}  // namespace quarn
