#pragma once
// Wraps: texture coordinates generated for a mesh from the position of each face corner in
// the wrap's own space (origin, forward z and up y axes, in the mesh's coordinates).

#include <glm/glm.hpp>

namespace quarn::gfx {

class Mesh;

enum class WrapKind {
  Flat,      // u along x, v down y: a picture projected along z
  Cylinder,  // u around the y axis, v down y
  Sphere,    // u around the y axis, v from the top pole to the bottom one
  Chrome     // reflects the surroundings: coordinates from the normals as seen while drawing
};

struct Wrap {
  WrapKind kind = WrapKind::Flat;
  glm::vec3 origin{0.0f};
  glm::vec3 forward{0.0f, 0.0f, 1.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};
  glm::vec2 offset{0.0f};  // added to (u, v)
  glm::vec2 scale{1.0f};   // (u, v) multiplied by it first
};

// The (u, v) that `wrap` gives a point of mesh space (Chrome gives (0, 0): it is per view).
glm::vec2 wrapUv(const Wrap& wrap, const glm::vec3& point);

// Gives every face corner of `mesh` its wrapped coordinates (Chrome marks the mesh instead).
void applyWrap(const Wrap& wrap, Mesh& mesh);

}  // namespace quarn::gfx
