/*
 * Finds, creates, recolours and removes the shadow frames kept in the scene's shadow list under
 * its shadow root, and sets the plane point, normal and volumes the shadow pass uses. shadowOf
 * ties an element to its shadow by matching each shadow's source frame against the frames in the
 * element's run of slots, so a shadow is found from any of that element's frames. shadowAdd makes
 * list entries and turns the shadow pass on; vShadowDelete empties the list and turns it off.
 * Positions in position units are divided by kUnitsPerMetre before they are kept.
 */
#include "brain/library/shadow_handlers.h"

#include <algorithm>

#include "brain/library/element_access.h"
#include "scene/scene_state.h"
#include "scene/shadow_casting.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

// Clamps to 0..255 and maps to 0..1: 300 gives 1.0, -5 gives 0.0 and 128 about 0.502.
float channel(int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; }

// The shadow whose source is one of e's frames (an element changes frames as it animates).
ShadowFrame* shadowOf(Engine* engine, int32_t e) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return nullptr;
  SceneState& scene = *engine->scene;
  int32_t first = slotNumber(engine->memory, r->first_frame);
  // An element whose first frame names no slot has no shadow.
  if (first < 0) return nullptr;
  // A frame count of 0 or less still searches the first frame.
  int32_t count = std::max(r->frame_count, 1);
  for (ShadowFrame& shadow : scene.shadows) {
    // Slots at or past kSlotCount are never read, even when the count runs beyond them.
    for (int32_t s = first; s < first + count && s < kSlotCount; ++s)
      if (scene.slots[static_cast<size_t>(s)].frame == shadow.source) return &shadow;
  }
  return nullptr;
}

void colourShadow(ShadowFrame& shadow, const glm::vec4& colour) {
  // Every face of every mesh gets the same colour, so any per-face colours are replaced.
  for (const auto& mesh : shadow.frame->meshes())
    for (size_t f = 0; f < mesh->faces().size(); ++f) mesh->setFaceColour(f, colour);
}

}  // namespace

int32_t vShadowFactor(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (ShadowFrame* shadow = shadowOf(engine, e)) {
    // The colour shadowColour gives for this shadow keeps its red, green and blue; only the alpha
    // becomes v.
    glm::vec4 colour = shadowColour(*shadow);
    colour.a = channel(v);
    colourShadow(*shadow, colour);
  }
  return 0;
}

int32_t vShadowDelete(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (!engine->scene || !engine->scene->built) return 0;
  SceneState& scene = *engine->scene;
  // Frames cannot leave their parent, so a fresh root with the old one's settings replaces
  // it, and repeated create and delete cannot pile up empty frames.
  auto root = std::make_unique<gfx::Frame>();
  root->fog() = scene.shadowRoot->fog();
  root->setBackground(scene.shadowRoot->background());
  root->setSortMode(scene.shadowRoot->sortMode());
  scene.shadowRoot = std::move(root);
  // The list is cleared right after, since its frames hung under the root that was just replaced.
  scene.shadows.clear();
  scene.settings.shadows = false;
  return 0;
}

int32_t vShadowSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t a) {
  if (ShadowFrame* shadow = shadowOf(engine, e))
    colourShadow(*shadow, {channel(r), channel(g), channel(b), channel(a)});
  return 0;
}

int32_t vShadowUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ShadowFrame* shadow = shadowOf(engine, e);
  if (shadow == nullptr) return 0;
  // The frame e shows now, which may differ from the one the shadow was made from.
  int32_t s = slotNumber(engine->memory, record(engine, e)->current_frame);
  const gfx::Frame* source = s < 0 ? nullptr : engine->scene->slots[static_cast<size_t>(s)].frame;
  if (source == nullptr || source->meshes().empty()) return 0;
  std::vector<std::shared_ptr<gfx::Mesh>> copies = shadowMeshes(*source, shadowColour(*shadow), nullptr);
  if (copies.empty()) return 0;
  // The old meshes are cleared only once copies exist, so an empty copy leaves the old shape in
  // place.
  shadow->frame->clearVisuals();
  for (auto& copy : copies) shadow->frame->addMesh(std::move(copy));
  shadow->source = source;
  shadow->cast = glm::mat4(0.0f);  // a cast shadow takes the new shape at the next update
  return 0;
}

