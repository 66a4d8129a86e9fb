#include "core/path_lookup.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quarn {

namespace {

bool present(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
  return true;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The entry of `folder` whose name equals `name` without regard to case. When several do
// (a case-sensitive folder may hold both "A" and "a"), the byte-wise smallest is taken so the
// answer does not depend on the order the system lists them in.
std::optional<std::string> matchInFolder(const std::string& folder, std::string_view name) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string_view entry(e->d_name);
    if (!equalIgnoringCase(entry, name)) continue;
    if (!best || entry < *best) best = std::string(entry);
  }
  return best;
}

// Walks the components of `path`, keeping each one that exists as written and replacing the
// others by their case-insensitive match. With `lastMayBeMissing` a final component that
// matches nothing is kept as given (a file about to be created).
std::optional<std::string> resolveComponents(const std::string& path, bool lastMayBeMissing) {
  std::string resolved = path.starts_with('/') ? "/" : "";
  size_t pos = 0;
  while (pos < path.size()) {
    size_t slash = path.find('/', pos);
    size_t end = slash == std::string::npos ? path.size() : slash;
    std::string_view component(path.data() + pos, end - pos);
    bool last = end == path.size();
    pos = end + 1;
    if (component.empty()) continue;
    std::string candidate = resolved + std::string(component);
    if (component != "." && component != ".." && !present(candidate)) {
      std::optional<std::string> match = matchInFolder(resolved, component);
      if (match) {
        candidate = resolved + *match;
      } else if (!(last && lastMayBeMissing)) {
        return std::nullopt;
      }
    }
    resolved = std::move(candidate);
    if (!last) resolved += '/';
  }
  return resolved;
}

}  // namespace

std::optional<std::string> hostPath(std::string_view path) {
  if (path.empty() || path.size() > static_cast<size_t>(kMaxPathLength)) return std::nullopt;
  if (path.find('\0') != std::string_view::npos) return std::nullopt;
  std::string out(path);
  std::replace(out.begin(), out.end(), '\\', '/');
  return out;
}

std::optional<std::string> hostPath(const EngineString& path) {
  // A length beyond the capacity is a corrupted string, not a long path to cut.
  if (path.length > kMaxPathLength) return std::nullopt;
  return hostPath(path.view());
}

std::string resolveExisting(const std::string& path) {
  if (path.empty() || present(path)) return path;
  return resolveComponents(path, false).value_or(path);
}

std::string resolveForWriting(const std::string& path) {
  if (path.empty() || present(path)) return path;
  return resolveComponents(path, true).value_or(path);
}

std::FILE* openExisting(const std::string& path) {
  if (path.empty()) return nullptr;
  // Non-blocking, so that a pipe in a file's place cannot hold the program at the open; only a
  // regular file is then accepted, and reads on it go back to blocking.
  int fd = ::open(resolveExisting(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::fcntl(fd, F_SETFL, 0) != 0) {
    ::close(fd);
    return nullptr;
  }
  std::FILE* f = ::fdopen(fd, "rb");
  if (!f) ::close(fd);
  return f;
}

}  // namespace quarn
