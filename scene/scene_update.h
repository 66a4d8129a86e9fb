#pragma once
// The per-frame copy of the element table into the scene: every element that is on and
// visible shows its current slot's frame at its position, turned by its rotation and sized
// by its scale; every other 3D frame is hidden from drawing and picking.

#include <cstdint>

#include "core/engine_memory.h"
#include "scene/scene_state.h"
#include "world/element_record.h"

namespace quarn {

void updateScene(SceneState& scene, const EngineMemory& memory, int32_t elementCount);

// The orientation of an element of natural scale, as the fixed-point path computes it: the
// forward (z) and up (y) vectors of length 65536 turned first by the inner rotation when the
// element is joined, then by its rotation, each angle below 64 units leaving its plane alone.
struct FixedOrientation {
  Vec3i forward;
  Vec3i up;
};
FixedOrientation fixedOrientation(const int32_t* sine, const ElementRecord& record);

// The same turn as one quaternion, for scaled visuals.
glm::quat quaternionOrientation(const ElementRecord& record);

}  // namespace quarn