int32_t shadowLocationSet(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t, int32_t) {
  if (!engine->scene) return 0;
  engine->scene->settings.shadowPoint =
      glm::vec3(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)) /
      static_cast<float>(kUnitsPerMetre);
  return 0;
}

int32_t shadowOrientationSet(Engine* engine, int32_t x, int32_t y, int32_t z, int32_t, int32_t) {
  if (!engine->scene) return 0;
  glm::vec3 normal(static_cast<float>(x), static_cast<float>(y), static_cast<float>(z));
  // A zero vector gives no plane, so the previous normal is kept.
  if (normal != glm::vec3(0.0f)) engine->scene->settings.shadowNormal = normal;
  return 0;
}

int32_t shadowAdd(Engine* engine, int32_t e, int32_t lightElement, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  ElementRecord* l = record(engine, lightElement);
  if (r == nullptr || l == nullptr || !engine->scene || !engine->scene->built) return 0;
  SceneState& scene = *engine->scene;
  int32_t s = slotNumber(engine->memory, r->current_frame);
  int32_t ls = slotNumber(engine->memory, l->current_frame);
  // The second element must show a slot of the light kind; any other kind adds no shadow.
  if (s < 0 || ls < 0 || resourceTable(engine->memory)[ls].kind_tag != kTagLight) return 0;
  const SlotScene& source = scene.slots[static_cast<size_t>(s)];
  const SlotScene& light = scene.slots[static_cast<size_t>(ls)];
  if (source.frame == nullptr || source.frame->meshes().empty() || light.light == nullptr) return 0;
  glm::vec4 plane;
  // The plane comes from the point and normal set beforehand; when planeThrough fails, no shadow
  // is added or changed.
  if (!planeThrough(scene.settings.shadowPoint, scene.settings.shadowNormal, plane)) return 0;
  ShadowFrame* shadow = shadowOf(engine, e);
  // A new shadow is a child of the shadow root holding copies of the source meshes in
  // kShadowColour, with traversal set to 0.
  if (shadow == nullptr) {
    std::vector<std::shared_ptr<gfx::Mesh>> meshes = shadowMeshes(*source.frame, kShadowColour, nullptr);
    if (meshes.empty()) return 0;
    gfx::Frame* frame = scene.shadowRoot->createChild();
    for (auto& mesh : meshes) frame->addMesh(std::move(mesh));
    frame->setTraversal(0);
    ShadowFrame made;
    made.source = source.frame;
    made.frame = frame;
    scene.shadows.push_back(made);
    // The pointer is taken from the vector after push_back, so the growth of the list cannot leave
    // it stale here.
    shadow = &scene.shadows.back();
  }
  // An element's one shadow: a copy it had, or a shadow cast before, is now cast by this
  // light onto this plane, in the colour it had.
  shadow->source = source.frame;
  shadow->lightFrame = light.frame;
  shadow->light = light.light;
  shadow->plane = plane;
  // Zeroed as in vShadowUpdate, so that the next update casts the shadow afresh with the new light
  // and plane.
  shadow->cast = glm::mat4(0.0f);
  scene.settings.shadows = true;
  return 0;
}

int32_t vShadowVolumeAdd(Engine* engine, int32_t e, int32_t width, int32_t height, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || width < 1 || height < 1) return 0;
  std::vector<ShadowVolume>& volumes = engine->scene->settings.shadowVolumes;
  // Once kShadowVolumeCap volumes exist, further calls add nothing.
  if (volumes.size() >= kShadowVolumeCap) return 0;
  // Halved in doubles, so that a size near the 32-bit limit cannot overflow; turned into
  // metres as the scene turns element positions, so that an element on an edge is inside.
  glm::dvec3 centre(r->position.x, r->position.y, r->position.z);
  // Example: width 200 and height 100 for an element at (0, 0, 0) give the box (-100, -50, -100)
  // to (100, 50, 100) before the conversion to metres.
  glm::dvec3 half(width / 2.0, height / 2.0, width / 2.0);
  const float metresPerUnit = 1.0f / static_cast<float>(kUnitsPerMetre);
  volumes.push_back({glm::vec3(centre - half) * metresPerUnit, glm::vec3(centre + half) * metresPerUnit});
  return 0;
}

int32_t vShadowVolumeReset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  if (engine->scene) engine->scene->settings.shadowVolumes.clear();
  return 0;
}

}  // namespace quarn::handlers
