/*
 * Holds two editor tasks. The display area task reads the four corners from the element's layout
 * field, clamps them into order, and then follows mouse events. A click chooses the nearer corner
 * through `nearerToTopLeft`, and clicks and drags move that corner through `movedDisplayCorner`,
 * redrawing with `drawArea` after each change. When the loop ends, the corners are written back
 * into the same field. The background task picks a .bmp, asks for a power-of-two repetition count
 * until one is valid, and then opens the hood editor on the project's view.
 */
#include "editor/display_tasks.h"

#include <algorithm>
#include <cstdlib>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "editor/file_selector.h"
#include "editor/hood_editor.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/input_waits.h"
#include "project/project_session.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr std::array<int32_t, 4> kDefaultArea{50, 50, 589, 429};
constexpr uint8_t kAreaColour = 255;
constexpr uint8_t kCornerColour = 218;

void drawArea(Engine& engine, const std::array<int32_t, 4>& a) {
  uiClear(engine);
  const auto [x1, y1, x2, y2] = a;
  uiHorizontalLine(engine, x1, x2, y1, kAreaColour);
  uiHorizontalLine(engine, x1, x2, y2, kAreaColour);
  uiFillRect(engine, x1, y1, x1, y2, kAreaColour);
  uiFillRect(engine, x2, y1, x2, y2, kAreaColour);
  // 7 x 7 pixel handles mark the two draggable corners.
  uiFillRect(engine, x1, y1, x1 + 6, y1 + 6, kCornerColour);
  uiFillRect(engine, x2 - 6, y2 - 6, x2, y2, kCornerColour);
  uiDrawCentred(engine, kUiWidth / 2, kUiHeight / 2 - 20,
                "Drag UpLeft/DnRight corners to set the active display area", kAreaColour);
  uiDrawCentred(engine, kUiWidth / 2, kUiHeight / 2, displayAreaStatus(a), kAreaColour);
  uiPresent(engine);
}

}  // namespace

std::array<int32_t, 4> displayArea(std::string_view field) {
  std::array<int32_t, 4> area = kDefaultArea;
  for (int32_t k = 0; k < 4; ++k) {
    std::string part = subField(field, k + 1, '/');
    // A missing or non-numeric sub-field keeps its default: "10/x/600" gives 10, 50, 600, 429.
    if (!part.empty() && isNumericText(part)) area[static_cast<size_t>(k)] = std::atoi(part.c_str());
  }
  return area;
}

std::string withDisplayArea(std::string_view field, const std::array<int32_t, 4>& area) {
  std::string out(field);
  // Sub-fields count from 1; any after the fourth are left as they were.
  for (int32_t k = 0; k < 4; ++k)
    out = withSubField(out, k + 1, '/', std::to_string(area[static_cast<size_t>(k)]));
  return out;
}

std::string displayAreaStatus(const std::array<int32_t, 4>& a) {
  // Widths are inclusive: 50..589 gives 540.
  return std::to_string(a[0]) + "," + std::to_string(a[1]) + "/" + std::to_string(a[2]) + "," +
         std::to_string(a[3]) + " (" + std::to_string(a[2] - a[0] + 1) + "x" +
         std::to_string(a[3] - a[1] + 1) + ")";
}

bool nearerToTopLeft(const std::array<int32_t, 4>& a, int32_t x, int32_t y) {
  // Squares are taken in 64 bits so far-off points cannot overflow. A point at equal distance from
  // both corners goes to the top-left one.
  const int64_t dx1 = x - a[0], dy1 = y - a[1], dx2 = x - a[2], dy2 = y - a[3];
  return dx1 * dx1 + dy1 * dy1 <= dx2 * dx2 + dy2 * dy2;
}

