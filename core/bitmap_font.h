#pragma once
// Bitmap fonts ("font.fnt" for the editor, "font8.fnt" during runs) and text drawing on the
// 640 x 480 8-bit UiSurface.
//
// A font file is an 819-byte header (glyph widths, bit offsets into one strip bitmap, height,
// bytes per row, spacing), two 1024-byte tables, and from byte 2867 the strip bitmap: all
// glyphs side by side, one bit per pixel, most significant bit leftmost.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/engine_log.h"
#include "core/engine_memory.h"
#include "core/font_format.h"

namespace quarn {

inline constexpr int32_t kUiWidth = 640;
inline constexpr int32_t kUiHeight = 480;

enum class FontRole { Editor, Run };  // font.fnt and font8.fnt: they differ in gap and spacing

struct BitmapFont {
  std::array<uint8_t, kFontHeaderBytes> header{};
  std::array<uint8_t, kFontTableBytes> firstTable{};
  std::array<uint8_t, kFontTableBytes> secondTable{};
  bool loaded = false;

  uint8_t lineGap() const { return header[kFontLineGapOffset]; }
  uint8_t width(uint8_t code) const { return header[kFontWidthsOffset + code]; }
  uint16_t bitOffset(uint8_t code) const { return u16(kFontBitOffsetsOffset + 2u * code); }
  uint16_t height() const { return u16(kFontHeightOffset); }
  uint16_t bytesPerRow() const { return u16(kFontBytesPerRowOffset); }
  uint16_t letterSpacing() const { return u16(kFontLetterSpacingOffset); }
  int16_t spaceWidth() const { return static_cast<int16_t>(u16(kFontSpaceWidthOffset)); }

 private:
  uint16_t u16(uint32_t at) const { return static_cast<uint16_t>(header[at] | header[at + 1] << 8); }
};

// Reads a font file into `font` and its bitmap into the font-data arena. A missing, short or
// oversized file is skipped (font and arena keep what they held) and logged; answers whether
// the font was loaded.
bool loadFont(BitmapFont& font, EngineMemory& memory, const std::string& path, FontRole role, EngineLog& log);

// Where the next character goes on the UiSurface.
struct Pen {
  int32_t x = 0;
  int32_t y = 0;
};

// Draws text at the pen: a space advances by the space width, CR returns to x 0, LF moves down
// by line gap + height; any other character is drawn in `colour` only when it fits wholly on
// the surface, and then advances by its width + letter spacing.
void drawText(uint8_t* surface, const BitmapFont& font, const EngineMemory& memory, Pen& pen,
              std::string_view text, uint8_t colour);

}  // namespace quarn
