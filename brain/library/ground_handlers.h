#pragma once
// The ground, boundaries and volumes as brains see them. The ground under an element comes from
// the boundary set for ground queries (the last BOUNDARY element, or the one `ground_set` chose)
// or, in a project without one, from the 3D shape marked for ground use.
//
// Slopes: the ground triangle's upward normal n, seen from the element's heading (n turned by
// minus its y rotation), gives the tilt that puts the element's up axis along n: rotation x =
// asin(n.z) and rotation z = atan2(-n.x, n.y), both in 1/512 degree.

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// The ground height under e (position units), searched near e's height with e's radius as margin.
int32_t groundLevel(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// e's height above the ground under it.
int32_t aboveGroundLevel(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Puts e at `offset` above the ground under it, without vertical velocity.
int32_t overGround(Engine*, int32_t e, int32_t offset, int32_t, int32_t, int32_t);
// Tilts e towards the ground's slope by g/1024 of the way (g limited to 0..1024), then as
// over_ground.
int32_t overGroundG(Engine*, int32_t e, int32_t offset, int32_t g, int32_t, int32_t);
// As over_ground, then e takes the ground's slope wholly, unless the slope is steeper than
// `limit` (1/512 degree; 0 for no limit), when its tilt is left as it was.
int32_t overGroundSlope(Engine*, int32_t e, int32_t offset, int32_t limit, int32_t, int32_t);
// The steepness of the ground under e: the angle between the ground's normal and the vertical in
// 1/512 degree; 0 where there is no ground.
int32_t groundSlope(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The colour word of the ground shape's triangle under e; 0 without a ground shape or outside it.
int32_t groundColor(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// When e lies below the ground under it: e is put on the ground and the part of its velocity
// going into the ground is reflected, scaled by elasticity/1024 (limited to 0..1024).
int32_t boundaryRebound(Engine*, int32_t e, int32_t elasticity, int32_t, int32_t, int32_t);
// The height of e's lowest point: its position y plus its box's min y (position units).
int32_t bottom(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Ground queries from boundary b from now on; a handle of an element without a ground map
// changes nothing.
int32_t groundSet(Engine*, int32_t b, int32_t, int32_t, int32_t, int32_t);
// Boundary b as the current volume; a handle of an element without a ground map sets none.
int32_t volumeSet(Engine*, int32_t b, int32_t, int32_t, int32_t, int32_t);
// -1 when e's position lies inside the current volume, else 0.
int32_t insideVolume(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t volumeReboundHandler(Engine*, int32_t e, int32_t up, int32_t down, int32_t r, int32_t);
// volume_slide (e, up, down, r, keep): see volumeSlide in world/volumes.h.
int32_t volumeSlideHandler(Engine*, int32_t e, int32_t up, int32_t down, int32_t r, int32_t keep);

inline constexpr HandlerBinding kGroundBindings[] = {
    bind<&groundLevel>("ground_level"),
    bind<&aboveGroundLevel>("above_ground_level"),
    bind<&overGround>("over_ground"),
    bind<&overGroundG>("over_ground_g"),
    bind<&overGroundSlope>("over_ground_slope"),
    bind<&groundSlope>("ground_slope"),
    bind<&groundColor>("ground_color"),
    bind<&boundaryRebound>("boundary_rebound"),
    bind<&bottom>("bottom"),
    bind<&groundSet>("ground_set"),
    bind<&volumeSet>("volume_set"),
    bind<&insideVolume>("inside_volume"),
    bind<&volumeReboundHandler>("volume_rebound"),
    bind<&volumeSlideHandler>("volume_slide"),
};

}  // namespace quarn::handlers
