/*
 * Acts on the gfx frames that a built scene holds for visual elements. visualFrameOf is the shared
 * gate. It resolves the handle, requires a built scene, maps the element's current frame to a
 * resource slot and accepts only visual or x visual tags, returning that slot's frame. makeFlat
 * repeats the same check but also accepts flat shapes. Colours arrive as integers 0..255 and
 * become 0..1 floats through channel. visualRay scales positions into scene units and tests each
 * drawn element's meshes, as bounding spheres, against a segment.
 */
#include "brain/library/visual_handlers.h"

#include <algorithm>
#include <cmath>

#include "brain/library/element_access.h"
#include "scene/scene_state.h"
#include "world/element_kinds.h"

namespace quarn::handlers {

namespace {

// Element positions are divided by 512000 to reach scene units: x = 1024000 becomes 2.0.
constexpr float kMetresPerUnit = 1.0f / 512000.0f;

// The frame of the visual e shows, when e is a visual or x visual element of a built scene.
gfx::Frame* visualFrameOf(Engine* engine, int32_t e) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return nullptr;
  // A negative slot means the current frame is not a resource slot, so there is no frame.
  int32_t s = slotNumber(engine->memory, r->current_frame);
  if (s < 0) return nullptr;
  uint32_t tag = resourceTable(engine->memory)[s].kind_tag;
  if (tag != kTagVisual && tag != kTagXVisual) return nullptr;
  return engine->scene->slots[static_cast<size_t>(s)].frame;
}

// Clamped, then scaled: 300 gives 1.0, -5 gives 0.0, and 128 gives about 0.502.
float channel(int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; }

void colourFaces(gfx::Frame& frame, int32_t r, int32_t g, int32_t b, const int32_t* alpha) {
  for (const auto& mesh : frame.meshes()) {
    for (size_t f = 0; f < mesh->faces().size(); ++f) {
      // Without an alpha, each face keeps its own current alpha.
      float a = alpha != nullptr ? channel(*alpha) : mesh->faces()[f].colour.a;
      mesh->setFaceColour(f, {channel(r), channel(g), channel(b), a});
    }
  }
}

glm::vec3 positionOf(const ElementRecord& r) {
  return glm::vec3(static_cast<float>(r.position.x), static_cast<float>(r.position.y),
                   static_cast<float>(r.position.z)) *
         kMetresPerUnit;
}

// Whether the segment from p to q passes within `radius` of `centre`.
bool segmentMeetsSphere(const glm::vec3& p, const glm::vec3& q, const glm::vec3& centre, float radius) {
  glm::vec3 d = q - p;
  float length2 = glm::dot(d, d);
  // t is where the centre projects onto the segment, clamped to 0..1 so the nearest point stays on
  // it; a zero-length segment uses p. With p = (0,0,0), q = (2,0,0) and centre (1,1,0), t is 0.5,
  // the nearest point is (1,0,0) and the squared gap is 1.
  float t = length2 > 0.0f ? std::clamp(glm::dot(centre - p, d) / length2, 0.0f, 1.0f) : 0.0f;
  glm::vec3 nearest = p + d * t;
  glm::vec3 gap = centre - nearest;
  // Squared distances avoid a square root, and a sphere that only touches the segment counts as
  // met.
  return glm::dot(gap, gap) <= radius * radius;
}

bool frameMeetsSegment(const gfx::Frame& frame, const glm::vec3& p, const glm::vec3& q) {
  glm::mat4 world = frame.worldMatrix();
  // The largest axis length of the world matrix scales each mesh radius, so the sphere still
  // covers a mesh that is stretched unevenly.
  float scale = std::max(
      {glm::length(glm::vec3(world[0])), glm::length(glm::vec3(world[1])), glm::length(glm::vec3(world[2]))});
  for (const auto& mesh : frame.meshes()) {
    // The mesh centre is local and is carried into world coordinates.
    glm::vec3 centre = glm::vec3(world * glm::vec4(mesh->centre(), 1.0f));
    if (segmentMeetsSphere(p, q, centre, mesh->radius() * scale)) return true;
  }
  return false;
}

bool setRootSort(gfx::Frame* root, int32_t mode) {
  // No root, or a mode outside 0..2, changes nothing.
  if (root == nullptr || mode < 0 || mode > 2) return false;
  constexpr gfx::SortMode kModes[] = {gfx::SortMode::None, gfx::SortMode::FrontToBack,
                                      gfx::SortMode::BackToFront};
  root->setSortMode(kModes[mode]);
  return true;
}

}  // namespace

