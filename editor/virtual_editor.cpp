/*
 * Runs the virtual editor screen over the engine's live element records. It steps the world at the
 * frame rate, draws the scene in perspective, orthographic or sprite view, and turns keys, menu
 * clicks and mouse drags into edits of the current element, with the element's values pushed onto
 * the undo stack before each edit. VirtualEditor copies every record when it is built;
 * virtualEditorScreen returns those copies, and writeBackProject compares them with the edited
 * records so that only changed fields reach the project's lines. Each frame is drawn in three
 * stages: the scene goes onto the back surface, the bar and status overlay go onto the UiSurface,
 * and compose copies the overlay's opaque rectangles onto the picture.
 */
#include "editor/virtual_editor.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "core/ui_palette.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "editor/virtual_edit.h"
#include "editor/window_minimise.h"
#include "platform/frame_presenter.h"
#include "platform/platform_state.h"
#include "platform/window_input.h"
#include "project/project_session.h"
#include "scene/layers_2d.h"
#include "scene/pixel_canvas.h"
#include "scene/scene_draw.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"
#include "world/units.h"

namespace quarn {

namespace {

// Keys are compared with UiEvent::scanCode; these values match PC set-1 scan codes for the letters
// and F5 to F8.
constexpr uint8_t kScanA = 30;
constexpr uint8_t kScanZ = 44;
constexpr uint8_t kScanS = 31;
constexpr uint8_t kScanU = 22;
constexpr uint8_t kScanH = 35;
constexpr uint8_t kScanV = 47;
constexpr uint8_t kScanC = 46;
constexpr uint8_t kScanF5 = 63;
constexpr uint8_t kScanF6 = 64;
constexpr uint8_t kScanF7 = 65;
constexpr uint8_t kScanF8 = 66;

constexpr uint8_t kTextColour = 255;
constexpr uint8_t kStripColour = 1;
constexpr uint8_t kTooltipColour = 2 + 5 * 36 + 5 * 6 + 2;  // a pale yellow of the cube
constexpr int32_t kBarHeight = 24;
constexpr int32_t kButtonWidth = 30;
constexpr int32_t kButtonGap = 2;
constexpr uint32_t kOrthoBackground = 0x202830;

// Orthographic views are drawn through a camera this far away with a matching narrow view,
// so that depth changes an element's size by less than a thousandth within a kilometre.
constexpr float kOrthoDistance = 1000000.0f;
// The drawn depth range around the centre's plane in metres: the front plane lies at
// kOrthoDistance - kOrthoDepth and the back plane at kOrthoDistance + kOrthoDepth.
constexpr float kOrthoDepth = 100000.0f;
constexpr float kStartHalfWidth = 20.0f;  // metres from the centre to the view's side edge
constexpr float kCameraStep = 0.5f;       // metres per A or Z press
constexpr float kCameraRise = 0.25f;      // metres per Up or Down press
constexpr int32_t kCameraTurn = 2 * 512;  // two degrees per Left or Right press

// Kinds 5 to 8 have no world placement here: they force the Sprites view, are never centred on and
// cannot change the view.
bool is2dKind(int32_t kind) { return kind >= 5 && kind <= 8; }
bool isSpriteLike(int32_t kind) {
  return kind == static_cast<int32_t>(ProjectKind::Sprite) ||
         kind == static_cast<int32_t>(ProjectKind::Counter);
}
bool isVisualKind(int32_t kind) {
  return kind == static_cast<int32_t>(ProjectKind::Visual) ||
         kind == static_cast<int32_t>(ProjectKind::XVisual);
}

// Record positions are in length units; the scene cameras and centre_ work in metres.
glm::vec3 metresOf(const Vec3i& v) {
  return glm::vec3(lengthToMetres(v.x), lengthToMetres(v.y), lengthToMetres(v.z));
}
glm::vec3 floatOf(const Vec3i& v) {
  return glm::vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z));
}

class VirtualEditor {
 public:
  // records_ points at the element table in engine memory, so every edit changes the live records
  // that the world step and the scene read. The count is clamped to kElementCount, and atEntry_
  // keeps each record exactly as found.
  VirtualEditor(Engine& engine, const std::function<void()>& worldStep)
      : engine_(engine), worldStep_(worldStep), records_(elementTable(engine.memory)) {
    ProjectState& project = engine.session->project;
    count_ = std::clamp(project.elementCount(), 0, kElementCount);
    for (int32_t i = 0; i < count_; ++i) {
      kinds_.push_back(lineKind(engine.strings, project.line(i)));
      names_.push_back(lineFieldText(engine.strings, project.line(i), line_field::kName));
      atEntry_.push_back(records_[i]);
    }
    // With no elements, current_ stays 0 and every path that reads current() first checks count_.
    current_ = count_ > 0 ? std::clamp(engine.editorElement, 0, count_ - 1) : 0;
    // Only view_ changes here; lastView_ stays Perspective, so stepping to a 3D element returns to
    // the perspective view.
    if (count_ > 0 && is2dKind(kinds_[static_cast<size_t>(current_)])) view_ = VirtualView::Sprites;
    centreOnCurrent();
  }

