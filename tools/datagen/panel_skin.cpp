#include "tools/datagen/panel_skin.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string_view>

#include "tools/datagen/skin_layout.h"

namespace quarn::datagen {

namespace {

using namespace skin;

// A bevelled box seen as rings: ring 0 is the outermost pixel line. The top and left side of
// each ring take the light colour, the bottom and right side the dark one (the dark side
// owns the top-right and bottom-left corner pixels), and everything inside the fourth ring
// is the interior.
struct Bevel {
  std::array<uint8_t, kTileSize> light;
  std::array<uint8_t, kTileSize> dark;
  uint8_t interior;
};

// The raised panel: the outer light ring is the fill itself, so pixel (0, 0) is the fill;
// the centre tile carries the deeper blue of selector headers.
constexpr Bevel kPanelBevel{
    {kPanelFill, kHighlight, kPanelFill, kPanelFill}, {kDark, kShadow, kPanelFill, kPanelFill}, kDeepBlue};
// The normal button: white and pale top-left rings, which are also the text colours.
constexpr Bevel kButtonBevel{
    {kWhite, kPale, kButtonFace, kButtonFace}, {kDark, kShadow, kButtonFace, kButtonFace}, kButtonFace};
// The alternate button: a dark slate face, the colour of list backgrounds, lit in sky blue,
// the colour of scroll-bar knobs.
constexpr Bevel kAlternateBevel{{kPale, kSky, kSlate, kSlate}, {kBlack, kDark, kSlate, kSlate}, kSlate};

// The nine tiles cut a 12 x 12 box into its 3 x 3 parts, laid out left to right.
void drawTiles(IndexedImage& image, int originX, const Bevel& bevel) {
  constexpr int kBox = 3 * kTileSize;
  for (int tile = 0; tile < 9; ++tile) {
    for (int y = 0; y < kTileSize; ++y) {
      for (int x = 0; x < kTileSize; ++x) {
        const int row = tile / 3 * kTileSize + y;
        const int column = tile % 3 * kTileSize + x;
        const int ring = std::min({row, column, kBox - 1 - row, kBox - 1 - column});
        uint8_t colour = bevel.interior;
        if (ring < kTileSize) {
          const bool darkSide = row == kBox - 1 - ring || column == kBox - 1 - ring;
          colour = darkSide ? bevel.dark[static_cast<size_t>(ring)] : bevel.light[static_cast<size_t>(ring)];
        }
        image.set(originX + tile * kTileSize + x, y, colour);
      }
    }
  }
}

// A small raised box at (x, y), w x h, in the button bevel with the given face.
void drawSmallBox(IndexedImage& image, int x, int y, int w, int h, uint8_t face) {
  image.fillRect(x, y, x + w - 1, y + h - 1, kDark);
  image.fillRect(x, y, x + w - 2, y + h - 2, kWhite);
  image.fillRect(x + 1, y + 1, x + w - 2, y + h - 2, kShadow);
  image.fillRect(x + 1, y + 1, x + w - 3, y + h - 3, kPale);
  image.fillRect(x + 2, y + 2, x + w - 3, y + h - 3, face);
}

void drawCross(IndexedImage& image, int x, int y, int size, uint8_t colour) {
  for (int i = 0; i < size; ++i) {
    for (int thick = 0; thick < 2; ++thick) {
      image.set(x + i + thick, y + i, colour);
      image.set(x + size - 1 - i + thick, y + i, colour);
    }
  }
}

// Minimise box at x 0-15, close box at x 18-33, on the title strip's colour between them.
void drawCloseBoxes(IndexedImage& image, int originX, bool active) {
  const int y = kCloseBoxY;
  image.fillRect(originX, y, originX + kCloseBoxWidth - 1, y + kCloseBoxHeight - 1, kDark);
  drawSmallBox(image, originX, y, 16, kCloseBoxHeight, kButtonFace);
  image.fillRect(originX + 4, y + 9, originX + 10, y + 10, kWhite);
  const int closeX = originX + 18;
  drawSmallBox(image, closeX, y, 16, kCloseBoxHeight, active ? kAlarm : kPanelFill);
  drawCross(image, closeX + 4, y + 3, 7, active ? kWhite : kShadow);
}

// The emblem: a diamond, sky blue with a pale rim.
void drawEmblem(IndexedImage& image, int centreX, int centreY, int radius) {
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      const int distance = std::abs(dx) + std::abs(dy);
      if (distance > radius) continue;
      image.set(centreX + dx, centreY + dy, distance == radius ? kPale : kSky);
    }
  }
  image.set(centreX, centreY, kWhite);
}

// Lettering in the face, thickened by one column, with a dark shadow one pixel down-right.
void drawTitleText(IndexedImage& image, MonoFace& face, std::string_view text, int penX, int baseline) {
  face.setPixelSize(15);
  for (const int pass : {0, 1}) {
    const int shift = pass == 0 ? 1 : 0;
    const uint8_t colour = pass == 0 ? kBlack : kWhite;
    int pen = penX;
    for (const char letter : text) {
      const auto glyph = face.render(static_cast<unsigned char>(letter));
      if (!glyph) continue;
      for (int y = 0; y < glyph->rows; ++y) {
        for (int x = 0; x < glyph->width; ++x) {
          if (!glyph->at(x, y)) continue;
          const int px = pen + glyph->left + x + shift;
          const int py = baseline - glyph->top + y + shift;
          if (py < kTitleY || py >= kTitleY + kTitleHeight) continue;
          image.set(px, py, colour);
          image.set(px + 1, py, colour);
        }
      }
      pen += glyph->advance + 2;
    }
  }
}

}  // namespace

IndexedImage drawPanelSkin(MonoFace& face) {
  IndexedImage image(kWidth, kHeight);
  drawTiles(image, kPanelTilesX, kPanelBevel);
  drawTiles(image, kButtonTilesX, kButtonBevel);
  drawTiles(image, kAlternateTilesX, kAlternateBevel);

  // The title image lands 2 pixels inside the panel's corner and its strip starts one row
  // lower, so its rows 1-21 lie on the strip.
  drawEmblem(image, 11, kTitleY + 11, 6);
  drawTitleText(image, face, "QUARN", 22, kTitleY + 16);

  drawCloseBoxes(image, 0, true);
  drawCloseBoxes(image, kInactiveCloseBoxX, false);
  return image;
}

}  // namespace quarn::datagen
