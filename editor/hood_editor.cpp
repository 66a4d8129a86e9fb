/*
 * Draws a preview of the hood layout and band lines, and runs the loop that edits them. hoodEditor
 * clamps the project's stored type and band into range, then redraws after each key or click.
 * F1/F2 step the type through steppedHoodType, and a click moves a band line through
 * movedHoodBand. The edited values reach the project view only when the user leaves with Esc.
 */
#include "editor/hood_editor.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "platform/input_waits.h"
#include "project/project_state.h"

namespace quarn {

namespace {

constexpr const char* kHelp = "F1/F2 change hood type, MOUSE set bitmap stretching, Esc to finish";
constexpr uint8_t kViewColour = 30;   // the 3D view
constexpr uint8_t kBlankColour = 0;   // rows the hood covers
constexpr uint8_t kMarkColour = 218;  // the hood's edges
constexpr uint8_t kBandColour = 254;  // the stretched picture's band lines
constexpr uint8_t kTextColour = 255;

void draw(Engine& engine, int32_t type, const HoodBand& band) {
  uiFillRect(engine, 0, 0, kUiWidth - 1, kUiHeight - 1, kViewColour);
  // Types 1 and 2 blank the rows from 317 down, with an edge line at 316. Types 2 and 4 blank the
  // rows up to 66, with a line at 67. Types 3 and 4 blank from 241 down with no line. Type 0
  // covers nothing.
  if (type == 1 || type == 2) {
    uiFillRect(engine, 0, 317, kUiWidth - 1, kUiHeight - 1, kBlankColour);
    uiHorizontalLine(engine, 0, kUiWidth - 1, 316, kMarkColour);
  }
  if (type == 2 || type == 4) {
    uiFillRect(engine, 0, 0, kUiWidth - 1, 66, kBlankColour);
    uiHorizontalLine(engine, 0, kUiWidth - 1, 67, kMarkColour);
  }
  if (type == 3 || type == 4) uiFillRect(engine, 0, 241, kUiWidth - 1, kUiHeight - 1, kBlankColour);
  // The band lines are dashed so that they stay visible over the hood's own edges.
  for (int32_t x = 0; x < kUiWidth; x += 16) {
    uiHorizontalLine(engine, x, x + 7, band.top, kBandColour);
    uiHorizontalLine(engine, x, x + 7, band.bottom, kBandColour);
  }
  uiDrawCentred(engine, kUiWidth / 2, 90, kHelp, kTextColour);
  uiDrawCentred(engine, kUiWidth / 2, 110,
                "Hood type " + std::to_string(type) + "   band " + std::to_string(band.top) + " - " +
                    std::to_string(band.bottom),
                kTextColour);
  uiPresent(engine);
}

}  // namespace

int32_t steppedHoodType(int32_t type, int32_t delta) {
  // C++ % keeps the dividend's sign, so -1 stays -1 and is lifted by adding the type count.
  const int32_t v = (type + delta) % kHoodTypes;
  return v < 0 ? v + kHoodTypes : v;
}

HoodBand movedHoodBand(HoodBand band, int32_t row) {
  row = std::clamp(row, 0, kUiHeight - 1);
  // Each line is clamped against the other so the minimum gap holds. With top 100 and bottom 107,
  // a click at 104 is nearer the bottom, but the bottom stays at 107.
  if (std::abs(row - band.top) <= std::abs(row - band.bottom))
    band.top = std::clamp(row, 0, band.bottom - kHoodBandMinimum);
  else
    band.bottom = std::clamp(row, band.top + kHoodBandMinimum, kUiHeight - 1);
  return band;
}

void hoodEditor(Engine& engine, ProjectViewSettings& view) {
  int32_t type = std::clamp(view.hoodType, 0, kHoodTypes - 1);
  // The top is first kept low enough to leave room for the gap, then the bottom is clamped against
  // it, so the loaded band always meets the minimum.
  HoodBand band{std::clamp(view.hoodTop, 0, kUiHeight - 1 - kHoodBandMinimum), 0};
  band.bottom = std::clamp(view.hoodBottom, band.top + kHoodBandMinimum, kUiHeight - 1);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  draw(engine, type, band);
  UiInput input(engine);
  UiEvent e;
  bool stored = false;
  while (input.next(e)) {
    if (e.key && e.scanCode == kScanEsc) {
      stored = true;
      break;
    }
    if (e.key && (e.scanCode == kScanF1 || e.scanCode == kScanF2))
      type = steppedHoodType(type, e.scanCode == kScanF1 ? -1 : 1);
    if (e.leftClick) band = movedHoodBand(band, e.y);
    // Redraws only after a key or click, the only events that can change the state.
    if (e.key || e.leftClick) draw(engine, type, band);
  }
  // Ending any other way, such as at the end of input, leaves view untouched.
  if (stored) {
    view.hoodType = type;
    view.hoodTop = band.top;
    view.hoodBottom = band.bottom;
  }
  uiClearDisplay(engine);
  waitMouseReleased(engine);
}

}  // namespace quarn
