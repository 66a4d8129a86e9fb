#pragma once
// Part animation of visuals and x visuals. Parts are the meshes of the frame an element (or a
// loose frame) shows now, numbered from 1 (scene/scene_parts.h): each can be hidden, moved,
// turned and sized against its frame. The animation clock (scene/part_animation.h) plays an
// element's frames by itself at a speed, round a range of frames. An element of another kind,
// a part number out of range or a handle that names nothing changes nothing and answers 0.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// n > 0 shows part n, n < 0 hides part -n, 0 shows every part.
int32_t hPartShow(Engine* engine, int32_t e, int32_t n, int32_t, int32_t, int32_t);
// Part n's origin goes to (x, y, z) of its frame's own axes, in position units.
int32_t hPartSet(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z);
// Part n is turned by the angles (x, y, z) about its own origin (1/512 degree; x, then z, then
// y, as elements are).
int32_t hCpart1Set(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z);
// Part n is sized by (x, y, z) thousandths along its own axes (1000: as loaded).
int32_t hCpart2Set(Engine* engine, int32_t e, int32_t n, int32_t x, int32_t y, int32_t z);

// The clock's speed in thousandths of a frame per step (0: stopped, as at the start).
int32_t hAnimationSpeed(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t hAnimationSpeedSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t);
// The clock's time in thousandths of a frame from frame 1.
int32_t hAnimationTick(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Sets the time, wrapped into the range, and shows its frame at once.
int32_t hAnimationTickSet(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t);
// The range of frames the clock goes round: first..last (from 1; 0: the first or last frame).
// A number outside 0..the element's last frame changes nothing.
int32_t hAnimationRangeSet(Engine* engine, int32_t e, int32_t first, int32_t last, int32_t, int32_t);
int32_t hAnimationRangeStart(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t hAnimationRangeEnd(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kPartBindings[] = {
    bind<&hPartShow>("h_part_show"),
    bind<&hPartSet>("h_part_set"),
    bind<&hCpart1Set>("h_cpart1_set"),
    bind<&hCpart2Set>("h_cpart2_set"),
    bind<&hAnimationSpeed>("h_animation_speed"),
    bind<&hAnimationSpeedSet>("h_animation_speed_set"),
    bind<&hAnimationTick>("h_animation_tick"),
    bind<&hAnimationTickSet>("h_animation_tick_set"),
    bind<&hAnimationRangeSet>("h_animation_range_set"),
    bind<&hAnimationRangeStart>("h_animation_range_start"),
    bind<&hAnimationRangeEnd>("h_animation_range_end"),
};

}  // namespace quarn::handlers
