/*
 * Reads a brain file through the stored-file reader. A file whose lines end only in bare LF has
 * them rewritten as CRLF.
 */
#include "brain/compiler/brain_file.h"

#include "core/game_folder_files.h"

namespace quarn {

BrainFile readBrainFile(std::string_view path) {
  BrainFile f;
  switch (readStoredFile(path, kMaxBrainFileBytes, f.content)) {
    case FileRead::Ok:
      f.exists = true;
      break;
    case FileRead::TooLarge:
      f.exists = true;
      f.tooLarge = true;
      break;
    case FileRead::Missing:
    case FileRead::Unreadable:
      return f;
  }
  // Content holding any CRLF is left unchanged. The reserve allows one extra byte for every 16
  // bytes of content.
  if (f.content.find("\r\n") == std::string::npos && f.content.find('\n') != std::string::npos) {
    std::string crlf;
    crlf.reserve(f.content.size() + f.content.size() / 16);
    for (char c : f.content) {
      if (c == '\n') crlf += '\r';
      crlf += c;
    }
    f.content = std::move(crlf);
    f.lfLineEnds = true;
  }
  return f;
}

}  // namespace quarn