int32_t visualColorSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t) {
  if (gfx::Frame* frame = visualFrameOf(engine, e)) colourFaces(*frame, r, g, b, nullptr);
  return 0;
}

int32_t visualRgbaSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t a) {
  if (gfx::Frame* frame = visualFrameOf(engine, e)) colourFaces(*frame, r, g, b, &a);
  return 0;
}

int32_t visualPickedGet(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  int32_t picked = world(engine).tick.pickResult;
  // A picked handle that no longer names an element answers 0.
  return indexOf(engine, picked) >= 0 ? picked : 0;
}

int32_t visualPickedGetEx(Engine* engine, int32_t mask, int32_t, int32_t, int32_t, int32_t) {
  int32_t picked = visualPickedGet(engine, 0, 0, 0, 0, 0);
  ElementRecord* r = record(engine, picked);
  // A mask of 0 always answers 0.
  return r != nullptr && (r->element_id & static_cast<uint32_t>(mask)) != 0 ? picked : 0;
}

int32_t visualRay(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  ElementRecord* ra = record(engine, a);
  ElementRecord* rb = record(engine, b);
  if (ra == nullptr || rb == nullptr || !engine->scene || !engine->scene->built) return 0;
  glm::vec3 p = positionOf(*ra);
  glm::vec3 q = positionOf(*rb);
  int32_t ia = indexOf(engine, a);
  int32_t ib = indexOf(engine, b);
  const ElementRecord* table = elementTable(engine->memory);
  // Elements are checked in index order, skipping a, b and anything not drawn. visualFrameOf drops
  // non-visuals, and the first hit wins.
  for (int32_t i = 0; i <= lastElementIndex(engine); ++i) {
    if (i == ia || i == ib || !isDrawn(table[i])) continue;
    int32_t handle = elementHandle(engine->memory, i);
    const gfx::Frame* frame = visualFrameOf(engine, handle);
    if (frame != nullptr && frameMeetsSegment(*frame, p, q)) return handle;
  }
  return 0;
}

int32_t materialSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t power, int32_t glow) {
  if (!engine->scene) return 0;
  gfx::Material& m = engine->scene->settings.material;
  m.specular = {channel(r), channel(g), channel(b)};
  // A negative power becomes 0, and glow becomes an equal grey on all three emissive channels.
  m.specularPower = static_cast<float>(std::max(power, 0));
  m.emissive = glm::vec3(channel(glow));
  return 0;
}

int32_t materialApply(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (gfx::Frame* frame = visualFrameOf(engine, e))
    for (const auto& mesh : frame->meshes()) mesh->setMaterial(engine->scene->settings.material);
  return 0;
}

int32_t sortModeSet(Engine* engine, int32_t mode, int32_t, int32_t, int32_t, int32_t) {
  if (engine->scene) setRootSort(engine->scene->sortedRoot.get(), mode);
  return 0;
}

int32_t polySortModeSet(Engine* engine, int32_t mode, int32_t, int32_t, int32_t, int32_t) {
  if (engine->scene) setRootSort(engine->scene->worldRoot.get(), mode);
  return 0;
}

int32_t makeFlat(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return 0;
  int32_t s = slotNumber(engine->memory, r->current_frame);
  if (s < 0) return 0;
  uint32_t tag = resourceTable(engine->memory)[s].kind_tag;
  if (tag != kTagVisual && tag != kTagXVisual && tag != kTagFlatShape) return 0;
  SceneState& scene = *engine->scene;
  gfx::Frame* frame = scene.slots[static_cast<size_t>(s)].frame;
  // A frame is added once; a repeated call finds it already there. Nothing here removes it.
  if (frame != nullptr && std::find(scene.facing.begin(), scene.facing.end(), frame) == scene.facing.end())
    scene.facing.push_back(frame);
  return 0;
}

int32_t envMapUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (gfx::Frame* frame = visualFrameOf(engine, e))
    for (const auto& mesh : frame->meshes())
      if (mesh->texture()) mesh->setChrome(true);
  return 0;
}

}  // namespace quarn::handlers
