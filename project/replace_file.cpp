/*
 * Writes new content to a uniquely named temporary file in the target's folder, and only a later
 * commit renames it over the target. StagedFile keeps that temporary path until commit clears it,
 * and its destructor deletes any temporary file that was never committed. replaceFile runs write
 * and commit together for a single file.
 */
#include "project/replace_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>

#include "app/core/path_lookup.h"

namespace quarn {

namespace {

bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    // A write interrupted by a signal is retried, and a zero-byte write counts as failure so the
    // loop cannot spin forever.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

std::string folderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::write(std::string_view target, std::string_view bytes) {
  // A second write first discards the temporary file left by the previous one.
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  auto host = hostPath(target);
  if (!host) return false;
  target_ = resolveForWriting(*host);

  // A name of our own beside the target: same folder, so the rename never crosses a file system.
  static std::atomic<unsigned> counter{0};
  // The process id plus a process-wide counter keeps concurrent stagings apart, and O_EXCL below
  // refuses any name that already exists.
  std::string temp = folderOf(target_) + ".quarn-save-" + std::to_string(::getpid()) + "-" +
                     std::to_string(counter.fetch_add(1));
  mode_t mode = 0666;
  struct stat existing {};
  bool keepMode = ::stat(target_.c_str(), &existing) == 0;
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
  if (ok && keepMode) ::fchmod(fd, existing.st_mode & 07777);
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  temp_ = std::move(temp);
  return true;
}

bool StagedFile::commit() {
  if (temp_.empty()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  temp_.clear();
  return true;
}

bool replaceFile(std::string_view target, std::string_view bytes) {
  StagedFile file;
  return file.write(target, bytes) && file.commit();
}

}  // namespace quarn
