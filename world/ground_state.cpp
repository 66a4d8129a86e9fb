/*
 * Looks up ground maps by element number. The current ground and volume are the maps of the stored
 * element numbers, null when unset or unmapped.
 */
#include "world/ground_state.h"

namespace quarn {

const GroundMap* groundMapOf(const GroundState& ground, int32_t element) {
  auto it = ground.maps.find(element);
  return it == ground.maps.end() ? nullptr : it->second.get();
}

const GroundMap* currentGround(const GroundState& ground) {
  return groundMapOf(ground, ground.groundElement);
}
const GroundMap* currentVolume(const GroundState& ground) {
  return groundMapOf(ground, ground.volumeElement);
}

void resetGround(GroundState& ground) { ground = GroundState{}; }

}  // namespace quarn
