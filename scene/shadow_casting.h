#pragma once
// Shadow shapes on the shadow root. A copy shadow is its source's meshes in one flat colour,
// placed where the source is; a cast shadow is the source flattened onto a plane along the
// rays of a light, rebuilt whenever the source, the light or the plane has moved:
//
//   shadow.frame->clearVisuals();
//   for (auto& mesh : shadowMeshes(*source, colour, nullptr)) shadow.frame->addMesh(mesh);
//   ...every frame, for a shadow with a light:
//   bool shown = castShadow(shadow);

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "scene/scene_state.h"

namespace quarn {

// What a shadow is drawn in until a brain changes it: black at half opacity.
inline constexpr glm::vec4 kShadowColour{0.0f, 0.0f, 0.0f, 0.5f};

// The source's meshes with every face in `colour`, unlit and untextured. With `transform`
// each vertex goes through it (a projective divide included); the meshes are then in the
// space the transform leads to. Empty when the source has no meshes, or when a vertex does
// not come out as a finite point.
std::vector<std::shared_ptr<gfx::Mesh>> shadowMeshes(const gfx::Frame& source, const glm::vec4& colour,
                                                     const glm::mat4* transform);

// The colour the shadow's faces share (they are made alike and changed alike).
glm::vec4 shadowColour(const ShadowFrame& shadow);

// The plane through `point` (metres) with the normal `normal`, as (unit normal, d) with
// n . p + d = 0; nothing when the normal has no length.
bool planeThrough(const glm::vec3& point, const glm::vec3& normal, glm::vec4& plane);

// The projection that moves each point along the light's ray through it onto `plane`. A
// point light is (position, 1), a light of parallel rays (direction, 0).
glm::mat4 flatteningMatrix(const glm::vec4& plane, const glm::vec4& light);

// Whether a visual standing at `point` (metres) casts its shadow: anywhere while there are
// no volumes, else only inside one of them.
bool castsInVolumes(const std::vector<ShadowVolume>& volumes, const glm::vec3& point);

// Brings a cast shadow up to date with its source, light and plane, on the shadow root's
// axes (the shadow frame stays at the root's origin). False, with the shadow to be hidden,
// when the light casts nothing there: an ambient light, rays along the plane, or a part of
// the source level with or beyond a point light.
bool castShadow(ShadowFrame& shadow);

}  // namespace quarn