  void run() {
    UiInput input(engine_);
    UiEvent e;
    // Under automation, every event steps and draws once, and the loop ends when no event came and
    // uiKeepWaiting says not to wait, instead of running on the clock.
    const bool automated = engine_.automation.active();
    uint32_t deadline = engine_.clock.now();
    engine_.running = true;
    step();
    draw();
    for (;;) {
      if (!input.poll(e)) break;
      if (!handle(e)) break;
      if (automated) {
        step();
        draw();
        if (!e.any() && !uiKeepWaiting(engine_)) break;
        continue;
      }
      // The unsigned difference is cast to signed so that the comparison survives clock
      // wrap-around. For example, with a 20 ms period the deadline is reset to now only when now
      // is more than 80 ms past the advanced deadline.
      if (static_cast<int32_t>(engine_.clock.now() - deadline) >= 0) {
        deadline += engine_.run.framePeriod;
        // A machine too slow for the step rate does not pile up steps to catch up with.
        if (static_cast<int32_t>(engine_.clock.now() - deadline) >
            static_cast<int32_t>(engine_.run.framePeriod) * 4)
          deadline = engine_.clock.now();
        step();
        draw();
      } else if (!e.any()) {
        // Sleeping 1 ms when nothing is due keeps the loop from spinning.
        SDL_Delay(1);
      }
    }
    engine_.running = false;
    // Clears the sprite highlight so that the scene drawn after the editor no longer marks a
    // sprite.
    engine_.scene->layers2d.highlightSprite = -1;
  }

  const std::vector<ElementRecord>& atEntry() const { return atEntry_; }

 private:
  ElementRecord& current() { return records_[current_]; }
  int32_t currentKind() const { return count_ > 0 ? kinds_[static_cast<size_t>(current_)] : -1; }

  void step() {
    // worldStep_ may be empty; the records are then only changed by the editor.
    if (worldStep_) worldStep_();
  }

  // --- the camera of the perspective view ------------------------------------------------

  // The first camera element that is drawn, with its viewport; -1 for none.
  int32_t viewCamera(gfx::Viewport** viewport) {
    SceneState& scene = *engine_.scene;
    for (int32_t i = 0; i < count_; ++i) {
      if (kinds_[static_cast<size_t>(i)] != static_cast<int32_t>(ProjectKind::Camera) ||
          !isDrawn(records_[i]))
        continue;
      // The camera's slot comes from its current_frame; cameras without a slot or viewport in the
      // scene are passed over, so an enabled but not yet built camera is skipped.
      const int32_t s = slotNumber(engine_.memory, records_[i].current_frame);
      if (s < 0 || s >= scene.usedSlots || !scene.slots[static_cast<size_t>(s)].viewport) continue;
      if (viewport != nullptr) *viewport = scene.slots[static_cast<size_t>(s)].viewport.get();
      return i;
    }
    return -1;
  }

  // Length units one UiSurface pixel stands for at the current element's place.
  int64_t unitsPerPixel() {
    // Orthographic: the UiSurface width spans 2 * halfWidth_ metres. At the starting 20 m half
    // width, 40 m spread over kUiWidth pixels.
    if (view_ != VirtualView::Perspective)
      return static_cast<int64_t>(halfWidth_ * 2.0f / kUiWidth * kUnitsPerMetre);
    gfx::Viewport* viewport = nullptr;
    // Without a usable viewing camera, a pixel moves one centimetre.
    if (viewCamera(&viewport) < 0 || viewport->camera() == nullptr) return kUnitsPerMetre / 100;
    const float distance = glm::length(metresOf(current().position) - viewport->camera()->position(nullptr));
    // halfExtent().x / front() times the distance gives the view's half width in metres at the
    // element, clamped to at least 1 m so close elements still move. Dividing by half the viewport
    // width gives metres per back-surface pixel, and the backWidth / kUiWidth factor converts that
    // to UiSurface pixels.
    const float metresPerPixel = std::max(distance, 1.0f) * viewport->halfExtent().x / viewport->front() /
                                 (static_cast<float>(viewport->width()) / 2.0f) *
                                 static_cast<float>(engine_.platform->presenter.backWidth()) / kUiWidth;
    // At least one unit, so that a drag always moves the element.
    return std::max<int64_t>(1, static_cast<int64_t>(metresPerPixel * kUnitsPerMetre));
  }

