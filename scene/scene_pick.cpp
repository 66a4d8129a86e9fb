#include "scene/scene_pick.h"

#include "platform/gfx/pick.h"
#include "world/element_handle.h"

namespace quarn {

int32_t pickElement(const SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
                    int32_t y) {
  if (!scene.built) return -1;
  const ElementRecord* table = elementTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    if (!isDrawn(table[i])) continue;
    int32_t s = slotNumber(memory, table[i].current_frame);
    if (s < 0 || s >= scene.usedSlots) continue;
    const gfx::Viewport* viewport = scene.slots[static_cast<size_t>(s)].viewport.get();
    if (viewport == nullptr) continue;
    if (x < viewport->x() || y < viewport->y() || x >= viewport->x() + viewport->width() ||
        y >= viewport->y() + viewport->height())
      continue;
    gfx::PickHit hit = gfx::pick(*viewport, *scene.worldRoot, x, y);
    if (hit.frame == nullptr) return -1;
    for (int32_t e = 0; e < elementCount && e < kElementCount; ++e) {
      int32_t shown = slotNumber(memory, table[e].current_frame);
      if (shown >= 0 && shown < scene.usedSlots && scene.slots[static_cast<size_t>(shown)].frame == hit.frame)
        return e;
    }
    return -1;
  }
  return -1;
}

}  // namespace quarn
