/*
 * Tests the virtual editor's helpers without a screen. They cover the status texts that turn
 * engine units into metres, degrees and m/sec, the hints and tooltips, and writing an edited
 * element back into its project line. They also cover the drag maths that move, rotate and scale
 * an element, the undo stack and stepping through the selection. The expected texts imply 512000
 * units to a metre, 512 units to a degree and 17067 units to one metre per second. Each test fills
 * the fixture's zeroed ElementRecord, calls one helper and compares the text or fields it returns.
 */
#include "editor/virtual_edit.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "world/element_line.h"
#include "world/units.h"

namespace quarn {
namespace {

constexpr int32_t kVisual = 11;
constexpr int32_t kSprite = 5;
constexpr int32_t kBackground = 7;

class VirtualEdit : public ::testing::Test {
 protected:
  // The record is zeroed byte by byte, so every field a test does not set reads 0 and the expected
  // texts stay fixed.
  VirtualEdit() { std::memset(&r, 0, sizeof r); }
  EngineMemory memory;
  // st is built from memory, so memory must be declared above it: members are constructed in
  // declaration order.
  StringState st{memory};
  ElementRecord r;
};

TEST_F(VirtualEdit, PositionAndRotationInMetresAndDegreesWithTheFontsDegreeSign) {
  r.position = {768000, -256000, 512};  // 1.5 m, -0.5 m, a millimetre
  r.rotation = {46080, 0, -23040};      // 90, 0, -45 degrees
  // The degree sign is the single byte 0xF8 rather than a multi-byte sequence, so the expected
  // text appends that one byte after each angle.
  const std::string deg(1, static_cast<char>(0xF8));
  EXPECT_EQ(positionRotationText(st, kVisual, r),
            "1.500,-0.500,0.001 meters & 90.000" + deg + ",0.000" + deg + ",-45.000" + deg);
  // Scale fields hold thousandths: 1500 reads 1.500 and 50 reads 0.050.
  r.scale_x = 1500, r.scale_y = 1000, r.scale_z = 50;
  EXPECT_EQ(scaleText(st, kVisual, r), "Scale: 1.500,1.000,0.050");
  // Sprites and counters keep plain integers.
  r.position = {120, 80, 0};
  // For sprites, position and scale print as the stored integers, with no unit conversion.
  r.scale_x = 1000, r.scale_y = 2000;
  EXPECT_EQ(spritePositionText(st, kSprite, r), "Position: 120,80, scale: 1000,2000");
}

TEST_F(VirtualEdit, FlatPositionIsOver512ExceptForBackgrounds) {
  r.position = {5120, -1024, 0};
  // Type 6 divides by 512, so 5120 becomes 10 and -1024 becomes -2; the background prints the raw
  // values.
  EXPECT_EQ(flatPositionText(6, r), "(10,-2)");
  EXPECT_EQ(flatPositionText(kBackground, r), "(5120,-1024)");
}

TEST_F(VirtualEdit, VelocityTextAddsTheSpeedFromComponentsCutBy10Bits) {
  r.velocity = {3 * 17067, 0, 4 * 17067};  // 3 and 4 m/s
  // 51201 >> 10 = 50, 68268 >> 10 = 66; isqrt(50^2 + 66^2) = 82; 82 << 10 = 83968 = 4.919 m/s.
  EXPECT_EQ(velocityText(st, kVisual, r), " (3.000,0.000,4.000 = 4.919 m/sec)");
  r.velocity = {-17067, 0, 0};
  // Here -17067 >> 10 is -17, isqrt(289) = 17 and 17 << 10 = 17408; 17408 / 17067 is 1.0199...,
  // shown as 1.019 because the thousandths are cut, not rounded. The speed is a length, so it has
  // no sign.
  EXPECT_EQ(velocityText(st, kVisual, r), " (-1.000,0.000,0.000 = 1.019 m/sec)");
  // 256000 units is half a metre, so two metres plus it reads 2.500.
  EXPECT_EQ(distanceText(st, 2 * kUnitsPerMetre + 256000), " (distance:2.500 m)");
}

TEST_F(VirtualEdit, TitleSaysWhenTheElementIsNotOn) {
  r.flags = kFlagOn | kFlagVisible;
  EXPECT_EQ(elementTitle("Ball", r), "Ball");
  // With kFlagOn cleared, the name gains the bracketed note.
  r.flags = kFlagVisible;
  EXPECT_EQ(elementTitle("Ball", r), "Ball (DISABLED, NOT VISIBLE)");
}

TEST_F(VirtualEdit, HintsFollowTheViewAndTheElement) {
  struct Case {
    HintSituation s;
    const char* hint;
  };
  // The hint depends on the view, the element's type number and three optional flags. Perspective
  // adds the camera keys. Type 0 needs Ctrl with the mouse. The third flag switches to the
  // velocity hint and the fourth to scaling. For sprites, the fifth chooses CLIPPED or UNCLIPPED.
  const Case cases[] = {
      {{VirtualView::Perspective, kVisual}, "A,Z,CurKeys = move camera, Mouse = position/rotate element"},
      {{VirtualView::Top, kVisual}, "A,Z Keys = zoom, Mouse = position/rotate element"},
      {{VirtualView::Perspective, kVisual, false, true}, "RightMouseClick & drag = scale current visual"},
      {{VirtualView::Right, 1, true}, "Mouse = set element's velocity vector"},
      {{VirtualView::Perspective, 0}, "A,Z,CurKeys = move camera, Ctrl+Mouse = set element position"},
      {{VirtualView::Back, 0}, "Ctrl+Mouse = set element position"},
      {{VirtualView::Perspective, 2}, "A,Z,CurKeys = move camera, Mouse set element position"},
      {{VirtualView::Sprites, kSprite, false, false, true},
       "H = show sprite, Ctrl+Mouse = set sprite position (CLIPPED MODE)"},
      {{VirtualView::Sprites, kSprite, false, false, false},
       "H = show sprite, Ctrl+Mouse = set sprite position (UNCLIPPED MODE)"},
  };
  for (const Case& c : cases) EXPECT_EQ(hintFor(c.s), c.hint);
}

TEST_F(VirtualEdit, WriteBackChangesOnlyTheFieldsThatChangedWithTheirConversions) {
  EngineString line{};
  // Position 1 with a random spread of 2 (field 8), a speed of 0.5 m/s, credits 7 with spread.
  std::string text =
      "V|a.v3d|s.wav|-|1|0|0|2|0|0|0|0|0|0|0|0|0.5|0|0|0|0|0|0|0|0|0|0|0|7|3|0|1.000|1|0|0|11|0|0/"
      "1|0|0|0|1.000|1.000|1.000";
  // Line fields are numbered from 1, with the type letter as field 1, so field 5 is the x position
  // and field 8 its spread.
  assign(line, text);
  ElementRecord before{};
  std::memset(&before, 0, sizeof before);
  // The record holds drawn values, not the line's: x and credits differ from the line text.
  // Because neither changes between before and after, the write-back must leave their text alone.
  before.position = {512000 + 700000, 0, 0};  // the spread drew 1.367 m more
  before.velocity = {8533, 0, 0};
  before.credits = 9;
  before.scale_x = before.scale_y = before.scale_z = 1000;
  ElementRecord after = before;
  after.position.y = 1024000;  // 2 m
  after.rotation.z = 46080;    // 90 degrees
  after.spin.y = 1024;         // 10 rpm
  after.element_id = 42;
  after.scale_x = 2500;
  after.velocity.z = -17067;  // -1 m/s
  // Only fields that differ between after and before are rewritten, in the line's units: y 1024000
  // becomes 2.000, rotation 46080 becomes 90.000, spin 1024 becomes 10.000 and scale 2500 becomes
  // 2.500.
  ASSERT_TRUE(writeBackElement(st, line, kVisual, after, before));
  auto field = [&](int n) { return lineFieldText(st, line, n); };
  EXPECT_EQ(field(5), "1");  // unchanged: its text (and the spread) stay
  EXPECT_EQ(field(8), "2");
  EXPECT_EQ(field(6), "2.000");
  EXPECT_EQ(field(13), "90.000");
  EXPECT_EQ(field(24), "10.000");
  EXPECT_EQ(field(31), "42");
  EXPECT_EQ(field(42), "2.500");
  // Velocity x is unchanged, so its text keeps its own form, 0.5, rather than 0.500.
  EXPECT_EQ(field(17), "0.5");
  EXPECT_EQ(field(19), "-1.000");
  // Credits keep 7 even though both records hold 9.
  EXPECT_EQ(field(29), "7");
  // Sprites write plain integers.
  assign(line, "S|s.pcx|s.wav|-|10|20|0");
  ElementRecord sprite = before;
  sprite.position = {10 * 512, 20, 0};  // as found: these values differ from x
  ElementRecord moved = sprite;
  moved.position.x = 300;
  // A sprite writes x as the plain integer 300 with no metre conversion; y did not move and keeps
  // 20.
  ASSERT_TRUE(writeBackElement(st, line, kSprite, moved, sprite));
  EXPECT_EQ(field(5), "300");
  EXPECT_EQ(field(6), "20");
}

TEST_F(VirtualEdit, TopViewDragMovesOnTheGroundAndRotatesAboutTheVertical) {
  r.position = {0, 100, 0};
  // Each pixel moves 1000 units. On the top view right is +x and a drag up the screen (negative
  // dy) is +z, so x gains 3000, z gains 2000 and y stays.
  moveByDrag(r, viewAxes(VirtualView::Top), 3, -2, 1000);  // right 3, up the screen 2
  EXPECT_EQ(r.position.x, 3000);
  EXPECT_EQ(r.position.y, 100);
  EXPECT_EQ(r.position.z, 2000);
  moveByDrag(r, viewAxes(VirtualView::Right), 1, 1, 1000);  // right is +z, up is +y
  EXPECT_EQ(r.position.z, 3000);
  // A drag of 1 pixel down the right view lowers y by 1000: 100 - 1000 = -900.
  EXPECT_EQ(r.position.y, -900);
  rotateByDrag(r, VirtualView::Top, 10, 0);
  // Each pixel turns the element 512 units, one degree.
  EXPECT_EQ(r.rotation.y, 10 * 512);
  rotateByDrag(r, VirtualView::Top, -20, 0);
  // The two drags total -10 pixels, or -10 degrees, which wraps to kFullTurn - 5120 instead of
  // going negative.
  EXPECT_EQ(r.rotation.y, kFullTurn - 10 * 512);
  rotateByDrag(r, VirtualView::Back, 0, 5);  // about the view's right axis, x
  EXPECT_EQ(r.rotation.x, 5 * 512);
}

TEST_F(VirtualEdit, ThePerspectiveViewMovesAlongTheGroundAxesTheCameraFaces) {
  struct Case {
    float fx, fz;
    Vec3i right, up;
  };
  // The axes follow whichever ground axis the facing points along most. When |fz| is at least |fx|
  // z is chosen, and the sign picks the direction. Up is that forward direction and right is a
  // quarter turn from it. The tie at 0 and 0 picks +z.
  const Case cases[] = {
      {0.0f, 1.0f, {1, 0, 0}, {0, 0, 1}},     // looking along +z
      {0.2f, -0.9f, {-1, 0, 0}, {0, 0, -1}},  // back towards -z: right is -x
      {0.8f, 0.5f, {0, 0, -1}, {1, 0, 0}},    // mostly along +x: right is -z
      {-0.7f, 0.1f, {0, 0, 1}, {-1, 0, 0}},  {0.0f, 0.0f, {1, 0, 0}, {0, 0, 1}},  // straight down
  };
  for (const Case& c : cases) {
    ViewAxes axes = groundAxesFacing(c.fx, c.fz);
    // Only x and z are compared, since these axes lie on the ground.
    EXPECT_EQ(axes.right.x, c.right.x) << c.fx << "," << c.fz;
    EXPECT_EQ(axes.right.z, c.right.z) << c.fx << "," << c.fz;
    EXPECT_EQ(axes.up.x, c.up.x) << c.fx << "," << c.fz;
    EXPECT_EQ(axes.up.z, c.up.z) << c.fx << "," << c.fz;
  }
}

TEST_F(VirtualEdit, ScaleAndVelocityDrags) {
  r.scale_x = 1000, r.scale_y = 2000, r.scale_z = 500;
  scaleByDrag(r, -10);  // ten pixels up: 10 % larger
  EXPECT_EQ(r.scale_x, 1100);
  EXPECT_EQ(r.scale_y, 2200);
  EXPECT_EQ(r.scale_z, 550);
  scaleByDrag(r, 1000);  // never below 0.010
  EXPECT_EQ(r.scale_x, 10);
  // In the back view right is +x and up is +y, so a drag of -20 up the screen gives positive y
  // velocity; z, the view's depth, stays 0.
  velocityFromDrag(r, viewAxes(VirtualView::Back), 10, -20);
  EXPECT_EQ(r.velocity.x, 10 * kVelocityPerPixel);
  EXPECT_EQ(r.velocity.y, 20 * kVelocityPerPixel);
  EXPECT_EQ(r.velocity.z, 0);
}

TEST_F(VirtualEdit, ResetsRestoreAndUndo) {
  r.position = {1, 2, 3};
  r.rotation = {4, 5, 6};
  r.scale_x = 7;
  UndoStack undo;
  // The undo entry stores the element index with a copy of its editable fields before the resets.
  undo.push(3, r);
  // resetPosition and resetRotation clear one axis given by index (1 is y, 2 is z); the other axes
  // keep their values.
  resetPosition(r, 1);
  resetRotation(r, 2);
  // restoreScaling sets the scale back to 1000, which reads 1.000.
  restoreScaling(r);
  EXPECT_EQ(r.position.x, 1);
  EXPECT_EQ(r.position.y, 0);
  EXPECT_EQ(r.rotation.z, 0);
  EXPECT_EQ(r.rotation.y, 5);
  EXPECT_EQ(r.scale_x, 1000);
  int32_t element = -1;
  EditableFields before;
  ASSERT_TRUE(undo.pop(element, before));
  EXPECT_EQ(element, 3);
  // restoreEditableFields writes the saved position, rotation and scale back over the resets.
  restoreEditableFields(r, before);
  EXPECT_EQ(r.position.y, 2);
  EXPECT_EQ(r.rotation.z, 6);
  EXPECT_EQ(r.scale_x, 7);
  // With its one entry taken, the stack is empty and pop returns false.
  EXPECT_FALSE(undo.pop(element, before));
  // The stack keeps only the latest operations.
  for (size_t i = 0; i < kUndoDepth + 5; ++i) undo.push(static_cast<int32_t>(i), r);
  EXPECT_EQ(undo.size(), kUndoDepth);
  ASSERT_TRUE(undo.pop(element, before));
  // The newest entry, index kUndoDepth + 4, comes out first; the five oldest were dropped.
  EXPECT_EQ(element, static_cast<int32_t>(kUndoDepth + 4));
}

TEST_F(VirtualEdit, SelectionWrapsAndShiftPassesOverElementsThatAreOff) {
  // These are four copies of the zeroed record, so every flag is 0 until elements 0 and 2 are
  // turned on.
  std::vector<ElementRecord> records(4, r);
  records[0].flags = kFlagOn;
  records[2].flags = kFlagOn;
  // Without shift, stepping wraps over every element: 3 + 1 goes to 0 and 0 - 1 goes to 3.
  EXPECT_EQ(steppedElement(records, 3, 1, false), 0);
  EXPECT_EQ(steppedElement(records, 0, -1, false), 3);
  // With shift only elements that are on count: from 0 the next one on is 2, and from 2 it wraps
  // back to 0.
  EXPECT_EQ(steppedElement(records, 0, 1, true), 2);
  EXPECT_EQ(steppedElement(records, 2, 1, true), 0);
  records[0].flags = records[2].flags = 0;
  EXPECT_EQ(steppedElement(records, 1, 1, true), 1);  // none is on: the selection stays
}

TEST_F(VirtualEdit, EntryNeedsACameraThatIsOn) {
  std::vector<EngineString> lines(2);
  // The first field C marks the camera; its start flags field holds 0, so it is off.
  assign(lines[0], "C|c.03d|s.wav|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0");
  assign(lines[1], "V|v.v3d|s.wav|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|0|0|11");
  std::vector<EngineString*> pointers{&lines[0], &lines[1]};
  EXPECT_FALSE(projectHasCameraOn(st, pointers));  // the camera is off, the visual is no camera
  // Setting the camera's start flags to 1 is enough for the check to pass.
  setLineField(st, lines[0], line_field::kStartFlags, "1");
  EXPECT_TRUE(projectHasCameraOn(st, pointers));
}

TEST(VirtualEditMenu, TooltipsInTheOrderOfTheButtons) {
  // Each button's tooltip names the keyboard shortcut in brackets.
  EXPECT_EQ(menuTooltip(MenuButton::Previous), "Select previous element (PgUp or Shift+PgUp)");
  EXPECT_EQ(menuTooltip(MenuButton::ResetRotationY), "Reset Y rotation to 0");
  EXPECT_EQ(menuTooltip(MenuButton::RestoreScale), "Restore original scaling (S)");
  EXPECT_EQ(menuTooltip(MenuButton::Minimise), "Minimize application (Alt+Tab)");
  EXPECT_EQ(menuTooltip(MenuButton::Exit), "Exit Virtual Editor (Esc)");
  EXPECT_EQ(viewModeName(VirtualView::Right), "Right View edit mode (F8)");
}

}  // namespace
}  // namespace quarn