  void centreOnCurrent() {
    if (count_ > 0 && !is2dKind(currentKind())) centre_ = metresOf(current().position);
  }

  // --- input -----------------------------------------------------------------------------

  void push(int32_t element) {
    // The record is copied as it is before the change; indices outside the elements are ignored.
    if (element >= 0 && element < count_) undo_.push(element, records_[element]);
  }

  void select(int32_t element) {
    current_ = element;
    const bool flat = is2dKind(currentKind());
    // Entering a flat element remembers the 3D view in lastView_; leaving one restores it.
    if (flat && view_ != VirtualView::Sprites) {
      lastView_ = view_;
      view_ = VirtualView::Sprites;
    } else if (!flat && view_ == VirtualView::Sprites) {
      view_ = lastView_;
    }
    centreOnCurrent();
  }

  void setView(VirtualView view) {
    if (is2dKind(currentKind())) return;  // sprites and counters are placed on the screen only
    view_ = view;
    // lastView_ follows so that a later return from a flat element comes back to this view.
    lastView_ = view;
    centreOnCurrent();
  }

  void press(MenuButton b) {
    // With no elements, only the bar, minimise and exit buttons do anything, because the rest read
    // current().
    if (count_ == 0 && b != MenuButton::MoveBar && b != MenuButton::Minimise && b != MenuButton::Exit) return;
    switch (b) {
      case MenuButton::Previous:
      case MenuButton::Next:
        // Holding Shift passes over elements that are not on.
        select(steppedElement({records_, static_cast<size_t>(count_)}, current_,
                              b == MenuButton::Previous ? -1 : 1, shiftHeld_));
        break;
      case MenuButton::Perspective:
        setView(VirtualView::Perspective);
        break;
      case MenuButton::Top:
        setView(VirtualView::Top);
        break;
      case MenuButton::Back:
        setView(VirtualView::Back);
        break;
      case MenuButton::Right:
        setView(VirtualView::Right);
        break;
      case MenuButton::ResetX:
      case MenuButton::ResetY:
      case MenuButton::ResetZ:
        push(current_);
        // The component is the button's offset from ResetX: ResetY gives 1, the y position.
        resetPosition(current(), static_cast<int32_t>(b) - static_cast<int32_t>(MenuButton::ResetX));
        break;
      case MenuButton::ResetRotationX:
      case MenuButton::ResetRotationY:
      case MenuButton::ResetRotationZ:
        push(current_);
        resetRotation(current(), static_cast<int32_t>(b) - static_cast<int32_t>(MenuButton::ResetRotationX));
        break;
      case MenuButton::RestoreScale:
        push(current_);
        restoreScaling(current());
        break;
      // The undone element may not be the current one (for example a camera moved with the keys),
      // so it is selected to show the change.
      case MenuButton::Undo: {
        int32_t element = 0;
        EditableFields before;
        if (undo_.pop(element, before)) {
          restoreEditableFields(records_[element], before);
          if (element != current_) select(element);
        }
        break;
      }
      case MenuButton::MoveBar:
        barAtBottom_ = !barAtBottom_;
        break;
      case MenuButton::Minimise:
        minimiseWindowAndWait(engine_);
        break;
      case MenuButton::Exit:
        leaving_ = true;
        break;
    }
  }

