#include "scene/scene_draw.h"

#include <cmath>

#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// The shadow pass: the planes pushed back by d at the same view angle, so that shadows lie
// just behind what casts them.
void drawShadows(SceneState& scene, gfx::Renderer& renderer, gfx::Viewport& viewport, int32_t surfaceHeight) {
  float front = viewport.front();
  float back = viewport.back();
  float field = viewport.field();
  float k = front * 240.0f / field;
  float d = scene.settings.shadowOffset;
  viewport.setBack(back + d);
  viewport.setFront(front + d);
  viewport.setField((front + d) * 240.0f / k);
  renderer.render(viewport, *scene.shadowRoot, surfaceHeight);
  viewport.setFront(front);
  viewport.setBack(back);
  viewport.setField(field);
}

}  // namespace

void faceCamera(SceneState& scene, const gfx::Viewport& viewport) {
  if (scene.facing.empty() || viewport.camera() == nullptr) return;
  glm::vec3 eye = viewport.camera()->position(nullptr);
  for (gfx::Frame* frame : scene.facing) {
    glm::vec3 forward = eye - frame->position(nullptr);
    if (glm::dot(forward, forward) < 1e-12f) continue;  // on the camera: no direction to face
    forward = glm::normalize(forward);
    glm::vec3 up = std::abs(forward.y) > 0.999f ? glm::vec3(0.0f, 0.0f, 1.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    frame->setOrientation(nullptr, forward, up);
  }
}

namespace {

template <typename Each>
void forEachCamera(SceneState& scene, const EngineMemory& memory, int32_t elementCount, Each each) {
  const ElementRecord* table = elementTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    if (!isDrawn(table[i])) continue;
    int32_t s = slotNumber(memory, table[i].current_frame);
    if (s < 0 || s >= scene.usedSlots) continue;
    SlotScene& ss = scene.slots[static_cast<size_t>(s)];
    if (ss.viewport) each(*ss.viewport);
  }
}

}  // namespace

void drawScene(SceneState& scene, gfx::Renderer& renderer, const EngineMemory& memory, int32_t elementCount,
               int32_t surfaceHeight) {
  if (!scene.built) return;
  renderer.setDepthMode(scene.settings.depthTest, scene.settings.depthWrite);
  renderer.setAntialias(scene.settings.antialias);
  // Built now, while the device is current, so that the first showing of an animation frame
  // costs no more than any other.
  for (const auto& mesh : scene.preparing) mesh->vertexArray();
  scene.preparing.clear();
  // In background mode 2 and up every camera's viewport is filled before any camera draws:
  // like the 2D backgrounds, the fills lie under the whole 3D image, so a camera whose
  // viewport overlaps another's does not wipe what the other has drawn there.
  if (scene.settings.backgroundMode >= 2) {
    forEachCamera(scene, memory, elementCount, [&](gfx::Viewport& viewport) {
      renderer.fill(viewport, surfaceHeight, scene.backdropRoot->background());
    });
  }
  forEachCamera(scene, memory, elementCount, [&](gfx::Viewport& viewport) {
    faceCamera(scene, viewport);
    renderer.clearDepth(viewport, surfaceHeight);
    if (scene.settings.backgroundMode == 1 && !scene.backdropRoot->children().empty()) {
      glm::vec3 eye = viewport.camera()->position(nullptr);
      for (const auto& child : scene.backdropRoot->children()) child->setPosition(nullptr, eye);
      renderer.render(viewport, *scene.backdropRoot, surfaceHeight);
      // The background lies behind the whole world however near it is drawn.
      renderer.clearDepth(viewport, surfaceHeight);
    }
    renderer.render(viewport, *scene.worldRoot, surfaceHeight);
    // A root with nothing under it would still cost a pass over the lights and the GL state.
    bool flats = !scene.sortedRoot->children().empty();
    if (flats && !scene.settings.flatsPriority) renderer.render(viewport, *scene.sortedRoot, surfaceHeight);
    if (scene.settings.shadows) drawShadows(scene, renderer, viewport, surfaceHeight);
  });
  if (scene.settings.flatsPriority && !scene.sortedRoot->children().empty()) {
    forEachCamera(scene, memory, elementCount, [&](gfx::Viewport& viewport) {
      renderer.render(viewport, *scene.sortedRoot, surfaceHeight);
    });
  }
}

}  // namespace quarn
