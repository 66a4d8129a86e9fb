/*
 * Loads a scalable font through FreeType and turns single code points into one-bit ink grids. open
 * checks that the file exists, starts a library, opens the file's first face and selects its
 * Unicode map, and only then wraps the handles in a MonoFace. On any failure the partly filled
 * Handles is destroyed, which releases whatever was made. setPixelSize sets the size that later
 * render calls draw at. render loads and renders one glyph in mono mode, then unpacks its packed
 * bits into one byte per pixel.
 */
#include "tools/datagen/mono_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace quarn::datagen {

struct MonoFace::Handles {
  FT_Library library = nullptr;
  FT_Face face = nullptr;

  // The face goes before the library that made it; either may still be null when open failed
  // partway.
  ~Handles() {
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
  }
};

MonoFace::MonoFace(std::unique_ptr<Handles> handles) : handles_(std::move(handles)) {}
MonoFace::~MonoFace() = default;

std::unique_ptr<MonoFace> MonoFace::open(const std::filesystem::path& path, std::string& error) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "font file not found: " + path.string() +
            " (install the Debian package fonts-liberation or set QUARN_DATAGEN_FONT)";
    return nullptr;
  }
  auto handles = std::make_unique<Handles>();
  if (FT_Init_FreeType(&handles->library) != 0) {
    error = "FreeType could not start";
    return nullptr;
  }
  if (FT_New_Face(handles->library, path.c_str(), 0, &handles->face) != 0 ||
      FT_Select_Charmap(handles->face, FT_ENCODING_UNICODE) != 0 || !FT_IS_SCALABLE(handles->face)) {
    error = "not a usable scalable font with a Unicode map: " + path.string();
    return nullptr;
  }
  return std::unique_ptr<MonoFace>(new MonoFace(std::move(handles)));
}

bool MonoFace::setPixelSize(int pixels) {
  return FT_Set_Pixel_Sizes(handles_->face, 0, static_cast<FT_UInt>(pixels)) == 0;
}

std::optional<MonoGlyph> MonoFace::render(uint32_t codePoint) const {
  FT_Face face = handles_->face;
  const FT_UInt index = FT_Get_Char_Index(face, codePoint);
  // Index 0 is the face's missing-glyph slot, so a code point without a glyph gives nothing
  // instead of a box.
  if (index == 0) return std::nullopt;
  if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO) != 0) return std::nullopt;
  if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_MONO) != 0) return std::nullopt;
  const FT_Bitmap& bitmap = face->glyph->bitmap;
  // A bitmap with no rows, such as a space, passes whatever its pixel mode, and yields an empty
  // ink grid with only its advance.
  if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.rows != 0) return std::nullopt;

  MonoGlyph glyph;
  glyph.left = face->glyph->bitmap_left;
  glyph.top = face->glyph->bitmap_top;
  glyph.width = static_cast<int>(bitmap.width);
  glyph.rows = static_cast<int>(bitmap.rows);
  // The advance is in 26.6 fixed point, so adding 32 and shifting by 6 rounds to whole pixels: 600
  // (9.375 pixels) becomes 632 >> 6 = 9.
  glyph.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  glyph.ink.resize(static_cast<size_t>(glyph.width * glyph.rows));
  for (int y = 0; y < glyph.rows; ++y) {
    // Each source row starts pitch bytes after the one before.
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(y) * bitmap.pitch;
    for (int x = 0; x < glyph.width; ++x) {
      // Bits are packed eight to a byte, most significant first: column 10 reads byte 1, bit 7 - 2
      // = 5.
      glyph.ink[static_cast<size_t>(y * glyph.width + x)] = (row[x >> 3] >> (7 - (x & 7))) & 1;
    }
  }
  return glyph;
}

}  // namespace quarn::datagen