  void key(const UiEvent& e) {
    switch (e.scanCode) {
      case kScanEsc:
        leaving_ = true;
        return;
      case kScanPageUp:
        press(MenuButton::Previous);
        return;
      case kScanPageDown:
        press(MenuButton::Next);
        return;
      case kScanF5:
        press(MenuButton::Perspective);
        return;
      case kScanF6:
        press(MenuButton::Top);
        return;
      case kScanF7:
        press(MenuButton::Back);
        return;
      case kScanF8:
        press(MenuButton::Right);
        return;
      case kScanS:
        press(MenuButton::RestoreScale);
        return;
      case kScanU:
        press(MenuButton::Undo);
        return;
      case kScanV:
        velocityMode_ = !velocityMode_;
        return;
      case kScanC:
        clipped_ = !clipped_;
        return;
      case kScanH:
        highlight_ = !highlight_;
        return;
      default:
        break;
    }
    // Esc and the keys above work in every view; zoom, pan and camera keys need a 3D view and at
    // least one element.
    if (view_ == VirtualView::Sprites || count_ == 0) return;
    const bool zoomIn = e.scanCode == kScanA, zoomOut = e.scanCode == kScanZ;
    if (view_ != VirtualView::Perspective) {
      // A shrinks the half width to 80 % down to 5 cm, and Z grows it by 25 % up to 100 km. Arrow
      // keys pan by a tenth of the half width: 2 m at the starting 20 m.
      if (zoomIn) halfWidth_ = std::max(0.05f, halfWidth_ * 0.8f);
      if (zoomOut) halfWidth_ = std::min(100000.0f, halfWidth_ * 1.25f);
      const ViewAxes axes = viewAxes(view_);
      const float pan = halfWidth_ * 0.1f;
      if (e.scanCode == kScanLeft) centre_ -= floatOf(axes.right) * pan;
      if (e.scanCode == kScanRight) centre_ += floatOf(axes.right) * pan;
      if (e.scanCode == kScanUp) centre_ += floatOf(axes.up) * pan;
      if (e.scanCode == kScanDown) centre_ -= floatOf(axes.up) * pan;
      return;
    }
    // In the perspective view the keys move the viewing camera element itself, so these changes
    // are undoable and are written back like any other edit.
    gfx::Viewport* viewport = nullptr;
    const int32_t camera = viewCamera(&viewport);
    if (camera < 0 || viewport->camera() == nullptr) return;
    ElementRecord& r = records_[camera];
    const bool turn = e.scanCode == kScanLeft || e.scanCode == kScanRight;
    const bool rise = e.scanCode == kScanUp || e.scanCode == kScanDown;
    // Other keys return before the push, so they leave no empty undo entries.
    if (!zoomIn && !zoomOut && !turn && !rise) return;
    push(camera);
    if (zoomIn || zoomOut) {
      // The forward direction is the camera's world matrix third column; A steps 0.5 m along it
      // and Z steps back, converted to length units.
      glm::vec3 forward = glm::normalize(glm::vec3(viewport->camera()->worldMatrix()[2]));
      glm::vec3 d = forward * (zoomIn ? kCameraStep : -kCameraStep) * static_cast<float>(kUnitsPerMetre);
      r.position.x += static_cast<int32_t>(d.x);
      r.position.y += static_cast<int32_t>(d.y);
      r.position.z += static_cast<int32_t>(d.z);
    }
    if (turn)
      r.rotation.y = normalizeAngle(r.rotation.y + (e.scanCode == kScanLeft ? -kCameraTurn : kCameraTurn));
    if (rise)
      r.position.y +=
          static_cast<int32_t>((e.scanCode == kScanUp ? kCameraRise : -kCameraRise) * kUnitsPerMetre);
  }

  // The axes a drag moves along: in the 3D view the ground axes that face the viewing camera.
  ViewAxes dragAxes() {
    gfx::Viewport* viewport = nullptr;
    // Orthographic views, and the perspective view without a usable camera, use the fixed axes of
    // the view.
    if (view_ != VirtualView::Perspective || viewCamera(&viewport) < 0 || viewport->camera() == nullptr)
      return viewAxes(view_);
    const glm::vec3 forward = glm::vec3(viewport->camera()->worldMatrix()[2]);
    return groundAxesFacing(forward.x, forward.z);
  }

  // The operation a drag starting now performs, from the button and the modifiers.
  DragIntent intentFor(bool right, bool shift, bool ctrl) {
    const int32_t kind = currentKind();
    if (view_ == VirtualView::Sprites)
      return !right && ctrl && isSpriteLike(kind) ? DragIntent::Move : DragIntent::None;
    if (right) return shift && isVisualKind(kind) ? DragIntent::Scale : DragIntent::Rotate;
    if (velocityMode_) return DragIntent::Velocity;
    // A camera moves only with Ctrl held; a plain left drag on it does nothing.
    if (kind == static_cast<int32_t>(ProjectKind::Camera) && !ctrl) return DragIntent::None;
    return DragIntent::Move;
  }

  void drag(int32_t x, int32_t y) {
    const int32_t dx = x - lastX_, dy = y - lastY_;
    lastX_ = x;
    lastY_ = y;
    if (intent_ == DragIntent::None || (dx == 0 && dy == 0) || count_ == 0) return;
    // Only the first non-zero movement pushes, so a whole drag is undone in one step and a click
    // without movement leaves no entry.
    if (!dragPushed_) {
      push(current_);
      dragPushed_ = true;
    }
    ElementRecord& r = current();
    switch (intent_) {
      case DragIntent::Move:
        if (view_ == VirtualView::Sprites) {
          const FramePresenter& presenter = engine_.platform->presenter;
          // Sprite moves are absolute from the drag start, scaled from UiSurface to back-surface
          // pixels. For example, 10 UI pixels on a back surface twice kUiWidth wide give 20
          // pixels.
          const int32_t px = (x - startX_) * presenter.backWidth() / kUiWidth;
          const int32_t py = (y - startY_) * presenter.backHeight() / kUiHeight;
          r.position.x = dragStart_.position.x + px;
          r.position.y = dragStart_.position.y + py;
        } else {
          moveByDrag(r, dragAxes(), dx, dy, unitsPerPixel());
        }
        break;
      case DragIntent::Rotate:
        rotateByDrag(r, view_, dx, dy);
        break;
      case DragIntent::Scale:
        scaleByDrag(r, dy);
        break;
      case DragIntent::Velocity:
        // Velocity takes the whole drag since the press, not the last step's delta.
        velocityFromDrag(r, dragAxes(), x - startX_, y - startY_);
        break;
      case DragIntent::None:
        break;
    }
  }

