/*
 * Finds what lies under a surface point: cameras are tried in element order, and only the first
 * drawn camera whose viewport contains the point is picked through, against the world root. The
 * frame hit is matched first to the element whose current slot draws it, then to a live loose
 * frame. pickHandle turns the result into one handle and records the hit point for loose-frame
 * use.
 */
#include "scene/scene_pick.h"

#include "platform/gfx/pick.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

struct Found {
  // element is -1 and loose is 0 when nothing was matched.
  int32_t element = -1;
  int32_t loose = 0;
  bool hit = false;
  glm::vec3 point{0.0f};
};

Found pickAt(const SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
             int32_t y) {
  Found found;
  if (!scene.built) return found;
  const ElementRecord* table = elementTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    if (!isDrawn(table[i])) continue;
    int32_t s = slotNumber(memory, table[i].current_frame);
    if (s < 0 || s >= scene.usedSlots) continue;
    const gfx::Viewport* viewport = scene.slots[static_cast<size_t>(s)].viewport.get();
    if (viewport == nullptr) continue;
    // Viewports are half-open: a viewport at x 0, 640 wide holds x 0 to 639.
    if (x < viewport->x() || y < viewport->y() || x >= viewport->x() + viewport->width() ||
        y >= viewport->y() + viewport->height())
      continue;
    gfx::PickHit hit = gfx::pick(*viewport, *scene.worldRoot, x, y);
    // The first viewport containing the point decides; a miss there is not retried in later
    // overlapping viewports.
    if (hit.frame == nullptr) return found;
    found.hit = true;
    found.point = hit.point;
    for (int32_t e = 0; e < elementCount && e < kElementCount; ++e) {
      int32_t shown = slotNumber(memory, table[e].current_frame);
      if (shown >= 0 && shown < scene.usedSlots &&
          scene.slots[static_cast<size_t>(shown)].frame == hit.frame) {
        found.element = e;
        return found;
      }
    }
    for (const LooseFrame& entry : scene.looseFrames.entries)
      if (entry.alive && entry.frame == hit.frame) {
        found.loose = looseFrameHandleOf(scene, entry);
        return found;
      }
    // A hit on a frame that belongs to neither an element nor a loose frame is reported as a hit
    // with no owner.
    return found;
  }
  return found;
}

}  // namespace

int32_t pickElement(const SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
                    int32_t y) {
  return pickAt(scene, memory, elementCount, x, y).element;
}

int32_t pickHandle(SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
                   int32_t y) {
  Found found = pickAt(scene, memory, elementCount, x, y);
  // An element match takes precedence over a loose frame.
  int32_t handle = found.element >= 0 ? elementHandle(memory, found.element) : found.loose;
  // The pick point is kept only when the hit maps to a handle; otherwise the earlier point stays.
  if (handle != 0) scene.looseFrames.pickPoint = found.point;
  return handle;
}

}  // namespace quarn
