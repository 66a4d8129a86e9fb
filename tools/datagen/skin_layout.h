#pragma once
// Where things are in the editor skin panels.pcx, and the colours it is drawn in. The colours
// are indices of the editor's palette (core/ui_palette.h), the entry nearest to each wanted
// colour; the file carries that palette too.

#include <cstdint>

#include "core/ui_palette.h"

namespace quarn::datagen::skin {

inline constexpr int kWidth = 128;
inline constexpr int kHeight = 128;

// Three sets of nine 4 x 4 tiles in rows 0-3: corners, edges and centre of a bevelled box.
inline constexpr int kTileSize = 4;
inline constexpr int kPanelTilesX = 0;
inline constexpr int kButtonTilesX = 36;
inline constexpr int kAlternateTilesX = 72;

inline constexpr int kTitleY = 4;  // 128 x 22, 0 is transparent
inline constexpr int kTitleHeight = 22;
inline constexpr int kCloseBoxY = 26;  // 34 x 14, active at x 0, inactive at x 34
inline constexpr int kCloseBoxWidth = 34;
inline constexpr int kCloseBoxHeight = 14;
inline constexpr int kInactiveCloseBoxX = 34;

// The palette of the skin.
inline constexpr uint8_t kBlack = nearestUiColour(0, 0, 0);
inline constexpr uint8_t kWhite = nearestUiColour(255, 255, 255);
inline constexpr uint8_t kPale = nearestUiColour(218, 218, 255);
inline constexpr uint8_t kHighlight = nearestUiColour(182, 182, 255);
inline constexpr uint8_t kSky = nearestUiColour(145, 182, 255);
inline constexpr uint8_t kPanelFill = nearestUiColour(109, 109, 170);
inline constexpr uint8_t kButtonFace = nearestUiColour(72, 109, 170);
inline constexpr uint8_t kDeepBlue = nearestUiColour(72, 72, 170);
inline constexpr uint8_t kShadow = nearestUiColour(72, 72, 85);
inline constexpr uint8_t kSlate = nearestUiColour(42, 102, 102);
inline constexpr uint8_t kDark = nearestUiColour(36, 36, 85);
inline constexpr uint8_t kAlarm = nearestUiColour(218, 36, 0);

// Single pixels that the editor reads as colours. Each lies on a tile and is that tile's
// colour there, so the swatches and the frames always agree.
struct Swatch {
  int x;
  int y;
  uint8_t colour;
};
inline constexpr Swatch kPanelFillSwatch{0, 0, kPanelFill};       // outer top-left ring of the panel
inline constexpr Swatch kSelectorHeaderSwatch{16, 0, kDeepBlue};  // centre tile of the panel
inline constexpr Swatch kScreenColourSwatch{23, 0, kDark};        // outer ring, right edge
inline constexpr Swatch kButtonTextSwatch{37, 0, kWhite};         // outer ring, button top
inline constexpr Swatch kDialogTextSwatch{49, 0, kPale};          // inner ring, button left
inline constexpr Swatch kButtonFillSwatch{52, 0, kButtonFace};    // centre tile of the button
inline constexpr Swatch kScrollKnobSwatch{85, 0, kSky};           // inner ring, alternate left
inline constexpr Swatch kListBackgroundSwatch{86, 0, kSlate};     // third ring, alternate left
inline constexpr Swatch kAlternateFillSwatch{88, 0, kSlate};      // centre tile of the alternate
inline constexpr Swatch kTitleStripSwatch{28, 3, kDark};          // outer ring, panel bottom

inline constexpr Swatch kSwatches[] = {
    kPanelFillSwatch,  kSelectorHeaderSwatch, kScreenColourSwatch,   kButtonTextSwatch,    kDialogTextSwatch,
    kButtonFillSwatch, kScrollKnobSwatch,     kListBackgroundSwatch, kAlternateFillSwatch, kTitleStripSwatch};

}  // namespace quarn::datagen::skin