  // False when the screen ends.
  bool handle(const UiEvent& e) {
    // Shift and the mouse position are taken from every event, so the hint, tooltip and
    // Previous/Next filter follow them.
    shiftHeld_ = e.shift;
    mouseX_ = e.x;
    mouseY_ = e.y;
    const uint32_t buttons = engine_.platform->mouse.buttons;
    const bool leftDown = (buttons & kMouseLeft) != 0, rightDown = (buttons & kMouseRight) != 0;
    if (e.key) key(e);
    if (e.leftClick || e.rightClick) {
      const int32_t hit = buttonAt(e.x, e.y);
      if (hit >= 0 && e.leftClick) {
        press(static_cast<MenuButton>(hit));
      } else if (e.leftClick && titleRect().contains(e.x, e.y) && view_ == VirtualView::Sprites) {
        clipped_ = !clipped_;
      } else if (hit < 0 && !barRect().contains(e.x, e.y)) {
        dragging_ = true;
        dragRight_ = e.rightClick;
        dragPushed_ = false;
        startX_ = lastX_ = e.x;
        startY_ = lastY_ = e.y;
        intent_ = count_ > 0 ? intentFor(dragRight_, e.shift, e.ctrl) : DragIntent::None;
        // dragStart_ is the base for absolute sprite moves.
        if (count_ > 0) dragStart_ = current();
      }
    } else if (dragging_) {
      drag(e.x, e.y);
    }
    // The drag ends once its own button is no longer held; this check runs after the event's
    // movement has been applied.
    if (dragging_ && !(dragRight_ ? rightDown : leftDown)) dragging_ = false;
    return !leaving_;
  }

  // --- the menu bar ----------------------------------------------------------------------

  UiRect barRect() const {
    const int32_t top = barAtBottom_ ? kUiHeight - kBarHeight : 0;
    // Rectangles are inclusive; the bar is kBarHeight rows at the top or bottom of the UiSurface.
    return {0, top, kUiWidth - 1, top + kBarHeight - 1};
  }
  UiRect buttonRectOf(int32_t i) const {
    const UiRect bar = barRect();
    // Buttons sit 32 pixels apart from x = 4 and are inset two rows from the bar's edges. For
    // example, button 2 spans x 68 to 97.
    const int32_t x = 4 + i * (kButtonWidth + kButtonGap);
    return {x, bar.y1 + 2, x + kButtonWidth - 1, bar.y2 - 2};
  }
  int32_t buttonAt(int32_t x, int32_t y) const {
    for (int32_t i = 0; i < kMenuButtonCount; ++i)
      if (buttonRectOf(i).contains(x, y)) return i;
    return -1;
  }
  int32_t fontHeight() const { return std::max(uiFontHeight(engine_), 8); }
  // The line with the view mode and the element's name, beside the bar.
  UiRect titleRect() const {
    const int32_t h = fontHeight() + 3;
    // The title line sits below a top bar, or at the very top when the bar is at the bottom.
    const int32_t top = barAtBottom_ ? 0 : kBarHeight;
    return {0, top, kUiWidth - 1, top + h - 1};
  }

  // --- drawing ---------------------------------------------------------------------------

  void strip(std::vector<UiRect>& opaque, const UiRect& r, uint8_t colour) {
    // Each strip is recorded as opaque; compose copies only these rectangles over the 3D picture.
    uiFillRect(engine_, r.x1, r.y1, r.x2, r.y2, colour);
    opaque.push_back(r);
  }

