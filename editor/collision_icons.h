#pragma once
// The pictures of the collision channels editor's icons that are more than a letter: a visual
// element's thumbnail, drawn in software from its file.

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn {

// An 8-bit picture in the editor palette (core/ui_palette.h); 0 where nothing is drawn.
struct IconPicture {
  int32_t width = 0;
  int32_t height = 0;
  std::vector<uint8_t> pixels;  // rows top to bottom
  bool empty() const { return width <= 0 || height <= 0; }
};

// The editor palette's colour nearest to r, g, b: an index of its colour cube.
uint8_t nearestCubeColour(int32_t r, int32_t g, int32_t b);

// The first frame of a visual file seen from the front (the models' x to the right, z up),
// turned 30 degrees about the vertical and seen 20 degrees from above, fitted into width x height with its
// faces filled in their parts' colours and shaded by how squarely they face the viewer, nearer faces over
// farther ones. Empty when the file or every one of its models is missing or unreadable, or the picture would
// have no pixels. At most kThumbnailFaces faces are drawn.
inline constexpr size_t kThumbnailFaces = 20000;
IconPicture visualThumbnail(std::string_view visualPath, std::string_view baseDirectory, int32_t width,
                            int32_t height);

}  // namespace quarn
