/*
 * Makes one empty frame per spline slot under the world root and moves each one to its slot's
 * evaluated point, in metres.
 */
#include "scene/spline_frames.h"

namespace quarn {

namespace {

constexpr float kMetresPerUnit = 1.0f / 512000.0f;

}  // namespace

static_assert(kSceneSplineFrames == kSplineSlots, "one scene frame per spline slot");

void buildSplineFrames(SceneState& scene) {
  if (!scene.worldRoot) return;
  // Before this runs every entry is null, and placeSplineFrames skips null frames.
  for (gfx::Frame*& frame : scene.splineFrames) frame = scene.worldRoot->createChild();
}

void placeSplineFrames(SceneState& scene, const SplineSlots& splines) {
  if (!scene.built) return;
  for (int32_t i = 0; i < kSplineSlots; ++i) {
    gfx::Frame* frame = scene.splineFrames[static_cast<size_t>(i)];
    const SplineSlot& slot = splines.slots[static_cast<size_t>(i)];
    if (frame != nullptr)
      frame->setPosition(nullptr, glm::vec3(slot.frameX, slot.frameY, slot.frameZ) * kMetresPerUnit);
  }
}

}  // namespace quarn
