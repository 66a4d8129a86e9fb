/*
 * Loads a bitmap font file and draws text with it onto an 8-bit UI surface. loadFont copies the
 * header and two tables into a BitmapFont and the glyph bitmap into the engine's one font arena.
 * It then rewrites the header's bitmap address, line gap and letter spacing according to the role.
 * drawText reads glyph bits from that shared arena, so every font draws from the bitmap of the
 * last successful load. A font whose load failed keeps loaded false and draws nothing.
 */
#include "core/bitmap_font.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/file_bytes.h"

namespace quarn {

namespace {

void putU32(uint8_t* p, uint32_t v) {
  // Little-endian, lowest byte first: 0x11223344 is stored as 44 33 22 11.
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putU16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}

}  // namespace

bool loadFont(BitmapFont& font, EngineMemory& memory, const std::string& path, FontRole role,
              EngineLog& log) {
  std::string bytes;
  FileRead read = readFileBytes(path, arenaCapacity(Arena::FileBuffer), bytes);
  if (read != FileRead::Ok) {
    log.warn("Font file " + path +
             (read == FileRead::Missing    ? " is missing or not a file"
              : read == FileRead::TooLarge ? " is too large"
                                           : " cannot be read") +
             "; the font is not loaded");
    return false;
  }
  // The file must hold at least the header and both tables.
  if (bytes.size() < kFontBitmapStart) {
    log.warn("Font file " + path + " is too short (" + std::to_string(bytes.size()) + " bytes); skipped");
    return false;
  }
  // The font is built in a copy, so a rejected file leaves the caller's font unchanged.
  BitmapFont candidate;
  std::memcpy(candidate.header.data(), bytes.data(), kFontHeaderBytes);
  // Height times row length: a height of 16 with 200 bytes per row needs 3200 bytes.
  uint32_t bitmapBytes = uint32_t{candidate.height()} * candidate.bytesPerRow();
  if (bitmapBytes > arenaCapacity(Arena::FontData) || bytes.size() < kFontBitmapStart + bitmapBytes) {
    log.warn("Font file " + path + " has a glyph bitmap of " + std::to_string(bitmapBytes) +
             " bytes that the file or the 6000-byte font arena cannot hold; skipped");
    return false;
  }
  std::memcpy(candidate.firstTable.data(), bytes.data() + kFontHeaderBytes, kFontTableBytes);
  std::memcpy(candidate.secondTable.data(), bytes.data() + kFontHeaderBytes + kFontTableBytes,
              kFontTableBytes);
  // This overwrites whatever bitmap the arena held, including one loaded for another font.
  std::memcpy(memory.base(Arena::FontData), bytes.data() + kFontBitmapStart, bitmapBytes);

  putU32(candidate.header.data() + kFontBitmapAddressOffset, memory.address(Arena::FontData));
  bool editor = role == FontRole::Editor;
  // The editor font gets a line gap of 1 and a letter spacing of 2; others get 2 and 0.
  candidate.header[kFontLineGapOffset] = editor ? 1 : 2;
  putU16(candidate.header.data() + kFontLetterSpacingOffset, editor ? 2 : 0);
  candidate.loaded = true;
  font = candidate;
  return true;
}

void drawText(uint8_t* surface, const BitmapFont& font, const EngineMemory& memory, Pen& pen,
              std::string_view text, uint8_t colour) {
  if (!font.loaded) return;
  const uint8_t* bitmap = memory.base(Arena::FontData);
  const int32_t height = font.height();
  const uint32_t rowBits = uint32_t{font.bytesPerRow()} * 8;
  for (char ch : text) {
    auto code = static_cast<uint8_t>(ch);
    // A space only advances. '\r' returns to x = 0 and '\n' only moves down, so a new line at the
    // left edge needs both.
    if (code == ' ') {
      pen.x += font.spaceWidth();
    } else if (code == '\r') {
      pen.x = 0;
    } else if (code == '\n') {
      pen.y += font.lineGap() + height;
    } else {
      const int32_t w = font.width(code);
      // A glyph not wholly inside the surface is skipped, and pen.x is not advanced for it.
      if (pen.x < 0 || pen.x + w >= kUiWidth || pen.y < 0 || pen.y + height >= kUiHeight) continue;
      const uint32_t offset = font.bitOffset(code);
      for (int32_t row = 0; row < height; ++row) {
        // Each bitmap row is one strip holding every glyph side by side; the glyph begins at its
        // bit offset in that strip.
        uint8_t* dst = surface + (pen.y + row) * kUiWidth + pen.x;
        const uint8_t* src = bitmap + row * font.bytesPerRow();
        for (int32_t i = 0; i < w; ++i) {
          uint32_t bit = offset + static_cast<uint32_t>(i);
          if (bit >= rowBits) break;  // a glyph running off its strip is cut, not read beyond it
          // Bits are read high bit first: bit 10 is byte 1, mask 0x20. Set bits paint the colour,
          // and clear bits leave the surface as it was.
          if (src[bit >> 3] & (0x80 >> (bit & 7))) dst[i] = colour;
        }
      }
      // Advances by the glyph width plus the role's letter spacing.
      pen.x += w + font.letterSpacing();
    }
  }
}

}  // namespace quarn
