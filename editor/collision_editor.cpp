/*
 * Edits the collision codes between pairs of project elements on a square cross-map that fills the
 * UI surface. Row 0 and column 0 hold one icon per element, and each cell above the diagonal shows
 * the code of one pair, coloured by its channel. readElements takes names, kinds, start flags and
 * aspect paths from the project lines. CollisionScreen makes the visual thumbnails once, then
 * draws the map and handles clicks, while collisionEditorTask runs the event loop and redraws
 * after each event. Codes are read from and written to the collision table in engine memory, one
 * byte per pair at [smaller][larger] index. A left click steps a code up and a right click steps
 * it down, wrapping around, and a click on an icon toggles tracing of that element's pairs.
 */
#include "editor/collision_editor.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "core/engine.h"
#include "editor/collision_icons.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "platform/input_waits.h"
#include "project/collision_file.h"
#include "project/project_session.h"
#include "world/collision_pass.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

namespace {

// These are palette indices. Icon frames use the first colour when bit 0 of an element's start
// flags is set and the second otherwise. kNoCodeColour fills a collidable pair with code 0, and
// kNotSupportedColour fills a pair that cannot collide.
constexpr uint8_t kFrameOnAtStart = 218;
constexpr uint8_t kFrameOffAtStart = 81;
constexpr uint8_t kNoCodeColour = 81;
constexpr uint8_t kNotSupportedColour = 2;
constexpr uint8_t kTextColour = 255;
constexpr uint8_t kGridColour = 1;
constexpr uint8_t kCrossColour = 254;
constexpr uint8_t kIconColour = 254;
constexpr uint8_t kTraceColour = 2 + 6 * 36 + 5 * 6 + 0;  // yellow
constexpr const char* kHint = "Click cross-map to enable channels (click icons to trace)";

// thumbnail stays empty except for visuals, and for them only when cells are large enough.
struct ElementInfo {
  std::string name;
  int32_t kind = 0;
  bool onAtStart = false;
  std::string aspect;     // field 2, absolute
  IconPicture thumbnail;  // visuals: the picture inside the icon's frame
};

// A path of a line: "./" stands for the program folder.
std::string absolutePath(const std::string& path, const std::string& base) {
  // Backslashes become slashes first, so a path starting with a dot and a backslash also counts as
  // relative. rfind(..., 0) == 0 tests only the prefix.
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p.rfind("./", 0) == 0 ? base + p.substr(2) : p;
}

std::vector<ElementInfo> readElements(Engine& engine) {
  ProjectState& project = engine.session->project;
  std::vector<ElementInfo> out;
  // The channel table has room for 256 elements; a longer list shows its first 256.
  const int32_t count = std::clamp(project.elementCount(), 0, kChannelTableSide);
  for (int32_t i = 0; i < count; ++i) {
    const EngineString& line = project.line(i);
    ElementInfo e;
    e.name = lineFieldText(engine.strings, line, line_field::kName);
    // atoi gives 0 for a field that is not numeric.
    e.kind = std::atoi(lineFieldText(engine.strings, line, line_field::kKind).c_str());
    // Only bit 0 of the start flags is read.
    e.onAtStart = (std::atoi(lineFieldText(engine.strings, line, line_field::kStartFlags).c_str()) & 1) != 0;
    e.aspect = absolutePath(lineFieldText(engine.strings, line, line_field::kAspect),
                            engine.paths.baseDirectory->str());
    out.push_back(std::move(e));
  }
  return out;
}

// The icon of an element inside a cell: a camera body with its lens for cameras; for the other
// kinds a small solid shape with the kind's first letter when the cell is big enough to read it.
void drawIcon(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, const ElementInfo& e) {
  // The whole cell first gets the frame colour. Cells narrower or lower than 5 pixels show only
  // this colour.
  uiFillRect(engine, x1, y1, x2, y2, e.onAtStart ? kFrameOnAtStart : kFrameOffAtStart);
  if (x2 - x1 < 4 || y2 - y1 < 4) return;
  // The interior is cleared to colour 0, leaving a one-pixel frame.
  uiFillRect(engine, x1 + 1, y1 + 1, x2 - 1, y2 - 1, 0);
  const int32_t w = x2 - x1, h = y2 - y1;
  const int32_t cx = (x1 + x2) / 2, cy = (y1 + y2) / 2;
  if (e.kind == static_cast<int32_t>(ProjectKind::Camera)) {
    // A camera is drawn as a body from a fifth of the width to just right of centre, with a
    // narrower lens block to its right.
    uiFillRect(engine, x1 + w / 5, cy - h / 6, cx + w / 8, cy + h / 6, kIconColour);
    uiFillRect(engine, cx + w / 8, cy - h / 10, x2 - w / 6, cy + h / 10, kIconColour);
    return;
  }
  if (!e.thumbnail.empty()) {
    const IconPicture& t = e.thumbnail;
    uint8_t* pixels = uiPixels(engine);
    // Pixels of value 0 are skipped and show the black interior. The copy is clipped to inside the
    // frame.
    for (int32_t y = 0; y < t.height && y1 + 1 + y < y2; ++y)
      for (int32_t x = 0; x < t.width && x1 + 1 + x < x2; ++x)
        if (uint8_t p = t.pixels[static_cast<size_t>(y) * t.width + x]; p != 0)
          pixels[static_cast<size_t>(y1 + 1 + y) * kUiWidth + (x1 + 1 + x)] = p;
    return;
  }
  // A letter is drawn only in cells at least 17 pixels each way. Kinds outside the range use the
  // letter at index 4. Smaller cells get a solid square half the cell's size.
  if (w >= 16 && h >= 16) {
    static constexpr const char* kLetters = "C3FSESFBCTLVBX";
    const int32_t k = e.kind >= 0 && e.kind < kProjectKindCount ? e.kind : 4;
    uiDrawCentred(engine, cx, cy - uiFontHeight(engine) / 2, std::string(1, kLetters[k]), kIconColour);
  } else {
    uiFillRect(engine, cx - w / 4, cy - h / 4, cx + w / 4, cy + h / 4, kIconColour);
  }
}

// The element list, the map geometry and the traced element live here. Codes are not copied in:
// each draw and click reads or writes the engine's collision table.
class CollisionScreen {
 public:
  CollisionScreen(Engine& engine, std::vector<ElementInfo> elements)
      : engine_(engine), elements_(std::move(elements)), map_(static_cast<int32_t>(elements_.size())) {
    // Visuals show a thumbnail of their aspect inside the icon's frame, made once; elements
    // sharing a file share it.
    const int32_t w = map_.cellWidth - 3, h = map_.cellHeight - 3;
    if (w < 6 || h < 6) return;
    std::vector<std::pair<std::string, IconPicture>> made;
    const std::string base = engine.paths.baseDirectory->str();
    for (ElementInfo& e : elements_) {
      if (e.kind != static_cast<int32_t>(ProjectKind::Visual)) continue;
      // The cache is searched linearly, keyed by the absolute aspect path.
      auto found = std::find_if(made.begin(), made.end(), [&](const auto& m) { return m.first == e.aspect; });
      if (found == made.end())
        found = made.insert(made.end(), {e.aspect, visualThumbnail(e.aspect, base, w, h)});
      e.thumbnail = found->second;
    }
  }

