#include "platform/gfx/pick.h"

#include <cmath>

#include "platform/gfx/frame.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/viewport.h"

namespace quarn::gfx {

namespace {

// Distance along the ray to the triangle, or a negative number when it misses (either side
// counts: a picked face need not face the camera).
float hitTriangle(const glm::vec3& o, const glm::vec3& d, const glm::vec3& a, const glm::vec3& b,
                  const glm::vec3& c) {
  glm::vec3 e1 = b - a, e2 = c - a;
  glm::vec3 p = glm::cross(d, e2);
  float det = glm::dot(e1, p);
  if (std::abs(det) < 1e-12f) return -1.0f;
  float inv = 1.0f / det;
  glm::vec3 s = o - a;
  float u = glm::dot(s, p) * inv;
  if (u < 0.0f || u > 1.0f) return -1.0f;
  glm::vec3 q = glm::cross(s, e1);
  float v = glm::dot(d, q) * inv;
  if (v < 0.0f || u + v > 1.0f) return -1.0f;
  return glm::dot(e2, q) * inv;
}

struct Search {
  glm::vec3 origin, direction;
  float nearest, farthest;
  PickHit best;
};

void visit(const Frame& frame, const glm::mat4& parentWorld, Search& s) {
  if (!(frame.traversal() & kTraversePick)) return;
  glm::mat4 world = parentWorld * frame.localMatrix();
  glm::mat4 toLocal = glm::inverse(world);
  glm::vec3 o(toLocal * glm::vec4(s.origin, 1.0f));
  glm::vec3 d(toLocal * glm::vec4(s.direction, 0.0f));
  for (const auto& mesh : frame.meshes()) {
    // A ray that passes the mesh's bounding sphere by cannot meet any of its faces.
    glm::vec3 toCentre = mesh->centre() - o;
    float along = glm::dot(toCentre, d) / glm::dot(d, d);
    if (glm::length(toCentre - along * d) > mesh->radius() * 1.0001f + 1e-6f) continue;
    const auto& v = mesh->vertices();
    const auto& faces = mesh->faces();
    for (size_t f = 0; f < faces.size(); ++f) {
      const auto& corners = faces[f].corners;
      for (size_t i = 1; i + 1 < corners.size(); ++i) {
        float t = hitTriangle(o, d, v[corners[0]], v[corners[i]], v[corners[i + 1]]);
        if (t < 0.0f) continue;
        glm::vec3 point(world * glm::vec4(o + t * d, 1.0f));
        float distance = glm::length(point - s.origin);
        if (distance < s.nearest || distance > s.farthest) continue;
        s.farthest = distance;  // later candidates must be nearer
        s.best = PickHit{&frame, mesh.get(), static_cast<int32_t>(f), distance, point};
      }
    }
  }
  for (const auto& child : frame.children()) visit(*child, world, s);
}

}  // namespace

PickHit pick(const Viewport& viewport, const Frame& root, int32_t pixelX, int32_t pixelY) {
  if (pixelX < viewport.x() || pixelY < viewport.y() || pixelX >= viewport.x() + viewport.width() ||
      pixelY >= viewport.y() + viewport.height())
    return {};
  Ray ray = viewport.rayThrough(pixelX, pixelY);
  // The front and back planes are depths; along a slanted ray they lie farther away.
  glm::vec3 axis = glm::normalize(glm::vec3(glm::inverse(viewport.view())[2]));
  float slant = glm::dot(ray.direction, axis);
  Search s{ray.origin, ray.direction, viewport.front() / slant, viewport.back() / slant, {}};
  visit(root, glm::mat4(1.0f), s);
  return s.best;
}

}  // namespace quarn::gfx
