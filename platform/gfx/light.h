#pragma once
// A light, carried by a frame: the frame's position places point and spot lights, its forward
// (z) axis aims spot and directional lights.

#include <glm/glm.hpp>
#include <limits>

namespace quarn::gfx {

enum class LightType {
  Ambient,       // lights every face alike
  Point,         // from the frame's position, in every direction
  Spot,          // a point light limited to a cone around the frame's forward axis
  Directional,   // parallel rays along the frame's forward axis
  ParallelPoint  // parallel rays from the frame's position towards each lit frame's origin
};

struct Light {
  LightType type = LightType::Point;
  glm::vec3 colour{1.0f};
  // Intensity at distance d is 1 / (constant + linear d + quadratic d²), at most 1.
  float constant = 1.0f;
  float linear = 0.0f;
  float quadratic = 0.0f;
  // Spot cone angles in radians, whole angles of the cones: full light inside the umbra,
  // fading to none at the penumbra's edge.
  float umbra = 0.4f;
  float penumbra = 0.8f;
  // Beyond this distance a point, spot or parallel point light gives nothing.
  float range = std::numeric_limits<float>::max();
};

}  // namespace quarn::gfx
