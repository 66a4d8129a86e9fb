#pragma once
// The collision channels editor (RunMode 2): a cross map of the project's elements where each
// cell above the diagonal holds the collision channel of one pair, stepped by mouse clicks.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

inline constexpr int32_t kCollisionCodeCount = 12;

// Whether elements of this project kind take part in collisions (cameras, 3D and flat shapes,
// shadows, visuals and X visuals).
bool kindCollides(int32_t projectKind);

// A channel stepped by `delta`, wrapping within 0..11 (so 0 - 1 is 11 and 11 + 1 is 0).
int32_t steppedCollisionCode(int32_t code, int32_t delta);

// The geometry of the cross map for n elements: (n + 1) x (n + 1) cells, centred on the
// 640 x 480 screen. Row 0 and column 0 hold the icons; cell (r, c) stands for elements r - 1
// and c - 1.
struct CrossMap {
  int32_t cells = 1;  // n + 1
  int32_t cellWidth = 640;
  int32_t cellHeight = 480;
  int32_t left = 0;
  int32_t top = 0;

  explicit CrossMap(int32_t elementCount);
  // The cell under a screen point; false outside the map.
  bool cellAt(int32_t x, int32_t y, int32_t& row, int32_t& column) const;
};

// The hover text of a pair's cell beside its swatch.
std::string collisionCellText(bool collidable, int32_t code);

// RunMode 2: edits the loaded project's CollisionChannelTable; Esc leaves. Icons: a camera
// pictogram for cameras, a thumbnail of the aspect for visuals (editor/collision_icons.h), the
// kind's letter for the others. A left click on an icon traces its element (its pair cells
// framed in yellow) or takes the trace away. Always asks for the save that follows the task.
bool collisionEditorTask(Engine& engine);

}  // namespace quarn
