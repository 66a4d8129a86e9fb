/*
 * Whole-file operations over host paths. Each one turns its EngineString into a host path with
 * hostPath, then opens through openExisting or resolves the path for writing, and reports failure
 * as -1, 0 or false. Reads go through readFull. Replacement files are written inside a replaceFile
 * writer callback. Numbered series (a stem plus three digits) are found either by one folder scan
 * or by probing the names in order.
 */
#include "core/file_ops.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "core/directory_listing.h"
#include "core/path_lookup.h"

namespace quarn {

namespace {

constexpr size_t kCopyChunk = 64 * 1024;  // a multiple of 4, as copyThrough promises
static_assert(kCopyChunk % 4 == 0);

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

FilePtr openPath(const EngineString& path) {
  std::optional<std::string> p = hostPath(path);
  return FilePtr(p ? openExisting(*p) : nullptr);
}

bool isPathSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool equalIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

std::string threeDigits(int n) {
  std::array<char, 8> buf{};
  std::snprintf(buf.data(), buf.size(), "%03d", n);
  return buf.data();
}

bool deleteHost(const std::string& path) { return ::unlink(resolveExisting(path).c_str()) == 0; }

// Fills buf from f until it is full or the file ends; the count read.
size_t readFull(std::FILE* f, std::span<uint8_t> buf) {
  size_t got = 0;
  while (got < buf.size()) {
    size_t n = std::fread(buf.data() + got, 1, buf.size() - got, f);
    if (n == 0) break;
    got += n;
  }
  return got;
}

// Deletes stem + "nnn" for every n in [first, 999], with one pass over the folder rather than
// one look-up per number.
void deleteSeries(const std::string& stem, int first) {
  size_t slash = stem.rfind('/');
  // With no slash, the scan runs in "." and files are unlinked by bare name. Otherwise folder
  // keeps its trailing slash, so folder + name is a full path.
  std::string folder = slash == std::string::npos ? "" : resolveExisting(stem.substr(0, slash + 1));
  std::string stemName = slash == std::string::npos ? stem : stem.substr(slash + 1);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return;
  std::vector<std::string> doomed;
  while (const dirent* e = ::readdir(dir.get())) {
    std::string_view name(e->d_name);
    // Only names exactly three characters longer than the stem qualify, and letter case is
    // ignored: stem "anim." matches "ANIM.007" but not "anim.0071".
    if (name.size() != stemName.size() + 3) continue;
    if (!equalIgnoringCase(name.substr(0, stemName.size()), stemName)) continue;
    std::string_view digits = name.substr(stemName.size());
    if (!std::all_of(digits.begin(), digits.end(), isDigit)) continue;
    int n = (digits[0] - '0') * 100 + (digits[1] - '0') * 10 + (digits[2] - '0');
    if (n >= first) doomed.push_back(folder + std::string(name));
  }
  // Unlinking waits until the scan has ended, so the folder does not change while readdir walks
  // it.
  for (const std::string& path : doomed) ::unlink(path.c_str());
}

}  // namespace

EngineString& currentDirectory(StringState& st) {
  EngineString& out = st.result;
  out.length = 0;
  // getcwd with a null buffer allocates the string itself, and free releases it. If getcwd fails,
  // the result stays empty.
  std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
  if (!cwd) return out;
  std::string dir(cwd.get());
  if (!dir.ends_with('/')) dir += '/';
  assign(out, dir);
  return out;
}

int32_t fileExists(const EngineString& path) { return openPath(path) ? -1 : 0; }

int32_t fileSize(const EngineString& path) {
  FilePtr f = openPath(path);
  if (!f) return -1;
  struct stat st;
  if (::fstat(::fileno(f.get()), &st) != 0) return -1;
  // Sizes beyond 32 bits are clamped: a 5 GiB file answers 2147483647.
  return static_cast<int32_t>(std::min<int64_t>(st.st_size, INT32_MAX));
}

int32_t readBlock(const EngineString& path, int64_t offset, std::span<uint8_t> dest) {
  if (offset < 0) return -1;
  FilePtr f = openPath(path);
  if (!f) return -1;
  // Seeking past the end succeeds. The read then gets nothing and leaves dest untouched.
  if (::fseeko(f.get(), static_cast<off_t>(offset), SEEK_SET) != 0) return -1;
  readFull(f.get(), dest);
  return 0;
}

int32_t readWholeFile(const EngineString& path, std::span<uint8_t> dest) {
  FilePtr f = openPath(path);
  if (!f) return -1;
  struct stat st;
  if (::fstat(::fileno(f.get()), &st) != 0) return -1;
  // A file larger than dest is refused before any byte is read, so dest is never overrun.
  if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > dest.size()) return -1;
  size_t want = static_cast<size_t>(st.st_size);
  // Only the first st_size bytes of dest are filled, and the answer is the count actually read.
  size_t got = readFull(f.get(), dest.first(want));
  if (std::ferror(f.get())) return -1;
  return static_cast<int32_t>(got);
}

int32_t readWholeFile(EngineMemory& memory, const EngineString& path) {
  return readWholeFile(path,
                       std::span<uint8_t>(memory.base(Arena::FileBuffer), arenaCapacity(Arena::FileBuffer)));
}

bool deleteFile(const EngineString& path) {
  std::optional<std::string> p = hostPath(path);
  return p && deleteHost(*p);
}

