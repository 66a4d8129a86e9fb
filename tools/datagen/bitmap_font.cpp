#include "tools/datagen/bitmap_font.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace quarn::datagen {

namespace {

constexpr uint32_t kFirstAscii = 32;
constexpr uint32_t kLastAscii = 126;
constexpr uint32_t kFirstLatin1 = 160;
constexpr uint32_t kLastLatin1 = 255;
// Byte 0xF8 draws the degree sign, as in the code page the system's texts are written in: the
// virtual editor's status line ends its angles with it. (0xB0 keeps its own degree sign too.)
constexpr uint32_t kDegreeByte = 0xF8;
constexpr uint32_t kDegreeSign = 0xB0;

constexpr std::string_view kFittedCodes = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A glyph placed in its cell: the cell is as wide as the face's advance less the letter
// spacing the engine adds, so text keeps the face's own rhythm, but never narrower than the
// ink (ink that starts left of the pen is moved right into the cell).
struct Cell {
  std::optional<MonoGlyph> glyph;
  int width = 0;
  int inkX = 0;
};

Cell placeInCell(std::optional<MonoGlyph> glyph, int letterSpacing) {
  Cell cell;
  if (!glyph) return cell;
  cell.inkX = std::max(0, glyph->left);
  const int inkRight = glyph->width > 0 ? cell.inkX + glyph->width : 0;
  cell.width = std::max(glyph->advance - letterSpacing, inkRight);
  cell.glyph = std::move(glyph);
  return cell;
}

bool isDrawnCode(uint32_t code) {
  return (code >= kFirstAscii && code <= kLastAscii) || (code >= kFirstLatin1 && code <= kLastLatin1);
}

// The largest pixel size whose letters and digits fit the strip height whole; baseline is the
// strip row the glyphs stand on. Spare rows go above the capitals, where accents need them.
// Taller signs (a grave accent, brackets) may lose a row: small strips gain a whole pixel
// size that way.
struct SizeChoice {
  int pixels = 0;
  int baseline = 0;
};

std::optional<SizeChoice> chooseSize(MonoFace& face, int height) {
  for (int pixels = height * 2; pixels >= 4; --pixels) {
    if (!face.setPixelSize(pixels)) continue;
    int above = 0;
    int below = 0;
    for (const char letter : kFittedCodes) {
      const auto glyph = face.render(static_cast<unsigned char>(letter));
      if (!glyph || glyph->rows == 0) continue;
      above = std::max(above, glyph->top);
      below = std::max(below, glyph->rows - glyph->top);
    }
    if (above > 0 && above + below <= height) return SizeChoice{pixels, height - below};
  }
  return std::nullopt;
}

int totalWidth(const std::array<Cell, 256>& cells) {
  int bits = 0;
  for (const Cell& cell : cells) bits += cell.width;
  return bits;
}

size_t bytesPerRowFor(int bits) { return static_cast<size_t>((bits + 7) / 8); }

}  // namespace

std::optional<Bytes> makeFontFile(MonoFace& face, const FontStyle& style, std::string& error) {
  const auto size = chooseSize(face, style.glyphHeight);
  if (!size || !face.setPixelSize(size->pixels)) {
    error =
        std::string(style.fileName) + ": no pixel size fits " + std::to_string(style.glyphHeight) + " rows";
    return std::nullopt;
  }

  std::array<Cell, 256> cells{};
  for (uint32_t code = 0; code < 256; ++code) {
    const uint32_t shown = code == kDegreeByte ? kDegreeSign : code;
    if (isDrawnCode(code)) cells[code] = placeInCell(face.render(shown), style.letterSpacing);
    if (cells[code].width > 255) {
      error = std::string(style.fileName) + ": glyph " + std::to_string(code) + " is wider than 255 pixels";
      return std::nullopt;
    }
  }
  const auto height = static_cast<size_t>(style.glyphHeight);
  const size_t rowCapacityBits = kFontBitmapCapacity / height * 8;
  for (uint32_t code = kLastLatin1;
       code >= kFirstLatin1 && static_cast<size_t>(totalWidth(cells)) > rowCapacityBits; --code) {
    cells[code] = Cell{};
  }
  const int bits = totalWidth(cells);
  if (static_cast<size_t>(bits) > rowCapacityBits) {
    error = std::string(style.fileName) + ": the ASCII glyphs do not fit " +
            std::to_string(kFontBitmapCapacity) + " bytes";
    return std::nullopt;
  }
  const size_t bytesPerRow = bytesPerRowFor(bits);

  Bytes out(kFontBitmapStart + height * bytesPerRow, 0);
  out[kFontLineGapOffset] = static_cast<uint8_t>(style.lineGap);
  storeU16(out, kFontHeightOffset, static_cast<uint16_t>(height));
  storeU16(out, kFontBytesPerRowOffset, static_cast<uint16_t>(bytesPerRow));
  storeU16(out, kFontLetterSpacingOffset, static_cast<uint16_t>(style.letterSpacing));
  const int spaceWidth = cells[' '].glyph ? std::max(1, cells[' '].glyph->advance) : style.glyphHeight / 3;
  storeU16(out, kFontSpaceWidthOffset, static_cast<uint16_t>(static_cast<int16_t>(spaceWidth)));

  uint8_t* bitmap = out.data() + kFontBitmapStart;
  int bitOffset = 0;
  for (uint32_t code = 0; code < 256; ++code) {
    const Cell& cell = cells[code];
    if (cell.width == 0) continue;
    out[kFontWidthsOffset + code] = static_cast<uint8_t>(cell.width);
    storeU16(out, kFontBitOffsetsOffset + 2 * code, static_cast<uint16_t>(bitOffset));
    const MonoGlyph& glyph = *cell.glyph;
    for (int y = 0; y < glyph.rows; ++y) {
      const int row = size->baseline - glyph.top + y;
      if (row < 0 || row >= style.glyphHeight) continue;
      for (int x = 0; x < glyph.width; ++x) {
        if (!glyph.at(x, y)) continue;
        const int bit = bitOffset + cell.inkX + x;
        bitmap[static_cast<size_t>(row) * bytesPerRow + static_cast<size_t>(bit >> 3)] |=
            static_cast<uint8_t>(0x80 >> (bit & 7));
      }
    }
    bitOffset += cell.width;
  }
  return out;
}

}  // namespace quarn::datagen
