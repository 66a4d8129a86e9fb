#pragma once
// Checks on built meshes shared by the scene tests.

#include <glm/glm.hpp>

#include "platform/gfx/mesh.h"

namespace quarn::test {

// Fraction of faces whose corners go clockwise seen from outside (cross(b - a, c - a) pointing
// away from the model's centre), the engine's front side.
inline double outwardShare(const gfx::Mesh& mesh) {
  glm::vec3 centre(0.0f);
  for (const glm::vec3& v : mesh.vertices()) centre += v;
  centre /= static_cast<float>(mesh.vertices().size());
  size_t out = 0;
  for (const gfx::Face& f : mesh.faces()) {
    const glm::vec3 &a = mesh.vertices()[f.corners[0]], &b = mesh.vertices()[f.corners[1]],
                    &c = mesh.vertices()[f.corners[2]];
    if (glm::dot(glm::cross(b - a, c - a), (a + b + c) / 3.0f - centre) > 0.0f) ++out;
  }
  return static_cast<double>(out) / static_cast<double>(mesh.faces().size());
}

}  // namespace quarn::test