  void drawOverlay(std::vector<UiRect>& opaque) {
    const UiRect bar = barRect();
    strip(opaque, bar, skinColour(engine_, SkinColour::PanelFill));
    for (int32_t i = 0; i < kMenuButtonCount; ++i) {
      const UiRect b = buttonRectOf(i);
      drawButtonFrame(engine_, b.x1, b.y1, b.x2, b.y2, ButtonStyle::Normal);
      uiDrawCentred(engine_, (b.x1 + b.x2) / 2, (b.y1 + b.y2) / 2, menuCaption(static_cast<MenuButton>(i)),
                    skinColour(engine_, SkinColour::ButtonText));
    }
    const int32_t fh = fontHeight();
    const UiRect title = titleRect();
    strip(opaque, title, kStripColour);
    std::string heading(viewModeName(view_));
    if (count_ > 0) heading += "   " + elementTitle(names_[static_cast<size_t>(current_)], current());
    uiDrawText(engine_, 4, title.y1 + 1, heading, kTextColour);

    // The status lines and the hint, on the side away from the bar.
    std::vector<std::string> lines = statusLines();
    HintSituation s;
    s.view = view_;
    s.kind = currentKind();
    s.velocityMode = velocityMode_;
    s.shift = shiftHeld_;
    s.clipped = clipped_;
    lines.emplace_back(hintFor(s));
    const int32_t lineHeight = fh + 2;
    const int32_t block = static_cast<int32_t>(lines.size()) * lineHeight + 2;
    // The status block ends at the bottom edge, or just above the bar when the bar is at the
    // bottom.
    const int32_t top = barAtBottom_ ? kUiHeight - kBarHeight - block : kUiHeight - block;
    strip(opaque, {0, top, kUiWidth - 1, top + block - 1}, kStripColour);
    for (size_t i = 0; i < lines.size(); ++i)
      uiDrawText(engine_, 4, top + 1 + static_cast<int32_t>(i) * lineHeight, lines[i], kTextColour);

    // The tooltip of the button under the mouse, beside the bar.
    const int32_t hover = buttonAt(mouseX_, mouseY_);
    if (hover >= 0) {
      const std::string_view tip = menuTooltip(static_cast<MenuButton>(hover));
      const int32_t w = uiTextWidth(engine_, tip) + 6;
      const UiRect b = buttonRectOf(hover);
      // Clamped so that the tooltip of a right-hand button stays within the width.
      const int32_t x = std::clamp(b.x1, 0, kUiWidth - w);
      const int32_t y = barAtBottom_ ? bar.y1 - lineHeight - 2 : title.y2 + 2;
      strip(opaque, {x, y, x + w - 1, y + lineHeight}, kTooltipColour);
      uiDrawText(engine_, x + 3, y + 1, tip, 0);
    }
  }

  std::vector<std::string> statusLines() {
    std::vector<std::string> lines;
    if (count_ == 0) return lines;
    StringState& st = engine_.strings;
    const int32_t kind = currentKind();
    const ElementRecord& r = current();
    // Sprites and counters show a sprite position; the other flat kinds show a flat position; 3D
    // kinds show position and rotation, plus velocity in velocity mode.
    if (isSpriteLike(kind)) {
      lines.push_back(spritePositionText(st, kind, r));
    } else if (is2dKind(kind)) {
      lines.push_back(flatPositionText(kind, r));
    } else {
      std::string line = positionRotationText(st, kind, r);
      if (velocityMode_) line += velocityText(st, kind, r);
      gfx::Viewport* viewport = nullptr;
      // The distance is left out when the current element is the viewing camera itself.
      if (view_ == VirtualView::Perspective && viewCamera(&viewport) >= 0 &&
          viewCamera(nullptr) != current_ && viewport->camera() != nullptr) {
        const float metres = glm::length(metresOf(r.position) - viewport->camera()->position(nullptr));
        line += distanceText(st, static_cast<int64_t>(metres * kUnitsPerMetre));
      }
      lines.push_back(line);
      // Only visual kinds get the scale line, matching the kinds that the Shift drag scales.
      if (isVisualKind(kind)) lines.push_back(scaleText(st, kind, r));
    }
    return lines;
  }

  void drawOrthographic(gfx::Renderer& renderer, int32_t width, int32_t height) {
    const ViewAxes axes = viewAxes(view_);
    const glm::vec3 towards = floatOf(axes.towardsViewer), up = floatOf(axes.up);
    // The camera sits kOrthoDistance metres out along the view's towards-viewer axis and looks
    // back at centre_, with the view's up axis.
    orthoCamera_.setPosition(nullptr, centre_ + towards * kOrthoDistance);
    orthoCamera_.setOrientation(nullptr, -towards, up);
    gfx::Viewport viewport(0, 0, width, height);
    viewport.setCamera(&orthoCamera_);
    viewport.setBack(kOrthoDistance + kOrthoDepth);
    viewport.setFront(kOrthoDistance - kOrthoDepth);
    // The half width at the front plane that gives halfWidth_ at the centre's plane.
    const float along = static_cast<float>(std::max(width, height)) / static_cast<float>(width);
    // The field is set at the front plane and scaled by front / kOrthoDistance, so that it spans
    // halfWidth_ at the centre's plane; along is 1 for a wide surface and height / width for a
    // tall one.
    viewport.setField((kOrthoDistance - kOrthoDepth) * halfWidth_ * along / kOrthoDistance);
    SceneState& scene = *engine_.scene;
    renderer.fill(viewport, height,
                  glm::vec3(((kOrthoBackground >> 16) & 255) / 255.0f,
                            ((kOrthoBackground >> 8) & 255) / 255.0f, (kOrthoBackground & 255) / 255.0f));
    // Fog goes by the distance from the camera, which here is far away: it would hide all.
    gfx::Fog fog = scene.worldRoot->fog();
    gfx::Fog sortedFog = scene.sortedRoot->fog();
    // The fog is saved, turned off for the render and restored afterwards, so the scene's own
    // views keep it.
    scene.worldRoot->fog().enabled = false;
    scene.sortedRoot->fog().enabled = false;
    faceCamera(scene, viewport);
    renderer.render(viewport, *scene.worldRoot, height);
    if (!scene.sortedRoot->children().empty()) renderer.render(viewport, *scene.sortedRoot, height);
    scene.worldRoot->fog() = fog;
    scene.sortedRoot->fog() = sortedFog;
  }

