#pragma once
// What the ground and volume queries of a run work on: the ground map of every BOUNDARY element,
// the boundary used for ground queries, the current volume, and the triangle the last ground
// query chose (for the slope instructions).

#include <cstdint>
#include <map>
#include <memory>

#include "world/ground_map.h"
#include "world/ground_shape.h"

namespace quarn {

struct GroundState {
  std::map<int32_t, std::shared_ptr<const GroundMap>> maps;  // by element number
  int32_t groundElement = -1;  // the boundary answering ground queries; -1 for none
  int32_t volumeElement = -1;  // the current volume; -1 for none
  int32_t lastTriangle = -1;   // in the ground element's map; -1 for none
  // The 3D shape marked for ground use, answering ground queries when no boundary is set; null
  // while the project has none.
  std::shared_ptr<const GroundShape> shape;
};

// The map of an element, or nullptr when it has none.
const GroundMap* groundMapOf(const GroundState& ground, int32_t element);
// The map of the boundary that answers ground queries, and of the current volume.
const GroundMap* currentGround(const GroundState& ground);
const GroundMap* currentVolume(const GroundState& ground);

// A run starts: no maps, no ground, no volume.
void resetGround(GroundState& ground);

}  // namespace quarn
