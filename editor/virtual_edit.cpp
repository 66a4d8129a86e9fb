/*
 * Supplies the pieces the virtual editor builds its screen from: mode names, menu captions and
 * tooltips, hint lines, and status texts made by formatting element record fields in the units of
 * their kind. It also holds the edits a mouse drag or menu button makes to an ElementRecord, a
 * bounded undo stack of editable fields, and stepping through elements. writeBackElement closes
 * the loop by writing into the project line only the fields changed since editing began.
 */
#include "editor/virtual_edit.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/text_library.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/units.h"

namespace quarn {

namespace {

constexpr char kDegree = static_cast<char>(0xF8);  // the editor font's degree sign
constexpr int32_t kUnitsPerDegree = 512;
constexpr int32_t kScalePercent = 10;  // thousandths of scale per pixel, for each 1000
constexpr int32_t kSmallestScale = 10;

// The field number picks the unit, so one value formats differently as a length, an angle or a
// scale.
std::string fieldText(StringState& st, int32_t kind, int32_t field, int32_t value) {
  return fieldTextOfRecord(st, value, fieldUnit(kind, field));
}

bool isVisualKind(int32_t kind) {
  return kind == static_cast<int32_t>(ProjectKind::Visual) ||
         kind == static_cast<int32_t>(ProjectKind::XVisual);
}

// Kinds whose orientation the editor does not turn: flat shapes always face the camera, and
// shadows follow their element.
bool positionOnlyKind(int32_t kind) {
  return kind == static_cast<int32_t>(ProjectKind::FlatShape) ||
         kind == static_cast<int32_t>(ProjectKind::Shadow);
}

int32_t& component(Vec3i& v, int32_t i) { return i == 0 ? v.x : i == 1 ? v.y : v.z; }

// Narrows an int64 to int32 by clamping rather than wrapping.
int32_t saturated(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

}  // namespace

std::string_view viewModeName(VirtualView view) {
  switch (view) {
    case VirtualView::Perspective:
      return "Virtual edit mode (F5)";
    case VirtualView::Top:
      return "Top View edit mode (F6)";
    case VirtualView::Back:
      return "Back View edit mode (F7)";
    case VirtualView::Right:
      return "Right View edit mode (F8)";
    case VirtualView::Sprites:
      return "Sprites editing mode (Clipped/Unclipped switch)";
  }
  // Reached only for a value outside the enum, which gets an empty name.
  return {};
}

std::string_view menuTooltip(MenuButton button) {
  // The order must match MenuButton's order; the index is not checked.
  static constexpr std::array<std::string_view, kMenuButtonCount> kTooltips = {
      "Select previous element (PgUp or Shift+PgUp)",
      "Select next element (PgDn or Shift+PgDn)",
      "Virtual edit mode (F5)",
      "Top View edit mode (F6)",
      "Back View edit mode (F7)",
      "Right View edit mode (F8)",
      "Reset X position to 0",
      "Reset Y position to 0",
      "Reset Z position to 0",
      "Reset X rotation to 0",
      "Reset Y rotation to 0",
      "Reset Z rotation to 0",
      "Restore original scaling (S)",
      "Undo last operation (U)",
      "Move menu bar",
      "Minimize application (Alt+Tab)",
      "Exit Virtual Editor (Esc)",
  };
  return kTooltips[static_cast<size_t>(button)];
}

std::string_view menuCaption(MenuButton button) {
  static constexpr std::array<std::string_view, kMenuButtonCount> kCaptions = {
      "<", ">", "3D", "T", "B", "R", "X0", "Y0", "Z0", "RX", "RY", "RZ", "S", "U", "M", "_", "Esc"};
  return kCaptions[static_cast<size_t>(button)];
}

bool projectHasCameraOn(StringState& st, std::span<EngineString* const> lines) {
  for (EngineString* line : lines) {
    // Null lines and lines of other kinds are skipped; any single camera whose start-flags value
    // has bit 0 set is enough.
    if (line == nullptr || lineKind(st, *line) != static_cast<int32_t>(ProjectKind::Camera)) continue;
    if ((recordValueOfText(lineFieldText(st, *line, line_field::kStartFlags), FieldUnit::Integer) & 1) != 0)
      return true;
  }
  return false;
}

std::string_view hintFor(const HintSituation& s) {
  // Checked in order, so the Sprites view overrides every other hint, and velocity mode overrides
  // the scaling hint.
  if (s.view == VirtualView::Sprites)
    return s.clipped ? "H = show sprite, Ctrl+Mouse = set sprite position (CLIPPED MODE)"
                     : "H = show sprite, Ctrl+Mouse = set sprite position (UNCLIPPED MODE)";
  if (s.velocityMode) return "Mouse = set element's velocity vector";
  if (s.shift && isVisualKind(s.kind)) return "RightMouseClick & drag = scale current visual";
  const bool perspective = s.view == VirtualView::Perspective;
  // A camera is moved only with Ctrl held: a plain drag would pull the view away under the mouse.
  if (s.kind == static_cast<int32_t>(ProjectKind::Camera))
    return perspective ? "A,Z,CurKeys = move camera, Ctrl+Mouse = set element position"
                       : "Ctrl+Mouse = set element position";
  // Flat shapes and shadows cannot be rotated, so their hint offers only positioning.
  if (perspective && positionOnlyKind(s.kind)) return "A,Z,CurKeys = move camera, Mouse set element position";
  return perspective ? "A,Z,CurKeys = move camera, Mouse = position/rotate element"
                     : "A,Z Keys = zoom, Mouse = position/rotate element";
}

std::string positionRotationText(StringState& st, int32_t kind, const ElementRecord& r) {
  // Field numbers 5 to 7 hold position and 11 to 13 rotation, matching recordValueOfField.
  std::string s = fieldText(st, kind, 5, r.position.x) + "," + fieldText(st, kind, 6, r.position.y) + "," +
                  fieldText(st, kind, 7, r.position.z) + " meters & ";
  s += fieldText(st, kind, 11, r.rotation.x) + kDegree + "," + fieldText(st, kind, 12, r.rotation.y) +
       kDegree + "," + fieldText(st, kind, 13, r.rotation.z) + kDegree;
  return s;
}

std::string scaleText(StringState& st, int32_t kind, const ElementRecord& r) {
  return "Scale: " + fieldText(st, kind, 42, r.scale_x) + "," + fieldText(st, kind, 43, r.scale_y) + "," +
         fieldText(st, kind, 44, r.scale_z);
}

std::string spritePositionText(StringState& st, int32_t kind, const ElementRecord& r) {
  return "Position: " + fieldText(st, kind, 5, r.position.x) + "," + fieldText(st, kind, 6, r.position.y) +
         ", scale: " + fieldText(st, kind, 42, r.scale_x) + "," + fieldText(st, kind, 43, r.scale_y);
}

std::string flatPositionText(int32_t kind, const ElementRecord& r) {
  // Backgrounds show their raw position; other kinds show it divided by 512, truncated toward
  // zero.
  const bool raw = kind == static_cast<int32_t>(ProjectKind::Background);
  const int32_t x = raw ? r.position.x : r.position.x / 512;
  const int32_t y = raw ? r.position.y : r.position.y / 512;
  return "(" + std::to_string(x) + "," + std::to_string(y) + ")";
}

std::string velocityText(StringState& st, int32_t kind, const ElementRecord& r) {
  // Each component is cut to its top bits first, so that the squares cannot overflow.
  const int64_t x = r.velocity.x >> 10, y = r.velocity.y >> 10, z = r.velocity.z >> 10;
  // After the shift each component is below 2^21, so the three squares sum far inside int64. The
  // root is shifted back and loses the low 10 bits. Example: (3072, 4096, 0) becomes (3, 4, 0),
  // root 5, speed 5120.
  const auto root = static_cast<int64_t>(std::sqrt(static_cast<double>(x * x + y * y + z * z)));
  const int32_t speed = saturated(root << 10);
  return " (" + fieldText(st, kind, 17, r.velocity.x) + "," + fieldText(st, kind, 18, r.velocity.y) + "," +
         fieldText(st, kind, 19, r.velocity.z) + " = " + fieldText(st, kind, 17, speed) + " m/sec)";
}

std::string distanceText(StringState& st, int64_t lengthUnits) {
  // Lengths beyond int32 are shown at the int32 limit.
  return " (distance:" + fieldTextOfRecord(st, saturated(lengthUnits), FieldUnit::Length) + " m)";
}

std::string elementTitle(std::string_view name, const ElementRecord& r) {
  std::string s(name);
  if ((r.flags & kFlagOn) == 0) s += " (DISABLED, NOT VISIBLE)";
  return s;
}

int32_t recordValueOfField(const ElementRecord& r, int32_t field) {
  switch (field) {
    case 5:
      return r.position.x;
    case 6:
      return r.position.y;
    case 7:
      return r.position.z;
    case 11:
      return r.rotation.x;
    case 12:
      return r.rotation.y;
    case 13:
      return r.rotation.z;
    case 17:
      return r.velocity.x;
    case 18:
      return r.velocity.y;
    case 19:
      return r.velocity.z;
    case 23:
      return r.spin.x;
    case 24:
      return r.spin.y;
    case 25:
      return r.spin.z;
    case 29:
      return r.credits;
    case 31:
      return static_cast<int32_t>(r.element_id);
    case 42:
      return r.scale_x;
    case 43:
      return r.scale_y;
    case 44:
      return r.scale_z;
    // A field not listed here reads as 0, so writeBackElement treats it as unchanged.
    default:
      return 0;
  }
}

bool writeBackElement(StringState& st, EngineString& line, int32_t kind, const ElementRecord& r,
                      const ElementRecord& atEntry) {
  bool allFitted = true;
  // Unchanged fields are left as written in the line. A field that does not fit clears the result,
  // but the remaining fields are still written.
  for (int32_t field : kWrittenFields) {
    const int32_t value = recordValueOfField(r, field);
    if (value == recordValueOfField(atEntry, field)) continue;
    if (!setFieldFromRecord(st, line, kind, field, value)) allFitted = false;
  }
  return allFitted;
}

EditableFields editableFields(const ElementRecord& r) {
  return {r.position,   r.rotation, r.velocity, r.spin,   r.credits,
          r.element_id, r.scale_x,  r.scale_y,  r.scale_z};
}

void restoreEditableFields(ElementRecord& r, const EditableFields& f) {
  r.position = f.position;
  r.rotation = f.rotation;
  r.velocity = f.velocity;
  r.spin = f.spin;
  r.credits = f.credits;
  r.element_id = f.elementId;
  r.scale_x = f.scaleX;
  r.scale_y = f.scaleY;
  r.scale_z = f.scaleZ;
}

void UndoStack::push(int32_t element, const ElementRecord& before) {
  // At kUndoDepth the oldest entry is dropped; only the editable fields are kept.
  if (entries_.size() == kUndoDepth) entries_.erase(entries_.begin());
  entries_.push_back({element, editableFields(before)});
}

bool UndoStack::pop(int32_t& element, EditableFields& before) {
  // On an empty stack the outputs are left untouched.
  if (entries_.empty()) return false;
  element = entries_.back().element;
  before = entries_.back().fields;
  entries_.pop_back();
  return true;
}

ViewAxes viewAxes(VirtualView view) {
  switch (view) {
    case VirtualView::Top:  // looking down, +z up the screen
      // Axes are listed as right, up and towards the viewer.
      return {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
    case VirtualView::Back:  // looking forward along +z from behind
      return {{1, 0, 0}, {0, 1, 0}, {0, 0, -1}};
    case VirtualView::Right:  // looking along -x from the right
      return {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}};
    case VirtualView::Perspective:
    case VirtualView::Sprites:
      break;
  }
  // Perspective and Sprites get the top-view axes.
  return {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}};
}

ViewAxes groundAxesFacing(float forwardX, float forwardZ) {
  Vec3i forward{0, 0, 1};
  // Picks the ground axis nearest the forward direction; a tie goes to z. Example: (0.3, -0.9)
  // gives forward (0, 0, -1) and right (-1, 0, 0).
  if (std::abs(forwardX) > std::abs(forwardZ))
    forward = {forwardX > 0 ? 1 : -1, 0, 0};
  else if (forwardZ < 0)
    forward = {0, 0, -1};
  // Left-handed with y up: right = up x forward.
  return {{forward.z, 0, -forward.x}, forward, {0, 1, 0}};
}

void moveByDrag(ElementRecord& r, const ViewAxes& axes, int32_t dx, int32_t dy, int64_t unitsPerPixel) {
  // Screen y grows downward, so dy is negated to make a drag up move along the up axis.
  const int64_t along = dx * unitsPerPixel, up = -static_cast<int64_t>(dy) * unitsPerPixel;
  for (int32_t i = 0; i < 3; ++i) {
    Vec3i right = axes.right, upAxis = axes.up;
    int64_t delta = component(right, i) * along + component(upAxis, i) * up;
    // The sum is taken in int64 and clamped, so a long drag stops at the int32 limit.
    component(r.position, i) = saturated(component(r.position, i) + delta);
  }
}

void rotateByDrag(ElementRecord& r, VirtualView view, int32_t dx, int32_t dy) {
  ViewAxes axes = viewAxes(view);
  if (view == VirtualView::Perspective) {
    // In perspective, a horizontal drag turns about y and a vertical drag about x, one degree (512
    // units) a pixel.
    r.rotation.y = normalizeAngle(r.rotation.y + dx * kUnitsPerDegree);
    r.rotation.x = normalizeAngle(r.rotation.x + dy * kUnitsPerDegree);
    return;
  }
  for (int32_t i = 0; i < 3; ++i) {
    // Turns about the axis toward the viewer with dx and the right axis with dy. Example in Top: y
    // rotation gains dx degrees and x rotation gains dy.
    int32_t turn = component(axes.towardsViewer, i) * dx + component(axes.right, i) * dy;
    if (turn != 0)
      component(r.rotation, i) = normalizeAngle(component(r.rotation, i) + turn * kUnitsPerDegree);
  }
}

void scaleByDrag(ElementRecord& r, int32_t dy) {
  auto scaled = [dy](int32_t s) {
    // Each pixel of dy shrinks the scale by 1%, or grows it for a negative dy. Example: 1000 with
    // dy = 5 becomes 1000 * 950 / 1000 = 950. From dy = 100 up, the factor is zero or below and
    // the scale clamps to kSmallestScale.
    int64_t v = static_cast<int64_t>(s) * (1000 - static_cast<int64_t>(dy) * kScalePercent) / 1000;
    return static_cast<int32_t>(std::clamp<int64_t>(v, kSmallestScale, INT32_MAX));
  };
  r.scale_x = scaled(r.scale_x);
  r.scale_y = scaled(r.scale_y);
  r.scale_z = scaled(r.scale_z);
}

void velocityFromDrag(ElementRecord& r, const ViewAxes& axes, int32_t totalDx, int32_t totalDy) {
  // The whole drag since it began sets the velocity; it replaces the old value rather than adding
  // to it.
  const int64_t along = static_cast<int64_t>(totalDx) * kVelocityPerPixel;
  const int64_t up = -static_cast<int64_t>(totalDy) * kVelocityPerPixel;
  for (int32_t i = 0; i < 3; ++i) {
    Vec3i right = axes.right, upAxis = axes.up;
    component(r.velocity, i) = saturated(component(right, i) * along + component(upAxis, i) * up);
  }
}

void resetPosition(ElementRecord& r, int32_t component_) {
  // Component indexes outside 0 to 2 are clamped, so they reset x or z.
  component(r.position, std::clamp(component_, 0, 2)) = 0;
}
void resetRotation(ElementRecord& r, int32_t component_) {
  component(r.rotation, std::clamp(component_, 0, 2)) = 0;
}

void restoreScaling(ElementRecord& r) { r.scale_x = r.scale_y = r.scale_z = kNaturalScale; }

int32_t steppedElement(std::span<const ElementRecord> records, int32_t from, int32_t direction, bool onOnly) {
  const auto n = static_cast<int32_t>(records.size());
  if (n <= 0) return 0;
  const int32_t step = direction < 0 ? -1 : 1;
  int32_t e = std::clamp(from, 0, n - 1);
  // Steps first and wraps, so `from` itself is checked last, on the n-th try. Example: n = 3, from
  // = 2, step +1 gives 0. With onOnly and no element on, the clamped start is returned.
  for (int32_t tries = 0; tries < n; ++tries) {
    e = (e + step + n) % n;
    if (!onOnly || (records[static_cast<size_t>(e)].flags & kFlagOn) != 0) return e;
  }
  return std::clamp(from, 0, n - 1);
}

}  // namespace quarn