  // A click on an icon traces that element's pairs (again: no trace); true when it was one.
  bool clickIcon(int32_t x, int32_t y) {
    int32_t r = 0, c = 0;
    // Icons lie in row 0 or column 0 but not both. The corner cell and the pair cells both fail
    // this test.
    if (!map_.cellAt(x, y, r, c) || (r == 0) == (c == 0)) return false;
    const int32_t element = (r == 0 ? c : r) - 1;
    // Clicking the traced element's icon again clears the trace.
    traced_ = traced_ == element ? -1 : element;
    return true;
  }

  bool collidable(int32_t a, int32_t b) const {
    return kindCollides(elements_[static_cast<size_t>(a)].kind) &&
           kindCollides(elements_[static_cast<size_t>(b)].kind);
  }
  uint8_t& code(int32_t a, int32_t b) {
    // Each pair is stored once at [smaller][larger] in a table kChannelTableSide wide. Elements 5
    // and 2 both use index 2 * side + 5, the same byte as elements 2 and 5.
    return collisionTable(engine_.memory)[std::min(a, b) * kChannelTableSide + std::max(a, b)];
  }

  void click(int32_t x, int32_t y, int32_t delta) {
    int32_t r = 0, c = 0;
    // Only cells above the diagonal (r < c) are edited. The diagonal, the blank lower triangle and
    // the icons are ignored.
    if (!map_.cellAt(x, y, r, c) || r == 0 || c == 0 || r >= c) return;
    const int32_t a = r - 1, b = c - 1;
    if (!collidable(a, b)) return;
    uint8_t& v = code(a, b);
    v = static_cast<uint8_t>(steppedCollisionCode(v, delta));
  }

