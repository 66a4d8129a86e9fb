#pragma once
// The virtual editor's vocabulary and its edits of element records, apart from any screen: the
// view modes and the menu bar's buttons with their texts, the hints, the status texts of the
// current element, the mouse mapping of each view, the undo stack, and the write-back of the
// edited records into the project's element lines.

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_string.h"
#include "core/string_state.h"
#include "world/element_record.h"

namespace quarn {

enum class VirtualView { Perspective, Top, Back, Right, Sprites };

// "Virtual edit mode (F5)", ... and "Sprites editing mode (Clipped/Unclipped switch)".
std::string_view viewModeName(VirtualView view);

// The menu bar's buttons, left to right.
enum class MenuButton {
  Previous,
  Next,
  Perspective,
  Top,
  Back,
  Right,
  ResetX,
  ResetY,
  ResetZ,
  ResetRotationX,
  ResetRotationY,
  ResetRotationZ,
  RestoreScale,
  Undo,
  MoveBar,
  Minimise,
  Exit,
};
inline constexpr int32_t kMenuButtonCount = 17;
std::string_view menuTooltip(MenuButton button);
// The short caption drawn on the button.
std::string_view menuCaption(MenuButton button);

inline constexpr std::string_view kNoCameraMessage =
    "To virtual edit the project enable|at least one camera element first!";

// Whether any camera element (kind 0) of the lines is on at the start (field 33, bit 0).
bool projectHasCameraOn(StringState& st, std::span<EngineString* const> lines);

// What the mouse does at the moment; chooses the hint.
enum class DragIntent { None, Move, Rotate, Scale, Velocity };

struct HintSituation {
  VirtualView view = VirtualView::Perspective;
  int32_t kind = 0;           // project kind of the current element
  bool velocityMode = false;  // V switched the left button to setting the velocity
  bool shift = false;         // Shift held: the right button scales visuals
  bool clipped = true;        // sprite mode's state
};
std::string_view hintFor(const HintSituation& s);

// Status texts; numbers go through the record-to-line conversion of their field and are
// written as thousandths, except for sprites and counters (plain integers).
std::string positionRotationText(StringState& st, int32_t kind, const ElementRecord& r);
std::string scaleText(StringState& st, int32_t kind, const ElementRecord& r);
std::string spritePositionText(StringState& st, int32_t kind, const ElementRecord& r);
// Backgrounds show their raw position words, any other kind its position over 512.
std::string flatPositionText(int32_t kind, const ElementRecord& r);
std::string velocityText(StringState& st, int32_t kind, const ElementRecord& r);
// The length as a distance in metres: " (distance:" + metres + " m)".
std::string distanceText(StringState& st, int64_t lengthUnits);
// The name, with " (DISABLED, NOT VISIBLE)" when the element is not on.
std::string elementTitle(std::string_view name, const ElementRecord& r);

// The fields the editor writes back: position, rotation, velocity, spin, credits, element ID
// and scale.
inline constexpr std::array<int32_t, 17> kWrittenFields = {5,  6,  7,  11, 12, 13, 17, 18, 19,
                                                           23, 24, 25, 29, 31, 42, 43, 44};
// The record word an element line field is read into (field 5 -> position.x ...).
int32_t recordValueOfField(const ElementRecord& r, int32_t field);

// Writes into the line every written field whose record value differs from `atEntry`, the
// record as the editor found it: a field the editor did not change keeps its text exactly
// (its spread included, which the record holds only as a drawn value). False when a field
// did not fit into the line (the others are written).
bool writeBackElement(StringState& st, EngineString& line, int32_t kind, const ElementRecord& r,
                      const ElementRecord& atEntry);

// The values an edit can change, as undo keeps them.
struct EditableFields {
  Vec3i position{};
  Vec3i rotation{};
  Vec3i velocity{};
  Vec3i spin{};
  int32_t credits = 0;
  uint32_t elementId = 0;
  int32_t scaleX = 1000;
  int32_t scaleY = 1000;
  int32_t scaleZ = 1000;
};
EditableFields editableFields(const ElementRecord& r);
void restoreEditableFields(ElementRecord& r, const EditableFields& f);

// Undo keeps the last kUndoDepth operations; older ones are forgotten.
inline constexpr size_t kUndoDepth = 100;
class UndoStack {
 public:
  void push(int32_t element, const ElementRecord& before);
  // The element and the values it had before the last operation; false when there is none.
  bool pop(int32_t& element, EditableFields& before);
  size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    int32_t element;
    EditableFields fields;
  };
  std::vector<Entry> entries_;
};

// The world axes along the screen's right and up in a view (unit vectors with one non-zero
// component). The perspective view moves elements on the ground (groundAxesFacing); viewAxes
// gives it right +x, up +z.
struct ViewAxes {
  Vec3i right{};
  Vec3i up{};
  Vec3i towardsViewer{};
};
ViewAxes viewAxes(VirtualView view);
// The ground axes of the perspective view for a camera looking along (forwardX, *, forwardZ):
// up the screen is the ground axis nearest to the camera's forward direction, right the one
// to its right (towards the viewer is +y). A camera looking straight down counts as looking
// along +z.
ViewAxes groundAxesFacing(float forwardX, float forwardZ);

// The mouse mapping. A drag of (dx, dy) UiSurface pixels (y down):
// - moves the element along the view's right and up axes, `unitsPerPixel` length units a pixel;
// - rotates it: dx turns it about the axis towards the viewer (about y in the perspective view),
//   dy about the view's right axis, one degree a pixel;
// - scales it: every pixel upwards adds 1 % of the scale to all three axes (never below 0.010);
// - sets its velocity from the whole drag since the button went down: 0.1 m/s a pixel.
void moveByDrag(ElementRecord& r, const ViewAxes& axes, int32_t dx, int32_t dy, int64_t unitsPerPixel);
void rotateByDrag(ElementRecord& r, VirtualView view, int32_t dx, int32_t dy);
void scaleByDrag(ElementRecord& r, int32_t dy);
void velocityFromDrag(ElementRecord& r, const ViewAxes& axes, int32_t totalDx, int32_t totalDy);
inline constexpr int32_t kVelocityPerPixel = 1707;  // 0.1 m/s in 1/512 mm per step

// The reset buttons: one position or rotation component to 0 (component 0..2 = x..z).
void resetPosition(ElementRecord& r, int32_t component);
void resetRotation(ElementRecord& r, int32_t component);
// "Restore original scaling": the model's own size, 1.000 on every axis.
void restoreScaling(ElementRecord& r);

// The element after `from` in the direction (+1 or -1), wrapping round the count; with
// `onOnly`, elements that are not on are passed over (`from` itself when none is on).
int32_t steppedElement(std::span<const ElementRecord> records, int32_t from, int32_t direction, bool onOnly);

}  // namespace quarn
