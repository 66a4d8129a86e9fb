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
constexpr int32_t kGrabDistance = 12;
constexpr uint8_t kAreaColour = 255;
constexpr uint8_t kCornerColour = 218;

void drawArea(Engine& engine, const std::array<int32_t, 4>& a) {
  uiClear(engine);
  const auto [x1, y1, x2, y2] = a;
  uiHorizontalLine(engine, x1, x2, y1, kAreaColour);
  uiHorizontalLine(engine, x1, x2, y2, kAreaColour);
  uiFillRect(engine, x1, y1, x1, y2, kAreaColour);
  uiFillRect(engine, x2, y1, x2, y2, kAreaColour);
  for (int32_t x : {x1, x2})
    for (int32_t y : {y1, y2}) uiFillRect(engine, x - 3, y - 3, x + 3, y + 3, kCornerColour);
  const std::string text = std::to_string(x1) + ", " + std::to_string(y1) + " - " + std::to_string(x2) +
                           ", " + std::to_string(y2) + "   (drag the corners; Esc or Enter when done)";
  uiDrawCentred(engine, kUiWidth / 2, kUiHeight / 2, text, kAreaColour);
  uiPresent(engine);
}

}  // namespace

std::array<int32_t, 4> displayArea(std::string_view field) {
  std::array<int32_t, 4> area = kDefaultArea;
  for (int32_t k = 0; k < 4; ++k) {
    std::string part = subField(field, k + 1, '/');
    if (!part.empty() && isNumericText(part)) area[static_cast<size_t>(k)] = std::atoi(part.c_str());
  }
  return area;
}

std::string withDisplayArea(std::string_view field, const std::array<int32_t, 4>& area) {
  std::string out(field);
  for (int32_t k = 0; k < 4; ++k)
    out = withSubField(out, k + 1, '/', std::to_string(area[static_cast<size_t>(k)]));
  return out;
}

bool isRepetitionCount(std::string_view text) {
  if (text.empty() || text.size() > 10) return false;
  if (!std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
  const long long v = std::atoll(std::string(text).c_str());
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
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  drawArea(engine, area);
  UiInput input(engine);
  UiEvent e;
  int32_t held = -1;  // the corner being dragged: bit 0 right side, bit 1 bottom side
  while (input.next(e)) {
    if (e.key && (e.scanCode == kScanEsc || e.scanCode == kScanEnter)) break;
    if (e.rightClick) break;
    if (e.leftClick) {
      held = -1;
      for (int32_t c = 0; c < 4; ++c) {
        const int32_t cx = area[(c & 1) ? 2 : 0], cy = area[(c & 2) ? 3 : 1];
        if (std::abs(e.x - cx) <= kGrabDistance && std::abs(e.y - cy) <= kGrabDistance) held = c;
      }
    }
    if (!e.leftHeld) held = -1;
    if (held >= 0 && (e.moved || e.leftClick)) {
      area[(held & 1) ? 2 : 0] = std::clamp(e.x, 0, kUiWidth - 1);
      area[(held & 2) ? 3 : 1] = std::clamp(e.y, 0, kUiHeight - 1);
      // The corners keep their order: the area never turns inside out.
      if (area[0] > area[2]) std::swap(area[0], area[2]), held ^= 1;
      if (area[1] > area[3]) std::swap(area[1], area[3]), held ^= 2;
      drawArea(engine, area);
    }
  }
  setLineField(engine.strings, line, line_field::kLayout,
               withDisplayArea(lineFieldText(engine.strings, line, line_field::kLayout), area));
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  return true;
}

bool backgroundImageTask(Engine& engine) {
  ProjectState& project = engine.session->project;
  std::string folder = engine.paths.baseDirectory->str();
  if (const size_t slash = project.backgroundImage.find_last_of('/'); slash != std::string::npos)
    folder = project.backgroundImage.substr(0, slash + 1);
  const std::string chosen = selectFile(engine, folder, "*.bmp", "Select 3D background image");
  if (chosen.empty()) return false;
  project.backgroundImage = chosen;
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
  project.trailerNumber = std::atoi(answer.c_str());
  hoodEditor(engine, project.view);
  return true;
}

}  // namespace quarn
