#pragma once
// Contacts between an element and the triangles of a ground map: the element is taken as a
// sphere round its position, and the nearest point of any triangle within its radius is the
// contact. The point and the direction from it to the sphere's centre are kept per element for
// the contact queries.

#include <cstdint>

#include "world/element_record.h"
#include "world/ground_map.h"

namespace quarn {

struct Contact {
  bool touching = false;
  Vec3i point{};   // position units
  Vec3i normal{};  // unit vector x 65536, from the contact point towards the sphere's centre
};

// The nearest point of the map's triangles to `centre` (position units) when it lies within
// `radius` millimetres of it; touching is false otherwise. A centre lying on a triangle takes that
// triangle's upward normal.
Contact sphereContact(const GroundMap& map, Vec3i centre, int32_t radius);

}  // namespace quarn