  // Moves a point to the same place within the cell mirrored across the diagonal.
  void mirror(int32_t& x, int32_t& y) const {
    // u and v are the point's distance from the grid's corner in units of 1/1024 of a cell, whole
    // cells included, so swapping them reflects the point across the grid's diagonal. Example:
    // cells 10 wide and 8 high, grid at 0,0, point (25, 12): u is 2560 and v is 1536, giving (15,
    // 20). That moves the point from 2.5 cells across and 1.5 down to 1.5 across and 2.5 down.
    const int64_t u = static_cast<int64_t>(x - map_.left) * 1024 / map_.cellWidth;
    const int64_t v = static_cast<int64_t>(y - map_.top) * 1024 / map_.cellHeight;
    x = std::clamp(map_.left + static_cast<int32_t>(v * map_.cellWidth / 1024), 0, kUiWidth - 1);
    y = std::clamp(map_.top + static_cast<int32_t>(u * map_.cellHeight / 1024), 0, kUiHeight - 1);
  }

  void draw(int32_t crossX, int32_t crossY, int32_t hoverX, int32_t hoverY) {
    uiClear(engine_);
    const int32_t n = static_cast<int32_t>(elements_.size());
    for (int32_t r = 0; r <= n; ++r) {
      for (int32_t c = 0; c <= n; ++c) {
        const int32_t x1 = map_.left + c * map_.cellWidth, y1 = map_.top + r * map_.cellHeight;
        const int32_t x2 = x1 + map_.cellWidth - 1, y2 = y1 + map_.cellHeight - 1;
        if (r == 0 && c == 0) continue;
        if (r == 0 || c == 0) {
          drawIcon(engine_, x1, y1, x2, y2, elements_[static_cast<size_t>(r == 0 ? c - 1 : r - 1)]);
          continue;
        }
        // The diagonal and the lower triangle stay blank, so each pair appears once, above the
        // diagonal.
        if (r >= c) continue;
        uiFillRect(engine_, x1, y1, x2, y2, cellColour(r - 1, c - 1));
        // Grid lines are drawn only on the right and bottom edges. They are left out in cells of 3
        // pixels or less, so the code colour stays visible.
        if (map_.cellWidth > 3 && map_.cellHeight > 3) {
          uiHorizontalLine(engine_, x1, x2, y2, kGridColour);
          uiFillRect(engine_, x2, y1, x2, y2, kGridColour);
        }
      }
    }
    // The order is: trace frames over the cells, the crosshair over those, and the hover bar last,
    // over the bottom of the map.
    if (traced_ >= 0) drawTrace();
    // The crosshair helps to follow a row and a column across a large map.
    if (crossX >= 0) {
      uiFillRect(engine_, crossX, 0, crossX, kUiHeight - 1, kCrossColour);
      uiHorizontalLine(engine_, 0, kUiWidth - 1, crossY, kCrossColour);
    }
    drawHover(hoverX, hoverY);
    uiPresent(engine_);
  }

 private:
  uint8_t cellColour(int32_t a, int32_t b) {
    if (!collidable(a, b)) return kNotSupportedColour;
    const uint8_t v = code(a, b);
    return v == 0 ? kNoCodeColour : static_cast<uint8_t>(channelColour(v));
  }

  void drawHover(int32_t x, int32_t y) {
    const int32_t fh = uiFontHeight(engine_);
    const int32_t textY = kUiHeight - 2 * fh - 6;
    int32_t r = 0, c = 0;
    // Off a pair cell, only a one-line hint bar is shown.
    if (!map_.cellAt(x, y, r, c) || r == 0 || c == 0 || r >= c) {
      uiFillRect(engine_, 0, kUiHeight - fh - 4, kUiWidth - 1, kUiHeight - 1, 0);
      uiDrawCentred(engine_, kUiWidth / 2, kUiHeight - fh - 2, kHint, kTextColour);
      return;
    }
    const int32_t a = r - 1, b = c - 1;
    const std::string names =
        elements_[static_cast<size_t>(a)].name + " / " + elements_[static_cast<size_t>(b)].name;
    const bool coll = collidable(a, b);
    const std::string text = collisionCellText(coll, coll ? code(a, b) : 0);
    uiFillRect(engine_, 0, textY - 2, kUiWidth - 1, kUiHeight - 1, 0);
    uiDrawCentred(engine_, kUiWidth / 2, textY, names, kTextColour);
    // The width covers the square swatch (fh wide), a 6-pixel gap and the text, so they are
    // centred together.
    const int32_t width = uiTextWidth(engine_, text) + fh + 6;
    const int32_t sx = kUiWidth / 2 - width / 2, sy = textY + fh + 2;
    uiFillRect(engine_, sx, sy, sx + fh, sy + fh - 1, cellColour(a, b));
    uiDrawText(engine_, sx + fh + 6, sy, text, kTextColour);
  }

