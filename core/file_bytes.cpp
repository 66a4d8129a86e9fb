/*
 * Reads a whole file into the caller's string in 64 KiB chunks, after finding it through hostPath
 * and openExisting, and refuses the file once the total would pass maxBytes. fileIsPresent does
 * the same look-up and open without reading anything.
 */
#include "core/file_bytes.h"

#include <cstdio>
#include <memory>

#include "core/path_lookup.h"

namespace quarn {

FileRead readFileBytes(std::string_view path, size_t maxBytes, std::string& bytes) {
  bytes.clear();
  auto host = hostPath(path);
  if (!host) return FileRead::Missing;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(openExisting(*host), std::fclose);
  if (!file) return FileRead::Missing;
  char chunk[65536];
  for (;;) {
    size_t n = std::fread(chunk, 1, sizeof chunk, file.get());
    if (n > 0) {
      if (bytes.size() + n > maxBytes) {
        bytes.clear();
        return FileRead::TooLarge;
      }
      bytes.append(chunk, n);
    }
    // A short read means either the end of the file or an error. The ferror check below tells them
    // apart.
    if (n < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    bytes.clear();
    return FileRead::Unreadable;
  }
  return FileRead::Ok;
}

bool fileIsPresent(std::string_view path) {
  auto host = hostPath(path);
  if (!host) return false;
  std::FILE* f = openExisting(*host);
  if (f == nullptr) return false;
  std::fclose(f);
  return true;
}

}  // namespace quarn
