/*
 * Resets the per-project world state when a project starts, and snapshots each element's current
 * box as its unscaled box.
 */
#include "world/world_state.h"

#include <algorithm>

namespace quarn {

void startWorld(WorldState& world, int32_t lastElement) {
  // An out-of-range value is limited to the element table, so -5 becomes 0.
  world.lastElement = std::clamp(lastElement, 0, kElementCount - 1);
  world.tick = TickState{};
  world.motionStackTop = 0;
  world.listener = 0;
  world.unscaledBoxes = {};
  clearSplines(world.splines);
}

void keepUnscaledBoxes(WorldState& world, const ElementRecord* table) {
  for (int32_t i = 0; i < kElementCount; ++i) world.unscaledBoxes[static_cast<size_t>(i)] = table[i].box;
}

}  // namespace quarn