  // The traced element's pairs lie on its row right of the diagonal and on its column above
  // it: each of their cells, and its two icons, are framed in the trace colour.
  void drawTrace() {
    const int32_t n = static_cast<int32_t>(elements_.size());
    const int32_t k = traced_ + 1;
    auto frame = [&](int32_t r, int32_t c) {
      const int32_t x1 = map_.left + c * map_.cellWidth, y1 = map_.top + r * map_.cellHeight;
      const int32_t x2 = x1 + map_.cellWidth - 1, y2 = y1 + map_.cellHeight - 1;
      uiHorizontalLine(engine_, x1, x2, y1, kTraceColour);
      uiHorizontalLine(engine_, x1, x2, y2, kTraceColour);
      uiFillRect(engine_, x1, y1, x1, y2, kTraceColour);
      uiFillRect(engine_, x2, y1, x2, y2, kTraceColour);
    };
    // Row k right of the diagonal holds the pairs with later elements, and column k above it the
    // pairs with earlier ones. With one cell per pair, these frames cover every pair of the traced
    // element.
    for (int32_t c = k + 1; c <= n; ++c) frame(k, c);
    for (int32_t r = 1; r < k; ++r) frame(r, k);
    frame(0, k);
    frame(k, 0);
  }

  Engine& engine_;
  std::vector<ElementInfo> elements_;
  CrossMap map_;
  int32_t traced_ = -1;
};

}  // namespace

// Only kinds 0 to 3, 11 and 13 take part in collisions. A pair involving any other kind is drawn
// as not supported and ignores clicks.
bool kindCollides(int32_t kind) { return (kind >= 0 && kind <= 3) || kind == 11 || kind == 13; }

int32_t steppedCollisionCode(int32_t code, int32_t delta) {
  // C++ % keeps the sign of the dividend, so a negative result is moved up by the count: code 0
  // stepped by -1 gives -1, then kCollisionCodeCount - 1, the highest code.
  const int32_t v = (code + delta) % kCollisionCodeCount;
  return v < 0 ? v + kCollisionCodeCount : v;
}

CrossMap::CrossMap(int32_t elementCount) {
  // One extra cell each way holds the icons; a negative count counts as zero.
  cells = std::max(elementCount, 0) + 1;
  cellWidth = std::max(kUiWidth / cells, 1);
  cellHeight = std::max(kUiHeight / cells, 1);
  // The remainder of the integer division is split on both sides to centre the grid. For example,
  // 4 elements make 5 cells, and on a 323-pixel-wide surface cells are 64 wide with left = (323 -
  // 320) / 2 = 1.
  left = (kUiWidth - cellWidth * cells) / 2;
  top = (kUiHeight - cellHeight * cells) / 2;
}

bool CrossMap::cellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const {
  // Points left of or above the grid are rejected before dividing. Division truncates toward zero
  // and would otherwise put them in row or column 0.
  if (x < left || y < top) return false;
  column = (x - left) / cellWidth;
  row = (y - top) / cellHeight;
  return column < cells && row < cells;
}

std::string collisionCellText(bool collidable, int32_t code) {
  if (!collidable) return "Collision not supported";
  if (code == 0) return "Collision will be ignored";
  return "Collision code: " + std::to_string(code);
}

bool collisionEditorTask(Engine& engine) {
  CollisionScreen screen(engine, readElements(engine));
  // This waits so the press that opened the screen is not taken as its first click or key.
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  int32_t crossX = -1, crossY = -1;
  int32_t mouseX = -1, mouseY = -1;
  screen.draw(crossX, crossY, mouseX, mouseY);
  UiInput input(engine);
  UiEvent e;
  // The loop ends on Esc or when input.next reports no further event.
  while (input.next(e)) {
    if (e.key && e.scanCode == kScanEsc) break;
    mouseX = e.x;
    mouseY = e.y;
    // Shift holds the crosshair where it is; Space mirrors it across the diagonal, onto the
    // same pair seen from the other element.
    if (!e.shift && e.moved) crossX = e.x, crossY = e.y;
    if (e.key && e.character == ' ' && crossX >= 0) screen.mirror(crossX, crossY);
    // A left click on an icon toggles tracing; elsewhere it steps the code up. A right click steps
    // the code down and does nothing on icons.
    if (e.leftClick && !screen.clickIcon(e.x, e.y)) screen.click(e.x, e.y, 1);
    if (e.rightClick) screen.click(e.x, e.y, -1);
    screen.draw(crossX, crossY, mouseX, mouseY);
  }
  uiClearDisplay(engine);
  waitMouseReleased(engine);
  // Returns true whether or not any code changed.
  return true;
}

}  // namespace quarn
