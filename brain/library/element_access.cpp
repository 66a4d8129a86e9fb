/*
 * Helpers shared by the element handlers: clamped indexes of the last and the running element, the
 * distance between two records, and switching an element on. Switching on reaches the sound system
 * only through the world's hook.
 */
#include "brain/library/element_access.h"

#include <algorithm>
#include <limits>

#include "brain/backends/brain_runtime.h"
#include "platform/run_control.h"
#include "world/units.h"

namespace quarn::handlers {

int32_t lastElementIndex(Engine* engine) {
  return std::clamp(world(engine).lastElement, 0, kElementCount - 1);
}

int32_t currentElementIndex(Engine* engine) {
  // The running element is held as a handle and turned back into an index here.
  return engine->brain == nullptr ? -1 : indexOf(engine, engine->brain->currentElement);
}

int32_t distanceBetween(const ElementRecord& a, const ElementRecord& b, bool withY) {
  // Differences are taken in 64 bits and wrapped to 32, then shifted to millimetres before
  // squaring: dx = 512 * 3000 gives x = 3000, a root of 3000 and an answer of 1536000.
  double x = wrap32(static_cast<int64_t>(b.position.x) - a.position.x) >> 9;
  double y = withY ? wrap32(static_cast<int64_t>(b.position.y) - a.position.y) >> 9 : 0;
  double z = wrap32(static_cast<int64_t>(b.position.z) - a.position.z) >> 9;
  int64_t mm = nearestRoot(x * x + y * y + z * z);
  return static_cast<int32_t>(std::min<int64_t>(mm << 9, std::numeric_limits<int32_t>::max()));
}

void switchOn(Engine* engine, int32_t index) {
  ElementRecord& r = elementTable(engine->memory)[index];
  r.flags |= kFlagOn;
  // This is the base that animation_frame measures from, so right after `on` it answers 1.
  r.current_frame = r.first_frame;
  // Without a sound hook the element is still switched on; only the missing sound is noted.
  if (world(engine).sounds.start)
    world(engine).sounds.start(index);
  else
    noteMissing(*engine, "Element sounds");
}

}  // namespace quarn::handlers
