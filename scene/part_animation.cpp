/*
 * Turns each running element clock into a shown frame. advancePartAnimations adds the speed once
 * per step, and setAnimationTime wraps the time into the range from animationRange. It then points
 * the element's current frame at that frame's slot.
 */
#include "scene/part_animation.h"

#include <algorithm>

#include "scene/scene_state.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

constexpr int64_t kTimePerFrame = 1000;

int32_t frameCount(const ElementRecord& r) { return std::max(r.frame_count, 1); }

}  // namespace

FrameRange animationRange(const PartAnimation& a, const ElementRecord& r) {
  int32_t count = frameCount(r);
  FrameRange range;
  range.first = a.first <= 0 ? 1 : std::min(a.first, count);
  range.last = a.last <= 0 ? count : std::min(a.last, count);
  // A reversed range is swapped rather than refused: first 5 and last 2 play frames 2 to 5.
  if (range.last < range.first) std::swap(range.first, range.last);
  return range;
}

void setAnimationTime(PartAnimation& a, ElementRecord& r, int64_t time) {
  FrameRange range = animationRange(a, r);
  int64_t start = (range.first - 1) * kTimePerFrame;
  int64_t span = (range.last - range.first + 1) * kTimePerFrame;
  // Example: range 2..4 gives start 1000 and span 3000; time 4200 leaves 200, so the time becomes
  // 1200 (frame 2). A negative remainder is lifted by one span.
  int64_t into = (time - start) % span;
  if (into < 0) into += span;
  a.time = static_cast<int32_t>(start + into);
  // Frame f lies (f - 1) slots past first_frame, kSlotBytes apart.
  r.current_frame = r.first_frame + static_cast<uint32_t>((a.time / kTimePerFrame) * kSlotBytes);
}

void advancePartAnimations(SceneState& scene, const EngineMemory& memory, int32_t elementCount) {
  if (!scene.built) return;
  ElementRecord* table = elementTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    PartAnimation& a = scene.animations[static_cast<size_t>(i)];
    if (a.speed == 0) continue;
    ElementRecord& r = table[i];
    uint32_t tag = elementKindTag(memory, r);
    if (tag != kTagVisual && tag != kTagXVisual) continue;
    setAnimationTime(a, r, int64_t{a.time} + a.speed);
  }
}

}  // namespace quarn
