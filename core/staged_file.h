#pragma once
// Saving a file without ever leaving it half-written: the new content goes to a temporary
// file in the target's folder, is flushed to disk, and only then is renamed over the target.
// A failed or interrupted save leaves the previous file as it was.

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace quarn {

// One staged file. write() prepares the temporary file; commit() puts it in place. A staged
// file that is never committed removes its temporary file when it goes, so several files can
// be staged first and committed only when every one of them was written.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // `target` is a path as files and strings carry it ("\" becomes "/", and an existing file or
  // folder whose name differs only in letter case is the one replaced). `produce` writes the
  // content; false from it, or any failed write, leaves nothing behind and answers false.
  bool write(std::string_view target, const std::function<bool(std::FILE*)>& produce);
  bool write(std::string_view target, std::string_view bytes);
  // False when the rename failed (the target keeps its old content). The target keeps its
  // permissions; a new file gets 0644.
  bool commit();

 private:
  std::string temp_;
  std::string target_;
};

// Stage and commit in one go.
bool replaceFile(std::string_view target, const std::function<bool(std::FILE*)>& produce);
bool replaceFile(std::string_view target, std::string_view bytes);

}  // namespace quarn
