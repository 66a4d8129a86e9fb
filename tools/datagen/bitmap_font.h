#pragma once
// Bitmap font files: a header of per-code widths and bit offsets, then every glyph side by
// side in one strip of one-bit rows.

#include <optional>
#include <string>
#include <string_view>

#include "core/font_format.h"
#include "tools/datagen/byte_buffer.h"
#include "tools/datagen/mono_face.h"

namespace quarn::datagen {

inline constexpr size_t kFontBitmapCapacity = 6000;  // the engine's font data arena

struct FontStyle {
  std::string_view fileName;
  int glyphHeight;    // rows of the strip
  int lineGap;        // rows between lines
  int letterSpacing;  // pixels the engine adds after every drawn glyph
};

inline constexpr FontStyle kEditorFont{"font.fnt", 14, 1, 2};
inline constexpr FontStyle kRunFont{"font8.fnt", 8, 2, 0};

// Renders codes 32-126 and, while the strip stays within the arena, 160-255 (Latin-1 is
// Unicode's first 256 code points), except 0xF8, which draws the degree sign. Returns nothing with a message in error when even the
// ASCII glyphs cannot be laid out.
std::optional<Bytes> makeFontFile(MonoFace& face, const FontStyle& style, std::string& error);

}  // namespace quarn::datagen
