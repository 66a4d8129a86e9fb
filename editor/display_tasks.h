#pragma once
// The editor tasks of the project's display: the active display area of an element
// (RunMode 14) and the project's background image (RunMode 15).

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct Engine;

// The four corners x1, y1, x2, y2 of a layout field ("x1/y1/x2/y2/..."); 50, 50, 589, 429
// for the ones the field does not give.
std::array<int32_t, 4> displayArea(std::string_view layoutField);
// The field with its first four sub-fields replaced, the rest kept.
std::string withDisplayArea(std::string_view layoutField, const std::array<int32_t, 4>& area);
// The corners of a display area stay at least this far apart on each axis.
inline constexpr int32_t kMinimumCornerGap = 7;
// "x1,y1/x2,y2 (WxH)".
std::string displayAreaStatus(const std::array<int32_t, 4>& area);
// Whether a click at (x, y) takes the top-left corner rather than the bottom-right one.
bool nearerToTopLeft(const std::array<int32_t, 4>& area, int32_t x, int32_t y);
// The area with one corner moved to the 8 x 8 block under (x, y): the top-left corner to the
// block's first pixel, the bottom-right one to its last, so the area covers whole blocks;
// within the screen and keeping the minimum gap.
std::array<int32_t, 4> movedDisplayCorner(std::array<int32_t, 4> area, bool topLeft, int32_t x, int32_t y);
// Whether `text` is a whole number with exactly one bit set among bits 0 to 30.
bool isRepetitionCount(std::string_view text);

// RunMode 14: the user clicks or drags the corners of the current element's display area.
bool displayAreaTask(Engine& engine);
// RunMode 15: the user picks the background image and its repetitions; false (nothing to
// save) when no picture was picked.
bool backgroundImageTask(Engine& engine);

}  // namespace quarn
