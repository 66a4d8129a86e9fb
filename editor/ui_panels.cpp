/*
 * Draws panels, frames and buttons from the skin image in the PanelImage arena, whose rows are 128
 * pixels wide. Three tile sets of nine 4-by-4 tiles lie side by side at x = 0, 36 and 72. The
 * image also holds the title picture, the close and minimise picture, and single pixels that give
 * the skin colours. Drawing a panel or a button writes into the one static UiPanelState, and
 * hitTest reads it back, so a screen must draw its panel and add its buttons before hit-testing
 * clicks, and clear the buttons when their layout changes.
 */
#include "editor/ui_panels.h"

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/window_minimise.h"

namespace quarn {

namespace {

constexpr int32_t kSkinWidth = 128;
constexpr int32_t kTile = 4;
constexpr int32_t kPanelTilesX = 0;
constexpr int32_t kButtonTilesX = 36;
constexpr int32_t kAlternateTilesX = 72;
constexpr int32_t kTitleY = 4;
constexpr int32_t kTitleW = 128;
constexpr int32_t kTitleH = 22;
constexpr int32_t kCloseImageY = 26;
constexpr int32_t kCloseImageW = 34;
constexpr int32_t kCloseImageH = 14;

const uint8_t* skin(Engine& engine) { return engine.memory.base(Arena::PanelImage); }

// Clears the low two bits; negative values round toward minus infinity, e.g. -5 becomes -8.
int32_t down4(int32_t v) { return v & ~3; }

// Clips each pixel on its own, so tiles and images may hang over the surface edge.
void putPixel(Engine& engine, int32_t x, int32_t y, uint8_t colour) {
  if (x < 0 || y < 0 || x >= kUiWidth || y >= kUiHeight) return;
  uiPixels(engine)[y * kUiWidth + x] = colour;
}

// Tile `tile` (0..8) of the set starting at `setX`, copied with its top-left corner at (x, y).
void copyTile(Engine& engine, int32_t setX, int32_t tile, int32_t x, int32_t y) {
  // The nine tiles of a set lie in one row, 4 pixels apart: 0 to 2 top, 3 and 5 sides, 6 to 8
  // bottom; tile 4 is never drawn.
  const uint8_t* src = skin(engine) + setX + tile * kTile;
  for (int32_t r = 0; r < kTile; ++r)
    for (int32_t c = 0; c < kTile; ++c) putPixel(engine, x + c, y + r, src[r * kSkinWidth + c]);
}

// The nine tiles around (x1, y1)-(x2, y2): corners at the corners, edges every 4 pixels
// between them, the last tiles ending 4 pixels up and left of the bottom-right corner.
void drawFrame(Engine& engine, int32_t setX, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Example: x1 = 0 and x2 = 20 put corners at x = 0 and 16 and top edges at 4, 8 and 12; a frame
  // narrower or shorter than one tile draws nothing.
  const int32_t right = x2 - kTile, bottom = y2 - kTile;
  if (right < x1 || bottom < y1) return;
  for (int32_t x = x1 + kTile; x < right; x += kTile) {
    copyTile(engine, setX, 1, x, y1);
    copyTile(engine, setX, 7, x, bottom);
  }
  for (int32_t y = y1 + kTile; y < bottom; y += kTile) {
    copyTile(engine, setX, 3, x1, y);
    copyTile(engine, setX, 5, right, y);
  }
  copyTile(engine, setX, 0, x1, y1);
  copyTile(engine, setX, 2, right, y1);
  copyTile(engine, setX, 6, x1, bottom);
  copyTile(engine, setX, 8, right, bottom);
}

// With zeroIsClear, colour-0 source pixels are skipped, so the surface shows through them.
void copyImage(Engine& engine, int32_t srcX, int32_t srcY, int32_t w, int32_t h, int32_t x, int32_t y,
               bool zeroIsClear) {
  const uint8_t* src = skin(engine);
  for (int32_t r = 0; r < h; ++r)
    for (int32_t c = 0; c < w; ++c) {
      uint8_t p = src[(srcY + r) * kSkinWidth + srcX + c];
      if (p != 0 || !zeroIsClear) putPixel(engine, x + c, y + r, p);
    }
}

}  // namespace

uint8_t skinColour(Engine& engine, SkinColour which) {
  static constexpr struct {
    int32_t x, y;
  } kAt[] = {{0, 0}, {16, 0}, {23, 0}, {37, 0}, {49, 0}, {52, 0}, {85, 0}, {86, 0}, {88, 0}, {28, 3}};
  auto at = kAt[static_cast<int>(which)];
  return skin(engine)[at.y * kSkinWidth + at.x];
}

UiPanelState& uiPanelState() {
  static UiPanelState state;
  return state;
}

void drawPanel(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool closable) {
  x1 = down4(x1);
  y1 = down4(y1);
  x2 = down4(x2);
  y2 = down4(y2);
  // Fills up to x2 - 1 and y2 - 1; the frame's last tiles end on that edge too.
  uiFillRect(engine, x1, y1, x2 - 1, y2 - 1, skinColour(engine, SkinColour::PanelFill));
  drawFrame(engine, kPanelTilesX, x1, y1, x2, y2);
  uiFillRect(engine, x1 + 3, y1 + 3, x2 - 4, y1 + 23, skinColour(engine, SkinColour::TitleStrip));
  copyImage(engine, 0, kTitleY, kTitleW, kTitleH, x1 + 2, y1 + 2, true);
  UiPanelState& state = uiPanelState();
  // Inclusive, so the box is 16 by 16: with x2 = 400 it spans x = 378 to 393.
  state.closeBox = {x2 - 22, y1 + 6, x2 - 22 + 15, y1 + 6 + 15};
  state.closeBoxActive = closable;
  state.minimiseBox = {state.closeBox.x1 - 18, state.closeBox.y1, state.closeBox.x2 - 18, state.closeBox.y2};
  // The image holds the minimise box and, 18 pixels to its right, the close box.
  copyImage(engine, closable ? 0 : kCloseImageW, kCloseImageY, kCloseImageW, kCloseImageH, x2 - 40, y1 + 7,
            false);
}

void drawButtonFrame(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ButtonStyle style) {
  uiFillRect(
      engine, x1, y1, x2 - 1, y2 - 1,
      skinColour(engine, style == ButtonStyle::Normal ? SkinColour::ButtonFill : SkinColour::AlternateFill));
  drawFrame(engine, style == ButtonStyle::Normal ? kButtonTilesX : kAlternateTilesX, x1, y1, x2, y2);
}

int32_t addButton(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, ButtonStyle style) {
  drawButtonFrame(engine, x1, y1, x2, y2, style);
  UiPanelState& state = uiPanelState();
  for (int32_t i = 0; i < kMaxButtons; ++i) {
    UiPanelState::Entry& e = state.buttons[static_cast<size_t>(i)];
    if (e.x1 != -1) continue;
    // Only the low 15 bits of x1 are kept, and bit 15 records the Alternate style; the other
    // corners are cut to 16 bits.
    e.x1 = static_cast<int16_t>((x1 & 0x7FFF) | (style == ButtonStyle::Alternate ? 0x8000 : 0));
    e.y1 = static_cast<int16_t>(y1);
    e.x2 = static_cast<int16_t>(x2);
    e.y2 = static_cast<int16_t>(y2);
    ++state.buttonCount;
    return i;
  }
  return -1;
}

UiRect buttonRect(int32_t index) {
  // Off-screen rectangles for a bad index or a free entry, so contains() fails for every on-screen
  // point.
  if (index < 0 || index >= kMaxButtons) return {-100, -100, -100, -100};
  const UiPanelState::Entry& e = uiPanelState().buttons[static_cast<size_t>(index)];
  if (e.x1 == -1) return {-100, -100, -100, -100};
  return {e.x1 & 0x7FFF, e.y1, e.x2, e.y2};
}

void buttonLabel(Engine& engine, std::string_view text, int32_t index) {
  UiRect r = buttonRect(index);
  // An unregistered index gets no label.
  if (r.x1 < 0) return;
  uiDrawCentred(engine, (r.x1 + r.x2) / 2, (r.y1 + r.y2) / 2, text,
                skinColour(engine, SkinColour::ButtonText));
}

void clearButtons() {
  UiPanelState& state = uiPanelState();
  for (auto& e : state.buttons) e = {};
  state.buttonCount = 0;
}

int32_t hitTest(Engine& engine, int32_t x, int32_t y) {
  const UiPanelState& state = uiPanelState();
  // Checked in order: the close box wins over the minimise box, and that over the buttons. Among
  // buttons, the lowest index wins.
  if (state.closeBoxActive && state.closeBox.contains(x, y)) return kCloseBoxHit;
  if (state.minimiseBox.contains(x, y)) {
    (state.minimise ? state.minimise : minimiseWindowAndWait)(engine);
    return -1;
  }
  for (int32_t i = 0; i < kMaxButtons; ++i)
    if (buttonRect(i).contains(x, y)) return i;
  return -1;
}

}  // namespace quarn
