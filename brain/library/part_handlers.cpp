/*
 * Carries the part and animation-clock instructions to the scene. Part calls go through the
 * element's part list, which is empty when there is no scene, so they change nothing. Clock calls
 * go through clockOf, which finds the element's animation slot only for visual or x-visual
 * elements of a built scene. Every setter answers 0, and the clock getters answer 0 when no clock
 * is found.
 */
#include "brain/library/part_handlers.h"

#include "brain/library/element_access.h"
#include "scene/part_animation.h"
#include "scene/scene_parts.h"
#include "scene/scene_state.h"
#include "world/element_kinds.h"

namespace quarn::handlers {

namespace {

PartList partsOfHandle(Engine* engine, int32_t e) {
  if (!engine->scene) return {};
  return partsOf(*engine->scene, engine->memory, e);
}

// Shared by the three part setters; the pose field written is the only difference between them.
int32_t pose(Engine* engine, int32_t e, int32_t n, PartPose::Field field, const Vec3i& value) {
  posePart(partsOfHandle(engine, e), n, field, value);
  return 0;
}

// The clock and record of a visual or x visual element of a built scene.
struct Clock {
  PartAnimation* animation = nullptr;
  ElementRecord* record = nullptr;
  // Truth rests on the animation alone; clockOf sets record together with it, so a true clock also
  // has a record.
  explicit operator bool() const { return animation != nullptr; }
};

Clock clockOf(Engine* engine, int32_t e) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene || !engine->scene->built) return {};
  uint32_t tag = elementKindTag(engine->memory, *r);
  if (tag != kTagVisual && tag != kTagXVisual) return {};
  // The slot is found by the element's table index, so animations must run in step with the
  // element table.
  return {&engine->scene->animations[static_cast<size_t>(indexOf(engine, e))], r};
}

}  // namespace

int32_t hPartShow(Engine* engine, int32_t e, int32_t n, int32_t, int32_t, int32_t) {
  PartList parts = partsOfHandle(engine, e);
  if (n == 0)
    showAllParts(parts);
  else if (n > 0)
    showPart(parts, n, true);
  else if (n != INT32_MIN)
    showPart(parts, -n, false);
  return 0;
}

int32_t hPartSet(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z) {
  return pose(engine, e, n, PartPose::Offset, {x, y, z});
}

int32_t hCpart1Set(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z) {
  return pose(engine, e, n, PartPose::Turn, {x, y, z});
}

int32_t hCpart2Set(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z) {
  return pose(engine, e, n, PartPose::Size, {x, y, z});
}

int32_t hAnimationSpeed(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Clock clock = clockOf(engine, e);
  return clock ? clock.animation->speed : 0;
}

int32_t hAnimationSpeedSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  if (Clock clock = clockOf(engine, e)) clock.animation->speed = v;
  return 0;
}

int32_t hAnimationTick(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Clock clock = clockOf(engine, e);
  return clock ? clock.animation->time : 0;
}

int32_t hAnimationTickSet(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  if (Clock clock = clockOf(engine, e)) setAnimationTime(*clock.animation, *clock.record, t);
  return 0;
}

int32_t hAnimationRangeSet(Engine* engine, int32_t e, int32_t first, int32_t last, int32_t, int32_t) {
  Clock clock = clockOf(engine, e);
  if (!clock) return 0;
  int32_t count = clock.record->frame_count;
  // Both ends are checked against 0..frame_count before either is stored, so with 10 frames a call
  // with 3 and 12 leaves the old range whole.
  if (first < 0 || last < 0 || first > count || last > count) return 0;
  clock.animation->first = first;
  clock.animation->last = last;
  return 0;
}

int32_t hAnimationRangeStart(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Clock clock = clockOf(engine, e);
  // The answer comes from animationRange over the clock and record, not from the stored first
  // field directly; the end getter below does the same.
  return clock ? animationRange(*clock.animation, *clock.record).first : 0;
}

int32_t hAnimationRangeEnd(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Clock clock = clockOf(engine, e);
  return clock ? animationRange(*clock.animation, *clock.record).last : 0;
}

}  // namespace quarn::handlers