std::array<int32_t, 4> movedDisplayCorner(std::array<int32_t, 4> a, bool topLeft, int32_t x, int32_t y) {
  constexpr int32_t kBlock = 8;
  // Snaps down to the 8-pixel block: x = 77 gives 72. The bottom-right corner is then placed at 72
  // + 7 = 79.
  const int32_t bx = std::clamp(x, 0, kUiWidth - 1) / kBlock * kBlock;
  const int32_t by = std::clamp(y, 0, kUiHeight - 1) / kBlock * kBlock;
  if (topLeft) {
    // The top-left corner stays at least the gap before the other one: with a[2] = 589, a click at
    // x = 600 snaps to 600 and is clamped to 582.
    a[0] = std::clamp(bx, 0, a[2] - kMinimumCornerGap);
    a[1] = std::clamp(by, 0, a[3] - kMinimumCornerGap);
  } else {
    a[2] = std::clamp(bx + kBlock - 1, a[0] + kMinimumCornerGap, kUiWidth - 1);
    a[3] = std::clamp(by + kBlock - 1, a[1] + kMinimumCornerGap, kUiHeight - 1);
  }
  return a;
}

bool isRepetitionCount(std::string_view text) {
  // Longer texts are refused before `atoll`, so the value stays well within `long long`.
  if (text.empty() || text.size() > 10) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const long long v = std::atoll(std::string(text).c_str());
  // A power of two has a single bit, so v & (v - 1) is zero: "8" passes, "6" fails (6 & 5 = 4),
  // "0" fails the v > 0 test.
  return v > 0 && v <= (1LL << 30) && (v & (v - 1)) == 0;
}

bool displayAreaTask(Engine& engine) {
  ProjectState& project = engine.session->project;
  const int32_t element = engine.editorElement;
  if (element < 0 || element > project.lastElement) {
    engine.log.warn("The display area editor has no element " + std::to_string(element));
    return false;
  }
  EngineString& line = project.line(element);
  std::array<int32_t, 4> area = displayArea(lineFieldText(engine.strings, line, line_field::kLayout));
  // A field may hold anything: the corners start within the screen and in order.
  area[0] = std::clamp(area[0], 0, kUiWidth - 1 - kMinimumCornerGap);
  area[1] = std::clamp(area[1], 0, kUiHeight - 1 - kMinimumCornerGap);
  area[2] = std::clamp(area[2], area[0] + kMinimumCornerGap, kUiWidth - 1);
  area[3] = std::clamp(area[3], area[1] + kMinimumCornerGap, kUiHeight - 1);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  drawArea(engine, area);
  UiInput input(engine);
  UiEvent e;
  // Chosen again on each click and kept during the drag that follows, so a drag never switches
  // corners midway.
  bool topLeft = true;  // the corner the pressed button holds
  while (input.next(e)) {
    // Esc and Enter both leave and both keep the edited area.
    if (e.key && (e.scanCode == kScanEsc || e.scanCode == kScanEnter)) break;
    if (e.leftClick) topLeft = nearerToTopLeft(area, e.x, e.y);
    if (e.leftClick || (e.leftHeld && e.moved)) {
      area = movedDisplayCorner(area, topLeft, e.x, e.y);
      drawArea(engine, area);
    }
  }
  // Written however the loop ended, including when input runs out.
  setLineField(engine.strings, line, line_field::kLayout,
               withDisplayArea(lineFieldText(engine.strings, line, line_field::kLayout), area));
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return true;
}

bool backgroundImageTask(Engine& engine) {
  ProjectState& project = engine.session->project;
  std::string folder = engine.paths.baseDirectory->str();
  // The browser opens in the folder of the current image, trailing slash included, or in the base
  // directory when the path has no folder.
  if (const size_t slash = project.backgroundImage.find_last_of('/'); slash != std::string::npos)
    folder = project.backgroundImage.substr(0, slash + 1);
  const std::string chosen = selectFile(engine, folder, "*.bmp", "Select 3D background image");
  // Cancelling leaves the image and the count untouched.
  if (chosen.empty()) return false;
  project.backgroundImage = chosen;
  // The prompt starts from the current count.
  std::string answer = std::to_string(project.trailerNumber);
  for (;;) {
    bool answered = false;
    answer = textInput(engine, 400, 255, 0, answer, "Background image repetitions (must be 1,2,4,8,...)",
                       &answered);
    if (isRepetitionCount(answer)) break;
    // The program is leaving, or automation has no other answer: the count stays as it was.
    if (!answered) {
      answer = std::to_string(project.trailerNumber);
      break;
    }
  }
  // `answer` is a validated count or the previous count here, so `atoi` reads a plain number.
  project.trailerNumber = std::atoi(answer.c_str());
  hoodEditor(engine, project.view);
  return true;
}

}  // namespace quarn
