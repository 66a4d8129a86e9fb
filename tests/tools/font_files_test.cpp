/*
 * Checks the two generated bitmap fonts. readHeader pulls the line gap, per-code widths and bit
 * offsets, height, row size, letter spacing and space width from fixed offsets. inkAt and
 * inkInCell then read pixels from one shared bitmap strip, in which each glyph occupies a cell of
 * columns. The parameterised tests compare each header with its FontCase and check that cells fit
 * the strip, do not overlap, leave no stray ink and cover the expected character codes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/tools/data_file_reader.h"

namespace quarn::test {
namespace {

constexpr size_t kBitmapStart = 2867;
constexpr size_t kFontArena = 6000;

struct FontHeader {
  int lineGap = 0;
  int widths[256] = {};
  int bitOffsets[256] = {};
  int height = 0;
  int bytesPerRow = 0;
  int letterSpacing = 0;
  int spaceWidth = 0;
};

FontHeader readHeader(const std::string& file) {
  FontHeader header;
  header.lineGap = byteAt(file, 38);
  // Widths take bytes 39 to 294, and the 16-bit bit offsets follow directly at 295 to 806 (295 =
  // 39 + 256, two bytes per code).
  for (size_t code = 0; code < 256; ++code) {
    header.widths[code] = byteAt(file, 39 + code);
    header.bitOffsets[code] = u16At(file, 295 + 2 * code);
  }
  header.height = u16At(file, 809);
  header.bytesPerRow = u16At(file, 811);
  header.letterSpacing = u16At(file, 815);
  // Read as signed 16-bit, so a negative stored width fails the greater-than-zero check instead of
  // showing up as a large positive number.
  header.spaceWidth = static_cast<int16_t>(u16At(file, 817));
  return header;
}

bool inkAt(const std::string& file, const FontHeader& header, int x, int y) {
  // Rows are bytesPerRow bytes long, and the leftmost pixel of each byte is its top bit: x = 10, y
  // = 2 reads byte kBitmapStart + 2 * bytesPerRow + 1, bit 5.
  const size_t byte = kBitmapStart + static_cast<size_t>(y * header.bytesPerRow + x / 8);
  return (byteAt(file, byte) >> (7 - x % 8) & 1) != 0;
}

int inkInCell(const std::string& file, const FontHeader& header, int code) {
  int count = 0;
  for (int y = 0; y < header.height; ++y) {
    // Counts set pixels over the full height of the cell, starting at the code's bit offset; a
    // zero-width code gives 0.
    for (int x = 0; x < header.widths[code]; ++x)
      count += inkAt(file, header, header.bitOffsets[code] + x, y);
  }
  return count;
}

struct FontCase {
  const char* name;
  int height;
  int lineGap;
  int letterSpacing;
};

// Lets gtest print a parameter as its file name in failure messages.
void PrintTo(const FontCase& font, std::ostream* out) { *out << font.name; }

class FontFiles : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontFiles, HeaderMatchesTheStyleAndTheBitmapFitsTheArena) {
  const FontCase& font = GetParam();
  const std::string file = readDataFile(font.name);
  // At least one bitmap byte must follow; readHeader only reads below offset 819, so this also
  // covers the header.
  ASSERT_GT(file.size(), kBitmapStart);
  const FontHeader header = readHeader(file);
  EXPECT_EQ(header.height, font.height);
  EXPECT_EQ(header.lineGap, font.lineGap);
  EXPECT_EQ(header.letterSpacing, font.letterSpacing);
  EXPECT_GT(header.spaceWidth, 0);
  // The bitmap must be exactly height rows of bytesPerRow bytes, with nothing after it.
  EXPECT_EQ(file.size() - kBitmapStart, static_cast<size_t>(header.height * header.bytesPerRow));
  EXPECT_LE(file.size() - kBitmapStart, kFontArena);
}

TEST_P(FontFiles, GlyphCellsLieSideBySideWithinARow) {
  const std::string file = readDataFile(GetParam().name);
  ASSERT_GT(file.size(), kBitmapStart);
  const FontHeader header = readHeader(file);
  std::vector<std::pair<int, int>> cells;  // bit offset, width
  for (int code = 0; code < 256; ++code) {
    // Zero-width codes have no cell, so their bit offsets are not checked.
    if (header.widths[code] == 0) continue;
    EXPECT_LE(header.bitOffsets[code] + header.widths[code], header.bytesPerRow * 8) << "code " << code;
    cells.emplace_back(header.bitOffsets[code], header.widths[code]);
  }
  // After sorting by bit offset, each cell must begin at or after the end of the one before; two
  // non-empty cells with equal offsets therefore fail.
  std::sort(cells.begin(), cells.end());
  for (size_t i = 1; i < cells.size(); ++i) {
    EXPECT_GE(cells[i].first, cells[i - 1].first + cells[i - 1].second)
        << "cells overlap at bit " << cells[i].first;
  }
  // No ink outside every cell: a misplaced glyph would leave some there.
  std::vector<bool> covered(static_cast<size_t>(header.bytesPerRow * 8), false);
  // Marks every column that belongs to some cell; ink in any unmarked column, in any row, is
  // reported below.
  for (const auto& [offset, width] : cells) {
    for (int x = offset; x < offset + width; ++x) covered[static_cast<size_t>(x)] = true;
  }
  for (int y = 0; y < header.height; ++y) {
    for (int x = 0; x < header.bytesPerRow * 8; ++x) {
      if (!covered[static_cast<size_t>(x)]) {
        EXPECT_FALSE(inkAt(file, header, x, y)) << x << ", " << y;
      }
    }
  }
}

TEST_P(FontFiles, EveryPrintableAsciiCodeHasAGlyphAndControlCodesHaveNone) {
  const std::string file = readDataFile(GetParam().name);
  ASSERT_GT(file.size(), kBitmapStart);
  const FontHeader header = readHeader(file);
  // Codes 33 to 126 are printable ASCII without the space.
  for (int code = 33; code <= 126; ++code) {
    EXPECT_GT(header.widths[code], 0) << "code " << code;
    EXPECT_GT(inkInCell(file, header, code), 0) << "code " << code;
  }
  // Only the space's cell must be empty of ink; its width is not checked here.
  EXPECT_EQ(inkInCell(file, header, ' '), 0);
  for (int code = 0; code < 32; ++code) EXPECT_EQ(header.widths[code], 0) << "code " << code;
  // Codes 127 to 159 must have width 0 as well.
  for (int code = 127; code < 160; ++code) EXPECT_EQ(header.widths[code], 0) << "code " << code;
  // Glyphs differ: a strip of copies of one glyph would pass the checks above.
  EXPECT_NE(inkInCell(file, header, 'A'), inkInCell(file, header, 'i'));
  EXPECT_GT(header.widths['W'], header.widths['i']);
  EXPECT_GT(inkInCell(file, header, 0xE9), 0);  // Latin-1 e acute
}

// The editor's status texts end angles with byte 0xF8, which draws the degree sign (as 0xB0
// does), not the Latin-1 o with a stroke.
TEST_P(FontFiles, ByteF8DrawsTheDegreeSign) {
  const std::string file = readDataFile(GetParam().name);
  ASSERT_GT(file.size(), kBitmapStart);
  const FontHeader header = readHeader(file);
  ASSERT_GT(header.widths[0xF8], 0);
  ASSERT_EQ(header.widths[0xF8], header.widths[0xB0]);
  for (int y = 0; y < header.height; ++y) {
    for (int x = 0; x < header.widths[0xF8]; ++x) {
      EXPECT_EQ(inkAt(file, header, header.bitOffsets[0xF8] + x, y),
                inkAt(file, header, header.bitOffsets[0xB0] + x, y))
          << x << ", " << y;
    }
  }
  // Two empty cells would also be equal.
  EXPECT_GT(inkInCell(file, header, 0xF8), 0);
}

// Names are chosen by height: the 8-pixel font shows as Font8 and the other as EditorFont.
INSTANTIATE_TEST_SUITE_P(EditorAndRun, FontFiles,
                         ::testing::Values(FontCase{"font.fnt", 14, 1, 2}, FontCase{"font8.fnt", 8, 2, 0}),
                         [](const auto& param) { return param.param.height == 8 ? "Font8" : "EditorFont"; });

}  // namespace
}  // namespace quarn::test
