/*
 * Lists a folder for the file browser in up to three passes. splitSearch turns directory + pattern
 * into a folder and a name pattern, and listPass reads that folder. listPass keeps either its
 * sub-folders or the files wildcardMatch accepts, sorts them with nameBefore and hands them to a
 * visitor. forEachListed chains the passes, and directoryListing is one visitor, writing each
 * entry as text into the file list.
 */
#include "core/directory_listing.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "core/path_lookup.h"

namespace quarn {

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Matches by backtracking to the latest "*": on a mismatch the star swallows one more name
// character and matching resumes after it. "*.bmp" against "a.b.bmp" fails at the second ".",
// retries with the star covering "a.b", and matches; trailing stars may match nothing.
bool globMatch(std::string_view pattern, std::string_view name) {
  size_t p = 0, n = 0;
  size_t starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || lowerAscii(pattern[p]) == lowerAscii(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

bool endsWithIgnoringCase(std::string_view s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  for (size_t i = 0; i < tail.size(); ++i)
    if (lowerAscii(s[s.size() - tail.size() + i]) != lowerAscii(tail[i])) return false;
  return true;
}

// Compares lowercase bytes, then puts the shorter name first, and only names equal apart from case
// fall back to exact bytes, so "AB" precedes "ab" because 'A' is below 'a'.
bool nameBefore(const ListedEntry& a, const ListedEntry& b) {
  size_t n = std::min(a.name.size(), b.name.size());
  for (size_t i = 0; i < n; ++i) {
    auto ca = static_cast<unsigned char>(lowerAscii(a.name[i]));
    auto cb = static_cast<unsigned char>(lowerAscii(b.name[i]));
    if (ca != cb) return ca < cb;
  }
  if (a.name.size() != b.name.size()) return a.name.size() < b.name.size();
  return a.name < b.name;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// directory + pattern split into the folder to read (with its trailing "/", or empty for
// the working folder) and the name pattern.
struct Search {
  std::string folder;
  std::string pattern;
};

std::optional<Search> splitSearch(std::string_view directory, std::string_view pattern) {
  std::string combined(directory);
  combined += pattern;
  std::optional<std::string> host = hostPath(combined);
  if (!host) return std::nullopt;
  size_t slash = host->rfind('/');
  // With no "/" in the host path the whole of it is the pattern and the working folder is read.
  if (slash == std::string::npos) return Search{"", *host};
  return Search{resolveExisting(host->substr(0, slash + 1)), host->substr(slash + 1)};
}

// One pass: folders (all but "." and "..") or the files matching the pattern, in name order.
// False when the visitor asked to stop.
bool listPass(const Search& search, bool folders, const std::function<bool(const ListedEntry&)>& visit) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(search.folder.empty() ? "." : search.folder.c_str()));
  // A folder that cannot be opened yields no entries but lets the later passes go on.
  if (!dir) return true;
  std::vector<ListedEntry> entries;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string_view name(e->d_name);
    if (name == "." || name == "..") continue;
    struct stat st;
    if (::fstatat(::dirfd(dir.get()), e->d_name, &st, 0) != 0) continue;
    bool isFolder = S_ISDIR(st.st_mode);
    if (isFolder != folders) continue;
    // The pattern filters files only; the folder pass uses its search just for the folder.
    if (!folders && !wildcardMatch(search.pattern, name)) continue;
    // Folders have no size of their own worth showing.
    uint64_t size = isFolder ? 0 : static_cast<uint64_t>(st.st_size);
    entries.push_back({search.folder + std::string(name), std::string(name), isFolder, size});
  }
  std::sort(entries.begin(), entries.end(), nameBefore);
  for (const ListedEntry& e : entries)
    if (!visit(e)) return false;
  return true;
}

}  // namespace

bool wildcardMatch(std::string_view pattern, std::string_view name) {
  if (globMatch(pattern, name)) return true;
  if (pattern.ends_with(".*") && name.find('.') == std::string_view::npos)
    return globMatch(pattern.substr(0, pattern.size() - 2), name);
  return false;
}

bool forEachListed(std::string_view directory, std::string_view pattern,
                   const std::function<bool(const ListedEntry&)>& visit) {
  // The "*.*" search only locates the folder for the folder pass; both searches must resolve or
  // nothing is visited.
  std::optional<Search> all = splitSearch(directory, "*.*");
  std::optional<Search> files = splitSearch(directory, pattern);
  if (!all || !files) return false;
  // A visitor that stops the listing is not a failure, so the answer stays true.
  if (!listPass(*all, true, visit)) return true;
  if (!listPass(*files, false, visit)) return true;
  if (endsWithIgnoringCase(pattern, ".bmp")) {
    // Only the last four characters are replaced, so "*.BMP" becomes "*.ppm".
    std::string ppm(pattern.substr(0, pattern.size() - 4));
    ppm += ".ppm";
    std::optional<Search> pictures = splitSearch(directory, ppm);
    if (pictures) listPass(*pictures, false, visit);
  }
  return true;
}

int32_t directoryListing(const EngineString& directory, const EngineString& pattern,
                         EngineString* const* list, int32_t usable) {
  usable = std::max(usable, 0);
  for (int32_t i = 0; i < usable; ++i) list[i]->length = 0;
  if (usable == 0) return 0;
  int32_t count = 0;
  forEachListed(directory.view(), pattern.view(), [&](const ListedEntry& e) {
    std::string text = e.folder ? "(DIR) " + e.name : e.name;
    text += '|';
    text += std::to_string(e.size);
    assign(*list[count++], text);
    // Stops after the entry that fills the last usable string; with usable 1 only the first folder
    // or file is stored.
    return count < usable;
  });
  return count;
}

}  // namespace quarn