  // The 3D view, then the overlay laid over it from the UiSurface, then the pointer.
  void draw() {
    FramePresenter& presenter = engine_.platform->presenter;
    SceneState& scene = *engine_.scene;
    std::string error;
    const bool device =
        presenter.window() != nullptr && presenter.openDevice(error) && presenter.renderer() != nullptr;
    // Before the scene is built or without a device, the scene is still updated from the records,
    // so nothing lags when drawing starts.
    if (!device || !scene.built) {
      // Without a device the records still drive the scene, and the overlay alone is shown.
      updateScene(scene, engine_.memory, count_);
      uiClear(engine_);
      std::vector<UiRect> opaque;
      drawOverlay(opaque);
      uiPresent(engine_);
      return;
    }
    gfx::BackSurface& surface = presenter.backSurface();
    surface.bind();
    // Perspective and Sprites draw through the scene's own cameras and 2D layers; Top, Back and
    // Right draw through orthoCamera_.
    const bool flat = view_ == VirtualView::Perspective || view_ == VirtualView::Sprites;
    scene.layers2d.highlightSprite = view_ == VirtualView::Sprites && highlight_ ? current_ : -1;
    // Unclipped, every sprite shows whole: its clip words open to the surface while it draws.
    std::vector<std::pair<int32_t, RecordClip>> saved;
    // Only Sprite-kind elements are opened, not counters. Their clip words are restored after
    // drawing, so the world step and the write-back never see the opened values.
    if (view_ == VirtualView::Sprites && !clipped_) {
      for (int32_t i = 0; i < count_; ++i) {
        if (kinds_[static_cast<size_t>(i)] != static_cast<int32_t>(ProjectKind::Sprite)) continue;
        saved.emplace_back(i, records_[i].clip);
        records_[i].clip.x1 = records_[i].clip.y1 = 0;
        records_[i].clip.x2 = surface.width() - 1;
        records_[i].clip.y2 = surface.height() - 1;
      }
    }
    // The cameras clear only their depth, and the pointer and the overlay of the last frame
    // must not stay behind where nothing covers them.
    presenter.renderer()->fill(gfx::Viewport(0, 0, surface.width(), surface.height()), surface.height(),
                               glm::vec3(0.0f));
    if (flat) drawLayersBeforeScene(engine_);
    updateScene(scene, engine_.memory, count_);
    if (flat)
      drawScene(scene, *presenter.renderer(), engine_.memory, count_, surface.height());
    else
      drawOrthographic(*presenter.renderer(), surface.width(), surface.height());
    if (flat) drawLayersAfterScene(engine_);
    for (const auto& [i, clip] : saved) records_[i].clip = clip;

    uiClear(engine_);
    std::vector<UiRect> opaque;
    drawOverlay(opaque);
    compose(surface, opaque);
    if (!presenter.presentBackSurface(error)) engine_.log.warn(error);
  }

