/*
 * Expresses a point in the wrap's own orthonormal frame and turns that local position into (u, v)
 * by a flat, cylindrical or spherical projection, then scales and offsets it. applyWrap runs this
 * over every face corner of a mesh and hands the per-face lists to it; for Chrome it only marks
 * the mesh.
 */
#include "platform/gfx/wrap.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <vector>

#include "platform/gfx/mesh.h"

namespace quarn::gfx {

glm::vec2 wrapUv(const Wrap& wrap, const glm::vec3& point) {
  glm::vec3 z = glm::normalize(wrap.forward);
  glm::vec3 x = glm::cross(wrap.up, z);
  x = glm::length(x) > 0.0f ? glm::normalize(x) : glm::vec3(1, 0, 0);
  // y is rebuilt from z and x, so the three axes stay at right angles even when up is not at right
  // angles to forward.
  glm::vec3 y = glm::cross(z, x);
  glm::vec3 d = point - wrap.origin;
  glm::vec3 p(glm::dot(d, x), glm::dot(d, y), glm::dot(d, z));
  glm::vec2 uv(0.0f);
  switch (wrap.kind) {
    case WrapKind::Flat:
      uv = {p.x, -p.y};
      break;
    case WrapKind::Cylinder:
      // atan2 gives -pi..pi, so u runs 0..1; a point straight ahead (p.x 0, p.z positive) gets u
      // 0.5.
      uv = {std::atan2(p.x, p.z) / glm::two_pi<float>() + 0.5f, -p.y};
      break;
    case WrapKind::Sphere: {
      float len = glm::length(p);
      float lat = len > 0.0f ? std::asin(glm::clamp(p.y / len, -1.0f, 1.0f)) : 0.0f;
      uv = {std::atan2(p.x, p.z) / glm::two_pi<float>() + 0.5f, 0.5f - lat / glm::pi<float>()};
      break;
    }
    // Returns before the scale and offset, so Chrome always gives exactly (0, 0).
    case WrapKind::Chrome:
      return {0.0f, 0.0f};
  }
  return uv * wrap.scale + wrap.offset;
}

void applyWrap(const Wrap& wrap, Mesh& mesh) {
  if (wrap.kind == WrapKind::Chrome) {
    mesh.setChrome(true);
    return;
  }
  mesh.setChrome(false);
  std::vector<std::vector<glm::vec2>> uvs(mesh.faces().size());
  for (size_t f = 0; f < mesh.faces().size(); ++f)
    for (uint32_t c : mesh.faces()[f].corners) uvs[f].push_back(wrapUv(wrap, mesh.vertices()[c]));
  mesh.setUvs(std::move(uvs));
}

}  // namespace quarn::gfx
