/*
 * Stages a file's new content in a temporary file beside the target and moves it into place by
 * rename. write resolves the target, creates the temporary with mkstemp, gives it the target's
 * permission bits, runs the producer, then flushes and syncs before keeping its name in temp_.
 * commit renames temp_ over target_, and the destructor unlinks any temp_ still held, so an
 * uncommitted stage disappears.
 */
#include "core/staged_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "core/path_lookup.h"

namespace quarn {

StagedFile::~StagedFile() {
  if (!temp_.empty()) ::unlink(temp_.c_str());
}

bool StagedFile::write(std::string_view target, const std::function<bool(std::FILE*)>& produce) {
  // A second write on the same object first discards an earlier uncommitted temporary, so only the
  // latest content can be committed.
  if (!temp_.empty()) {
    ::unlink(temp_.c_str());
    temp_.clear();
  }
  auto host = hostPath(target);
  if (!host) return false;
  target_ = resolveForWriting(*host);

  // Same folder as the target, so the rename never crosses a file system.
  size_t slash = target_.rfind('/');
  std::string temp =
      (slash == std::string::npos ? std::string() : target_.substr(0, slash + 1)) + ".quarn-save-XXXXXX";
  int fd = ::mkstemp(temp.data());
  if (fd < 0) return false;
  struct stat existing {};
  ::fchmod(fd, ::stat(target_.c_str(), &existing) == 0 ? (existing.st_mode & 07777) : 0644);
  std::FILE* out = ::fdopen(fd, "wb");
  if (!out) {
    ::close(fd);
    ::unlink(temp.c_str());
    return false;
  }
  bool ok = produce(out);
  // Each step runs even after an earlier one failed, so the stream is always closed; ok stays
  // false once any step has failed.
  ok = std::fflush(out) == 0 && ok;
  ok = ::fsync(fd) == 0 && ok;
  ok = std::fclose(out) == 0 && ok;
  if (!ok) {
    ::unlink(temp.c_str());
    return false;
  }
  temp_ = std::move(temp);
  return true;
}

bool StagedFile::write(std::string_view target, std::string_view bytes) {
  return write(target, [bytes](std::FILE* out) {
    return std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
  });
}

bool StagedFile::commit() {
  if (temp_.empty()) return false;
  if (::rename(temp_.c_str(), target_.c_str()) != 0) return false;
  temp_.clear();
  return true;
}

bool replaceFile(std::string_view target, const std::function<bool(std::FILE*)>& produce) {
  StagedFile file;
  return file.write(target, produce) && file.commit();
}

bool replaceFile(std::string_view target, std::string_view bytes) {
  StagedFile file;
  return file.write(target, bytes) && file.commit();
}

}  // namespace quarn
