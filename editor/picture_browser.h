#pragma once
// The picture browser: the files of one category in a folder as thumbnails, nine a page.

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

struct Engine;

inline constexpr int32_t kThumbnailsPerPage = 9;

// The file pattern of a browser category (0 .. 13): "*.bmp", "*.03d", "*.a3d", ...; "*.*"
// for any other.
std::string categoryPattern(int32_t category);
// The files of `folder` matching the pattern, sorted by lower-cased name, without the one
// that `crashedFile` names (a picture that stopped the browser before is skipped).
std::vector<std::string> browsableFiles(const std::string& folder, const std::string& pattern,
                                        const std::string& crashedFile);

// The browser screen: the path of the file clicked, or "" after Esc or the close box. Before
// each thumbnail is drawn its path is written into DataDirectory + "crashed.txt", which is
// deleted once the page is complete, so a file that brings the program down is named there
// and skipped the next time. Delete asks before erasing the file under the mouse. A `title`
// is shown in the panel's title strip.
std::string browsePictures(Engine& engine, const std::string& folder, int32_t category,
                           const std::string& title = "");

}  // namespace quarn
