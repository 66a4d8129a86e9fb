#pragma once
// The default 2D pictures the studio ships: the sprite and FRAME pictures used in place of
// missing ones (the background is one of the default resources), and the counter glyph strip (13 glyphs marked in the first row).

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tools/datagen/byte_buffer.h"
#include "tools/datagen/mono_face.h"

namespace quarn::datagen {

struct StudioFile {
  std::string path;  // relative to the studio folder
  Bytes bytes;
};

// Every default picture as PCX bytes; nothing when the face has no digit glyphs.
std::optional<std::vector<StudioFile>> makeDefaultPictures(MonoFace& face, std::string& error);

}  // namespace quarn::datagen
