#pragma once
// The visual editor's property list and texture anchors, apart from the screen: the text of
// each row, what a click on a row steps, what a paste on a row copies, and where the anchor
// markers of a part stand over the preview.
//
// The list is drawn with its left edge at x 98, its first row at y 292 and one row every 11
// pixels; the preview takes the 640 x 270 pixels above it, with the texture's anchors drawn
// around the point (320, 130).

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "project/visual_file.h"

namespace quarn {

namespace visual_row {
inline constexpr int32_t kName = 0;
inline constexpr int32_t kFrame = 2;
inline constexpr int32_t kPart = 3;
inline constexpr int32_t kSource = 4;
inline constexpr int32_t kTarget = 5;
inline constexpr int32_t kMorph = 6;
inline constexpr int32_t kTexture = 8;
inline constexpr int32_t kTextureMode = 9;
inline constexpr int32_t kTransparency = 10;
inline constexpr int32_t kTranslucency = 11;
inline constexpr int32_t kWrapDirection = 12;
inline constexpr int32_t kQuality = 13;
inline constexpr int32_t kMaterial = 14;
inline constexpr int32_t kFacesFlip = 15;
inline constexpr int32_t kColour = 16;
inline constexpr int32_t kCount = 17;
}  // namespace visual_row

inline constexpr int32_t kVisualRowsLeft = 98;
inline constexpr int32_t kVisualRowsTop = 292;
inline constexpr int32_t kVisualRowPitch = 11;
// "[opt]" on the frame and part rows; a click right of kVisualOptionEdge lands on it.
inline constexpr int32_t kVisualOptionX = 338;
inline constexpr int32_t kVisualOptionEdge = 337;
// The preview: the upper 640 x 270 pixels. Anchors are placed and dragged above kAnchorAreaEnd.
inline constexpr int32_t kPreviewWidth = 640;
inline constexpr int32_t kPreviewHeight = 270;
inline constexpr int32_t kAnchorAreaEnd = 259;
inline constexpr int32_t kAnchorCentreX = 320;
inline constexpr int32_t kAnchorCentreY = 130;

// What the rows show besides the part itself.
struct VisualRowsState {
  std::string visualName;  // the visual's file name without its extension
  int32_t frame = 1;
  int32_t frames = 1;
  int32_t part = 1;
  int32_t parts = 1;
};

// The row under a screen row y (the list's rows are 0 .. kCount - 1), or -1 above the list
// or below its last row.
int32_t visualRowAt(int32_t y);
// The text of a row; empty for rows that show nothing (1 and 7). The colour row's swatch is
// the screen's business: the text ends with ": " in "COLOR ONLY" mode.
std::string visualRowText(const VisualRowsState& state, const VisualPart& part, int32_t row);
// Whether the colour row shows a swatch (the colour applies only in "COLOR ONLY" mode).
bool visualRowShowsSwatch(const VisualPart& part);

// `value` moved by `delta` and wrapped into first..last (so last + 1 is first, first - 1 last).
int32_t wrappedStep(int32_t value, int32_t delta, int32_t first, int32_t last);
// Steps the field of a stepping row (texture mode to faces flip) by `delta`; false for a row
// that does not step.
bool stepVisualRow(VisualPart& part, int32_t row, int32_t delta);

// Ctrl+V on row `row`: that row's property of `from` goes into `into` (the colour row copies
// the colour and field 28). False for a row without a property to paste (the name, frame and
// part rows, empty rows, -1).
bool pasteVisualRow(VisualPart& into, const VisualPart& from, int32_t row);
// Ctrl+V away from the list: the texture placement, the scale and the six anchors.
void pasteTexturePlacement(VisualPart& into, const VisualPart& from);

// The colour as the "RGB color" input shows it: "red-green-blue".
std::string rgbText(const std::array<int32_t, 3>& colour);
// The colour typed into the input: up to three numbers separated by "-", each kept within
// 0..255; a missing or unreadable number is 0. An empty text is white.
std::array<int32_t, 3> rgbFromText(const std::string& text);
// The morphing percentage typed into its input, within 0..100; empty or unreadable is 0.
int32_t morphFromText(const std::string& text);

// The anchors a part shows over the preview: all six in "SIX VIEWS" mode, none in "COLOR ONLY"
// mode, otherwise only the wrap direction's. Each is its view (0 = "BACK" .. 5 = "BOTTOM").
std::vector<int32_t> visibleAnchors(const VisualPart& part);
const char* anchorLabel(int32_t view);
struct ScreenPoint {
  int32_t x = 0;
  int32_t y = 0;
};
// Where the marker of a view's anchor stands on the screen.
ScreenPoint anchorMarker(const VisualPart& part, int32_t view);
// The visible anchor nearest to the point, or -1 when none is shown.
int32_t nearestAnchor(const VisualPart& part, int32_t x, int32_t y);
// A left drag of the anchor: x follows the mouse's horizontal movement `dx`, y the mouse row
// `mouseY` kept within the anchor area.
void dragAnchor(VisualPart& part, int32_t view, int32_t dx, int32_t mouseY);
// A right drag: each whole 10 pixels of `pixels` (the horizontal movement gathered so far,
// which keeps what is left over) changes the scale by 1 % of its value, at least by 1, and
// never below 1.
void dragTextureScale(VisualPart& part, int32_t& pixels);
// The scale as shown while it is dragged: scale / 1024 with three decimals.
std::string textureScaleText(int32_t scale);

}  // namespace quarn
