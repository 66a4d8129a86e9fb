#pragma once
// Saving a file without ever leaving it half-written: the new content goes to a temporary
// file in the target's folder, is flushed to disk, and is then renamed over the target. A
// failed or interrupted write leaves the previous file as it was.

#include <string>
#include <string_view>

namespace quarn {

// One staged file. write() prepares the temporary file; commit() puts it in place. A staged
// file that is never committed has its temporary file removed when it goes, so several files
// can be staged first and committed only when every one of them was written.
class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile();
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // False when the temporary file could not be created or written completely; nothing is
  // left behind then.
  bool write(std::string_view target, std::string_view bytes);
  // False when the rename failed (the target keeps its old content).
  bool commit();

 private:
  std::string temp_;
  std::string target_;
};

// Stage and commit in one go.
bool replaceFile(std::string_view target, std::string_view bytes);

}  // namespace quarn
