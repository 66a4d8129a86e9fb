#include "brain/library/shadow_handlers.h"

#include <algorithm>

#include "brain/library/element_access.h"
#include "scene/scene_state.h"

namespace quarn::handlers {

namespace {

float channel(int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; }

// The shadow whose source is one of e's frames (an element changes frames as it animates).
ShadowFrame* shadowOf(Engine* engine, int32_t e) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return nullptr;
  SceneState& scene = *engine->scene;
  int32_t first = slotNumber(engine->memory, r->first_frame);
  if (first < 0) return nullptr;
  int32_t count = std::max(r->frame_count, 1);
  for (ShadowFrame& shadow : scene.shadows) {
    for (int32_t s = first; s < first + count && s < kSlotCount; ++s)
      if (scene.slots[static_cast<size_t>(s)].frame == shadow.source) return &shadow;
  }
  return nullptr;
}

// The colour the shadow's faces share (they are made alike and changed alike).
glm::vec4 shadowColour(const ShadowFrame& shadow) {
  for (const auto& mesh : shadow.frame->meshes())
    if (!mesh->faces().empty()) return mesh->faces()[0].colour;
  return {0.0f, 0.0f, 0.0f, 0.5f};
}

void colourShadow(ShadowFrame& shadow, const glm::vec4& colour) {
  for (const auto& mesh : shadow.frame->meshes())
    for (size_t f = 0; f < mesh->faces().size(); ++f) mesh->setFaceColour(f, colour);
}

}  // namespace

int32_t vShadowFactor(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (ShadowFrame* shadow = shadowOf(engine, e)) {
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
  int32_t s = slotNumber(engine->memory, record(engine, e)->current_frame);
  const gfx::Frame* source = s < 0 ? nullptr : engine->scene->slots[static_cast<size_t>(s)].frame;
  if (source == nullptr || source->meshes().empty()) return 0;
  glm::vec4 colour = shadowColour(*shadow);
  std::vector<std::shared_ptr<gfx::Mesh>> copies;
  for (const auto& mesh : source->meshes()) {
    std::vector<gfx::Face> faces = mesh->faces();
    for (gfx::Face& face : faces) {
      face.colour = colour;
      face.uvs.clear();
    }
    std::string error;
    if (auto copy = gfx::Mesh::build(mesh->vertices(), std::move(faces), error)) {
      copy->setQuality(gfx::Quality::UnlitFlat);
      copies.push_back(std::move(copy));
    }
  }
  shadow->frame->clearVisuals();
  for (auto& copy : copies) shadow->frame->addMesh(std::move(copy));
  shadow->source = source;
  return 0;
}

}  // namespace quarn::handlers
