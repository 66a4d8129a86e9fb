#pragma once
// Scratch files: copies the engine makes for its own use and makes again at every run (the
// working brain files). They are written in place with no temporary file, no flush to disk and
// no rename: losing one in a crash costs nothing, since the next run writes it again. A user's
// own files go through staged_file.h instead.

#include <string_view>

namespace quarn {

// Replaces whatever file, link or pipe stands at `path` by a new file holding `bytes`. On any
// failure the file is removed, so that nothing half-written or left from before is taken for
// the new content. A folder in its place is left alone and answers false.
bool writeScratchFile(std::string_view path, std::string_view bytes);

// Removes a scratch file so that no stale copy stands where a new one was not written. True
// when nothing is left at the path as a file.
bool removeScratchFile(std::string_view path);

}  // namespace quarn
