/*
 * Builds and updates the meshes of shadow frames. shadowMeshes makes flat-coloured, untextured
 * copies of a frame's meshes, optionally pushed through a projective transform. castShadow picks
 * the light's position or direction and rejects cases with no bounded shadow. It forms
 * flatteningMatrix times the source's world matrix and rebuilds only when that product changes.
 */
#include "scene/shadow_casting.h"

#include <cmath>
#include <string>

namespace quarn {

namespace {

// A vertex this close to the level of a point light would be thrown out of all proportion.
constexpr float kLeastDepth = 1e-4f;

}  // namespace

std::vector<std::shared_ptr<gfx::Mesh>> shadowMeshes(const gfx::Frame& source, const glm::vec4& colour,
                                                     const glm::mat4* transform) {
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  for (const auto& mesh : source.meshes()) {
    std::vector<glm::vec3> vertices = mesh->vertices();
    if (transform != nullptr) {
      for (glm::vec3& v : vertices) {
        glm::vec4 h = *transform * glm::vec4(v, 1.0f);
        // One vertex that cannot be divided empties the whole result, not just its own mesh.
        if (std::abs(h.w) < 1e-12f) return {};
        v = glm::vec3(h) / h.w;
      }
    }
    std::vector<gfx::Face> faces = mesh->faces();
    for (gfx::Face& face : faces) {
      face.colour = colour;
      // Texture coordinates are dropped so the copy draws untextured in the one colour.
      face.uvs.clear();
    }
    std::string error;  // only non-finite points are refused, and the caller hides those
    std::shared_ptr<gfx::Mesh> copy = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
    if (!copy) return {};
    copy->setQuality(gfx::Quality::UnlitFlat);
    meshes.push_back(std::move(copy));
  }
  return meshes;
}

glm::vec4 shadowColour(const ShadowFrame& shadow) {
  for (const auto& mesh : shadow.frame->meshes())
    if (!mesh->faces().empty()) return mesh->faces()[0].colour;
  // Falls back to the default colour when no mesh has a face.
  return kShadowColour;
}

bool planeThrough(const glm::vec3& point, const glm::vec3& normal, glm::vec4& plane) {
  float length = glm::length(normal);
  // The negated test also refuses NaN. A normal (0, 2, 0) through the point (0, 3, 0) gives n =
  // (0, 1, 0) and d = -3.
  if (!(length > 0.0f) || !std::isfinite(length)) return false;
  glm::vec3 n = normal / length;
  plane = glm::vec4(n, -glm::dot(n, point));
  return true;
}

glm::mat4 flatteningMatrix(const glm::vec4& plane, const glm::vec4& light) {
  // M = (plane . light) I - light plane^T: for a point p, M p lies on the plane and on the
  // line through p and the light.
  float along = glm::dot(plane, light);
  glm::mat4 m(along);
  for (int column = 0; column < 4; ++column)
    for (int row = 0; row < 4; ++row) m[column][row] -= light[row] * plane[column];
  return m;
}

bool castsInVolumes(const std::vector<ShadowVolume>& volumes, const glm::vec3& point) {
  if (volumes.empty()) return true;
  for (const ShadowVolume& volume : volumes)
    if (glm::all(glm::greaterThanEqual(point, volume.low)) &&
        glm::all(glm::lessThanEqual(point, volume.high)))
      return true;
  return false;
}

bool castShadow(ShadowFrame& shadow) {
  if (shadow.light == nullptr || shadow.lightFrame == nullptr || shadow.source == nullptr) return false;
  glm::mat4 lightWorld = shadow.lightFrame->worldMatrix();
  glm::mat4 sourceWorld = shadow.source->worldMatrix();
  glm::vec3 n(shadow.plane);
  glm::vec4 light(0.0f);
  switch (shadow.light->type) {
    case gfx::LightType::Ambient:
      return false;
    case gfx::LightType::Directional:
      // A directional light shines along the z axis of its world matrix, and a parallel point
      // light along the line from the light to the source's origin; both are directions with w 0.
      light = glm::vec4(glm::vec3(lightWorld[2]), 0.0f);
      break;
    case gfx::LightType::ParallelPoint:
      light = glm::vec4(glm::vec3(sourceWorld[3]) - glm::vec3(lightWorld[3]), 0.0f);
      break;
    case gfx::LightType::Point:
    case gfx::LightType::Spot:
      light = glm::vec4(glm::vec3(lightWorld[3]), 1.0f);
      break;
  }
  if (light.w == 0.0f) {
    float length = glm::length(glm::vec3(light));
    // Rays of no length, or rays nearly parallel to the plane, throw no shadow.
    if (!(length > 0.0f) || std::abs(glm::dot(n, glm::vec3(light))) < kLeastDepth * length) return false;
  } else {
    // Every vertex must lie strictly between the light's level and the plane's far side.
    float lightHeight = glm::dot(shadow.plane, light);
    if (std::abs(lightHeight) < kLeastDepth) return false;
    for (const auto& mesh : shadow.source->meshes())
      for (const glm::vec3& v : mesh->vertices()) {
        glm::vec3 p(sourceWorld * glm::vec4(v, 1.0f));
        float gap = lightHeight - glm::dot(shadow.plane, glm::vec4(p, 1.0f));
        // Multiplying by the light's side makes the test hold on either side of the plane: with
        // the light 5 above it, a vertex at 6 gives a gap of -1 and the shadow is refused.
        if (gap * (lightHeight < 0.0f ? -1.0f : 1.0f) < kLeastDepth) return false;
      }
  }
  glm::mat4 transform = flatteningMatrix(shadow.plane, light) * sourceWorld;
  // An unchanged transform reuses the meshes already built, unless none exist yet.
  if (transform == shadow.cast && !shadow.frame->meshes().empty()) return true;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes =
      shadowMeshes(*shadow.source, shadowColour(shadow), &transform);
  if (meshes.empty()) return false;
  shadow.frame->clearVisuals();
  for (auto& mesh : meshes) shadow.frame->addMesh(std::move(mesh));
  // The vertices already carry the whole placement, so the frame is reset to identity.
  shadow.frame->setPosition(nullptr, glm::vec3(0.0f));
  shadow.frame->setRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  shadow.frame->setScale(glm::vec3(1.0f));
  shadow.cast = transform;
  return true;
}

}  // namespace quarn