EngineString& directoryPart(StringState& st, const EngineString& path) {
  ArgClone p(st.stack, path);
  std::string_view v = p->view();
  size_t cut = 0;
  // Scans backwards for the last separator. For "a/b:c", cut becomes 4, so the result is "a/b:".
  for (size_t i = v.size(); i > 0; --i) {
    if (isPathSeparator(v[i - 1])) {
      cut = i;
      break;
    }
  }
  assign(st.result, v.substr(0, cut));
  return st.result;
}

EngineString& namePart(StringState& st, const EngineString& path) {
  ArgClone p(st.stack, path);
  std::string_view v = p->view();
  size_t start = 0;
  for (size_t i = v.size(); i > 0; --i) {
    if (isPathSeparator(v[i - 1])) {
      start = i;
      break;
    }
  }
  assign(st.result, v.substr(start));
  return st.result;
}

EngineString& shortName(StringState& st, const EngineString& s) {
  ArgClone p(st.stack, s);
  EngineString& out = st.result;
  out.length = 0;
  for (char c : p->view()) {
    // Stops once 8 characters are kept: "my-file_name.txt" gives "myfilena".
    if (out.length == 8) break;
    bool letterOrDigit = isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (letterOrDigit) out.chars[out.length++] = c;
  }
  return out;
}

bool copyThrough(const EngineString& source, const EngineString& destination,
                 const std::function<void(std::span<uint8_t>)>& transform) {
  std::optional<std::string> dst = hostPath(destination);
  if (!dst) return false;
  FilePtr in = openPath(source);
  if (!in) return false;
  // The writer answers false on a short fwrite or on a read error in the source. Otherwise it has
  // copied every byte.
  return replaceFile(resolveForWriting(*dst), [&](std::FILE* out) {
    std::vector<uint8_t> buf(kCopyChunk);
    for (;;) {
      // readFull fills the whole buffer unless the source ends, so every chunk but the last is
      // kCopyChunk bytes.
      size_t n = readFull(in.get(), buf);
      if (n == 0) break;
      std::span<uint8_t> chunk(buf.data(), n);
      if (transform) transform(chunk);
      if (std::fwrite(chunk.data(), 1, n, out) != n) return false;
      // A short chunk means the source has ended, so no further fread is needed.
      if (n < buf.size()) break;
    }
    return !std::ferror(in.get());
  });
}

bool copyFile(const EngineString& source, const EngineString& destination) {
  return copyThrough(source, destination, nullptr);
}

bool lineEndRepair(const EngineString& path) {
  std::optional<std::string> p = hostPath(path);
  if (!p) return false;
  FilePtr in(openExisting(*p));
  if (!in) return false;
  return replaceFile(resolveExisting(*p), [&](std::FILE* out) {
    bool pendingCr = false;
    // Each CR is held until the next byte is known. "a\r\nb\rc\n" becomes "a\r\nb\r\nc\n", and the
    // lone LF stays.
    for (int c; (c = std::getc(in.get())) != EOF;) {
      if (pendingCr) {
        pendingCr = false;
        if (std::fputs("\r\n", out) < 0) return false;
        if (c == '\n') continue;
      }
      if (c == '\r') {
        pendingCr = true;
      } else if (std::putc(c, out) == EOF) {
        return false;
      }
    }
    if (pendingCr && std::fputs("\r\n", out) < 0) return false;
    return !std::ferror(in.get());
  });
}

void deleteWithCompanions(const EngineString& path) {
  std::optional<std::string> p = hostPath(path);
  if (!p) return;
  deleteHost(*p);
  // A name shorter than three characters has no suffix, so no companions are looked for.
  if (p->size() < 3) return;
  std::string_view suffix = std::string_view(*p).substr(p->size() - 3);
  std::string stem = p->substr(0, p->size() - 3);
  if (equalIgnoringCase(suffix, "prj")) {
    deleteHost(stem + "col");
    return;
  }
  int first = 2;
  // "3ds" is excluded even though it starts with a digit. "005" gives n = 5 and first = 5. "000"
  // gives n = 0, so first stays 2. For "x.5ab" the loop stops at 'a' with n = 5.
  if (!equalIgnoringCase(suffix, "3ds") && isDigit(suffix[0])) {
    int n = 0;
    for (char c : suffix) {
      if (!isDigit(c)) break;
      n = n * 10 + (c - '0');
    }
    if (n > 0) first = n;
  }
  deleteSeries(stem, first);
}

int32_t countNumbered(const EngineString& path) {
  std::optional<std::string> p = hostPath(path);
  if (!p || p->size() < 3) return 1;
  std::string stem = p->substr(0, p->size() - 3);
  int32_t n = 2;
  // Probes stem + "002", "003" and so on, stopping at the first gap. With 002 and 003 present but
  // 004 missing, n ends at 4 and the answer is 3.
  while (n <= 999) {
    FilePtr f(openExisting(stem + threeDigits(n)));
    if (!f) break;
    ++n;
  }
  return n - 1;
}

int32_t deleteListed(const EngineString& directory, const EngineString& pattern) {
  // Paths are collected during the listing and unlinked only after it finishes, so the folder does
  // not change mid-listing.
  std::vector<std::string> doomed;
  forEachListed(directory.view(), pattern.view(), [&](const ListedEntry& e) {
    if (!e.folder) doomed.push_back(e.path);
    return true;
  });
  int32_t deleted = 0;
  for (const std::string& path : doomed)
    if (::unlink(path.c_str()) == 0) ++deleted;
  return deleted;
}

}  // namespace quarn