  void compose(gfx::BackSurface& surface, const std::vector<UiRect>& opaque) {
    std::vector<uint8_t> rgba = surface.readPixels();
    const int32_t w = surface.width(), h = surface.height();
    // If the read-back is short, the overlay and pointer are not drawn this frame.
    if (rgba.size() < static_cast<size_t>(w) * h * 4) return;
    canvas_ = makeCanvas(w, h, surface.bits());
    canvasFromRgba(canvas_, rgba.data());
    const uint8_t* ui = uiPixels(engine_);
    const int32_t bpp = canvas_.bytesPerPixel();
    auto put = [&](int32_t x, int32_t y, uint8_t index) {
      const UiRgb c = uiPaletteColour(index);
      const uint32_t p =
          canvasPixel(static_cast<uint32_t>(c.r) << 16 | static_cast<uint32_t>(c.g) << 8 | c.b, canvas_.bits);
      std::memcpy(canvas_.row(y) + static_cast<size_t>(x) * bpp, &p, static_cast<size_t>(bpp));
    };
    for (const UiRect& r : opaque) {
      // UiSurface rectangles map to back-surface pixels with the far edge inclusive. For example,
      // on a surface twice kUiWidth wide, UI x 0 to 9 maps to x 0 to 19, since (10 * w - 1) /
      // kUiWidth is 19.
      const int32_t x1 = std::max(0, r.x1 * w / kUiWidth),
                    x2 = std::min(w - 1, ((r.x2 + 1) * w - 1) / kUiWidth);
      const int32_t y1 = std::max(0, r.y1 * h / kUiHeight),
                    y2 = std::min(h - 1, ((r.y2 + 1) * h - 1) / kUiHeight);
      for (int32_t y = y1; y <= y2; ++y)
        for (int32_t x = x1; x <= x2; ++x)
          put(x, y,
              ui[static_cast<size_t>(y * kUiHeight / h) * kUiWidth + static_cast<size_t>(x * kUiWidth / w)]);
    }
    // The pointer: a small cross at the mouse, in back-surface pixels.
    const int32_t mx = engine_.platform->mouse.x, my = engine_.platform->mouse.y;
    // A 13-pixel cross in palette colour 255, each arm clipped to the surface; the mouse
    // coordinates are already in back-surface pixels.
    for (int32_t d = -6; d <= 6; ++d) {
      if (mx + d >= 0 && mx + d < w && my >= 0 && my < h) put(mx + d, my, 255);
      if (my + d >= 0 && my + d < h && mx >= 0 && mx < w) put(mx, my + d, 255);
    }
    canvasToRgba(canvas_, rgbaOut_);
    surface.upload(rgbaOut_.data(), w, h);
  }

  Engine& engine_;
  // A reference: the function passed to the constructor must outlive the editor, as it does in
  // virtualEditorScreen.
  const std::function<void()>& worldStep_;
  // The live element table in engine memory, edited in place.
  ElementRecord* records_;
  int32_t count_ = 0;
  std::vector<int32_t> kinds_;
  std::vector<std::string> names_;
  // Records as found at construction, never changed; they tell writeBackProject which fields the
  // editor changed.
  std::vector<ElementRecord> atEntry_;
  int32_t current_ = 0;
  VirtualView view_ = VirtualView::Perspective;
  // The 3D view to return to when leaving a flat element.
  VirtualView lastView_ = VirtualView::Perspective;
  bool clipped_ = true;
  bool highlight_ = false;
  bool velocityMode_ = false;
  bool barAtBottom_ = false;
  bool leaving_ = false;
  bool shiftHeld_ = false;
  int32_t mouseX_ = -1;
  // The UiSurface mouse position of the last event, used for the tooltip.
  int32_t mouseY_ = -1;
  // The drag in progress.
  bool dragging_ = false;
  bool dragRight_ = false;
  bool dragPushed_ = false;
  DragIntent intent_ = DragIntent::None;
  int32_t startX_ = 0, startY_ = 0, lastX_ = 0, lastY_ = 0;
  // The current record as it was when the drag began.
  ElementRecord dragStart_{};
  UndoStack undo_;
  // The orthographic views.
  glm::vec3 centre_{0.0f};
  float halfWidth_ = kStartHalfWidth;
  gfx::Frame orthoCamera_;
  // Reused across frames by compose.
  PixelCanvas canvas_;
  std::vector<uint8_t> rgbaOut_;
};

}  // namespace

std::vector<ElementRecord> virtualEditorScreen(Engine& engine, const std::function<void()>& worldStep) {
  VirtualEditor editor(engine, worldStep);
  editor.run();
  // The caller passes these copies to writeBackProject after the screen ends; the edited values
  // themselves stay in engine memory.
  return editor.atEntry();
}

void writeBackProject(Engine& engine, std::span<const ElementRecord> atEntry) {
  ProjectState& project = engine.session->project;
  const ElementRecord* records = elementTable(engine.memory);
  // Only elements that exist in the project, the table and the entry copies are written.
  const int32_t count =
      std::min({project.elementCount(), kElementCount, static_cast<int32_t>(atEntry.size())});
  for (int32_t i = 0; i < count; ++i) {
    EngineString& line = project.line(i);
    // The kind is read from the line itself. A failure is logged for that element only; its other
    // fields and all later elements are still written.
    if (!writeBackElement(engine.strings, line, lineKind(engine.strings, line), records[i],
                          atEntry[static_cast<size_t>(i)]))
      engine.log.warn("Element " + std::to_string(i) + ": a changed value did not fit into its line");
  }
}

}  // namespace quarn
