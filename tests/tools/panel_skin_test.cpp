/*
 * Decodes the generated panels.pcx skin and checks it against the editor palette and the skin
 * layout constants. decodePcx expands the run-length data between the 128-byte header and the
 * 769-byte palette trailer into a Picture of palette indices. paletteColour reads RGB entries from
 * the last 768 bytes. The PanelSkin fixture decodes the file once per test in SetUp; the tests
 * then check the header bytes, the palette, swatch pixels, text contrast, seamless edge tiles, and
 * the title and close-box images.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <vector>

#include "core/ui_palette.h"
#include "tests/tools/data_file_reader.h"
#include "tools/datagen/skin_layout.h"

namespace quarn::test {
namespace {

namespace skin = datagen::skin;

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  // Row-major: pixel (x, y) is at y * width + x.
  uint8_t at(int x, int y) const { return pixels[static_cast<size_t>(y * width + x)]; }
};

// Decodes an 8-bit one-plane RLE picture; nothing when the runs do not make whole rows.
std::optional<Picture> decodePcx(const std::string& file) {
  // A file shorter than the header plus the palette trailer cannot hold a picture.
  if (file.size() < 128 + 769) return std::nullopt;
  Picture picture;
  // Width and height come from the inclusive bounds at offsets 4 to 10, so bounds 0 and 127 give
  // 128.
  picture.width = u16At(file, 8) - u16At(file, 4) + 1;
  picture.height = u16At(file, 10) - u16At(file, 6) + 1;
  // Bytes per encoded row may exceed the width; the extra bytes are dropped when rows are copied
  // below.
  const int rowBytes = u16At(file, 66);
  const size_t end = file.size() - 769;
  std::vector<uint8_t> decoded;
  size_t at = 128;
  const size_t wanted = static_cast<size_t>(rowBytes * picture.height);
  while (decoded.size() < wanted && at < end) {
    const uint8_t code = byteAt(file, at++);
    // A byte with both top bits set starts a run: its low 6 bits give the count and the next byte
    // the value, so C3 07 expands to three 7s; other bytes stand for themselves.
    if (code >= 0xC0) {
      if (at >= end) return std::nullopt;
      decoded.insert(decoded.end(), code & 0x3F, byteAt(file, at++));
    } else {
      decoded.push_back(code);
    }
  }
  // Rejects runs that overshoot the wanted size, data that stops short, and leftover bytes before
  // the palette trailer.
  if (decoded.size() != wanted || at != end) return std::nullopt;
  for (int y = 0; y < picture.height; ++y) {
    const auto row = decoded.begin() + y * rowBytes;
    picture.pixels.insert(picture.pixels.end(), row, row + picture.width);
  }
  return picture;
}

struct Colour {
  int red, green, blue;
  double luminance() const { return 0.299 * red + 0.587 * green + 0.114 * blue; }
};

Colour paletteColour(const std::string& file, uint8_t index) {
  // The palette is the last 768 bytes, three per index: index 255 starts 765 bytes into it.
  const size_t at = file.size() - 768 + index * 3u;
  return {byteAt(file, at), byteAt(file, at + 1), byteAt(file, at + 2)};
}

class PanelSkin : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = readDataFile("panels.pcx");
    auto decoded = decodePcx(file_);
    // An ASSERT that fails in SetUp ends the test before its body runs.
    ASSERT_TRUE(decoded.has_value()) << "panels.pcx does not decode";
    picture_ = std::move(*decoded);
  }
  std::string file_;
  Picture picture_;
};

TEST_F(PanelSkin, IsA128By128EightBitPictureThatFillsThePanelArena) {
  // These are the PCX header fields: manufacturer 0x0A, version 5, run-length encoding 1 and 8
  // bits per pixel; byte 65 is the plane count.
  EXPECT_EQ(byteAt(file_, 0), 0x0A);
  EXPECT_EQ(byteAt(file_, 1), 5);
  EXPECT_EQ(byteAt(file_, 2), 1);
  EXPECT_EQ(byteAt(file_, 3), 8);
  EXPECT_EQ(byteAt(file_, 65), 1);
  EXPECT_EQ(picture_.width, 128);
  EXPECT_EQ(picture_.height, 128);
  EXPECT_EQ(picture_.pixels.size(), 16384u);
  // The byte just before the 768 palette bytes must be the 0x0C palette marker.
  EXPECT_EQ(byteAt(file_, file_.size() - 769), 0x0C);
}

TEST_F(PanelSkin, CarriesTheEditorsPalette) {
  for (int i = 0; i < 256; ++i) {
    const Colour colour = paletteColour(file_, static_cast<uint8_t>(i));
    const UiRgb wanted = uiPaletteColour(i);
    EXPECT_EQ(colour.red, wanted.r) << i;
    EXPECT_EQ(colour.green, wanted.g) << i;
    EXPECT_EQ(colour.blue, wanted.b) << i;
  }
  // The cube the collision channel colours index: 2 + r * 36 + g * 6 + b.
  const Colour orange = paletteColour(file_, 2 + 6 * 36 + 2 * 6 + 0);
  EXPECT_EQ(orange.red, 255);
  EXPECT_EQ(orange.green, 102);
  EXPECT_EQ(orange.blue, 0);
}

TEST_F(PanelSkin, SwatchesHoldTheirColours) {
  for (const auto& swatch : skin::kSwatches) {
    EXPECT_EQ(picture_.at(swatch.x, swatch.y), swatch.colour) << swatch.x << ", " << swatch.y;
  }
}

// Texts must stand out from what they are drawn on.
TEST_F(PanelSkin, TextColoursContrastWithTheirBackgrounds) {
  // Looks up the RGB colour of the pixel at a swatch position.
  const auto swatch = [&](const skin::Swatch& s) { return paletteColour(file_, picture_.at(s.x, s.y)); };
  const struct {
    skin::Swatch text;
    skin::Swatch background;
  } kPairs[] = {{skin::kButtonTextSwatch, skin::kButtonFillSwatch},
                {skin::kButtonTextSwatch, skin::kAlternateFillSwatch},
                {skin::kDialogTextSwatch, skin::kPanelFillSwatch},
                {skin::kDialogTextSwatch, skin::kSelectorHeaderSwatch},
                {skin::kDialogTextSwatch, skin::kListBackgroundSwatch},
                {skin::kScrollKnobSwatch, skin::kListBackgroundSwatch}};
  for (const auto& pair : kPairs) {
    // Text must be brighter than its background by more than 60 in luma with weights 0.299, 0.587
    // and 0.114; text darker than its background fails however strong the contrast.
    EXPECT_GT(swatch(pair.text).luminance() - swatch(pair.background).luminance(), 60.0)
        << pair.text.x << " on " << pair.background.x;
  }
}

// Edge tiles are repeated every 4 pixels, so each must continue seamlessly into itself.
TEST_F(PanelSkin, EdgeTilesRepeatWithoutSeams) {
  for (const int origin : {skin::kPanelTilesX, skin::kButtonTilesX, skin::kAlternateTilesX}) {
    for (int i = 0; i < 4; ++i) {
      for (int j = 1; j < 4; ++j) {
        // Within the first four rows, the top and bottom edge tiles at offsets 4 and 28 must be
        // constant along x, the left and right tiles at 12 and 20 constant along y, and the centre
        // tile at 16 a single colour.
        EXPECT_EQ(picture_.at(origin + 4 + j, i), picture_.at(origin + 4, i)) << "top edge at " << origin;
        EXPECT_EQ(picture_.at(origin + 28 + j, i), picture_.at(origin + 28, i))
            << "bottom edge at " << origin;
        EXPECT_EQ(picture_.at(origin + 12 + i, j), picture_.at(origin + 12 + i, 0))
            << "left edge at " << origin;
        EXPECT_EQ(picture_.at(origin + 20 + i, j), picture_.at(origin + 20 + i, 0))
            << "right edge at " << origin;
        EXPECT_EQ(picture_.at(origin + 16 + i, j), picture_.at(origin + 16, 0)) << "centre at " << origin;
      }
    }
  }
}

TEST_F(PanelSkin, TitleAndCloseBoxesAreDrawn) {
  std::set<uint8_t> titleColours;
  // Collects every palette index used across the full width of the title band.
  for (int y = skin::kTitleY; y < skin::kTitleY + skin::kTitleHeight; ++y) {
    for (int x = 0; x < skin::kWidth; ++x) titleColours.insert(picture_.at(x, y));
  }
  EXPECT_TRUE(titleColours.count(0)) << "the title image needs transparent pixels";
  EXPECT_GE(titleColours.size(), 3u);

  int differing = 0;
  for (int y = skin::kCloseBoxY; y < skin::kCloseBoxY + skin::kCloseBoxHeight; ++y) {
    for (int x = 0; x < skin::kCloseBoxWidth; ++x) {
      EXPECT_NE(picture_.at(x, y), 0) << x << ", " << y;
      // Compares each active close-box pixel with the pixel at the same position in the inactive
      // copy, kInactiveCloseBoxX pixels to the right.
      differing += picture_.at(x, y) != picture_.at(x + skin::kInactiveCloseBoxX, y);
    }
  }
  EXPECT_GT(differing, 20) << "an inactive close box must look different";
}

}  // namespace
}  // namespace quarn::test
