#include "core/scratch_file.h"

#include <errno.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace quarn {

bool writeScratchFile(std::string_view path, std::string_view bytes) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::string p(path);
  // The old file is removed and a new one created rather than truncated: ext4 flushes a file
  // that was truncated and written again when it is closed (so that replacing a file in place
  // survives a crash), which for a few hundred working brains costs far more than the writes.
  // Removing first also means a symbolic link in the file's place is replaced, not followed.
  if (::unlink(p.c_str()) != 0 && errno != ENOENT) return false;
  int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (size_t done = 0; ok && done < bytes.size();) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<size_t>(n);
  }
  if (::close(fd) != 0) ok = false;
  if (!ok) ::unlink(p.c_str());
  return ok;
}

bool removeScratchFile(std::string_view path) {
  if (path.empty() || path.find('\0') != std::string_view::npos) return false;
  std::string p(path);
  struct stat st;
  if (::lstat(p.c_str(), &st) != 0) return errno == ENOENT;
  if (S_ISDIR(st.st_mode)) return false;
  return ::unlink(p.c_str()) == 0;
}

}  // namespace quarn
