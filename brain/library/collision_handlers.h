#pragma once
// Collisions as brains see them: the `collision` word, the channel table and its colours, the
// test of two given elements, the equal-mass bounce of two elements, and the contact of an
// element with a boundary's triangles (h_poly_collision and the h_cpoint_* and h_cnormal_*
// queries of the contact it found).

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// e's `collision` word ANDed with the mask.
int32_t collision(Engine*, int32_t e, int32_t mask, int32_t, int32_t, int32_t);
// -1 when a pair touched in this frame's pass on the channel of this colour, else 0. No channel
// has colour 0, so colour 0 is always 0 (the pairs that did not touch carry 0).
int32_t collisionColor(Engine*, int32_t colour, int32_t, int32_t, int32_t, int32_t);
// The channel table byte of two elements (in either order); 0 for an element with itself.
int32_t collisionMap(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// Stores a channel 0..11 for two different elements of 3D kinds (camera, 3D shape, flat shape,
// visual, x visual) and rebuilds the pair list; anything else changes nothing.
int32_t collisionMapSet(Engine*, int32_t a, int32_t channel, int32_t b, int32_t, int32_t);
// -1 when the two elements touch by reach, distance and (both boxed) boxes, whatever their
// flags and channels; 0 otherwise and for a handle that names no element.
int32_t collisionCheck(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// An equal-mass bounce in the x-z plane: the velocity parts along the line between the centres
// are exchanged, the parts across it stay. Vertical velocities are not touched.
int32_t rebound(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// Whether e, taken as a sphere of `radius` millimetres (e's own radius for 0), touches a triangle
// of boundary b's ground map: -1 when it does, 0 when not or when b has no map. The contact found
// (or none) is kept for the queries below.
int32_t polyCollision(Engine*, int32_t e, int32_t b, int32_t radius, int32_t, int32_t);
// e's last contact: its point in position units, and the unit direction (x 65536) from the
// point towards e's centre. 0 when its last h_poly_collision touched nothing.
int32_t contactPointX(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t contactPointY(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t contactPointZ(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t contactNormalX(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t contactNormalY(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t contactNormalZ(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kCollisionBindings[] = {
    bind<&collision>("collision"),
    bind<&collisionColor>("collision_color"),
    bind<&collisionMap>("collision_map"),
    bind<&collisionMapSet>("collision_map_set"),
    bind<&collisionCheck>("collision_check"),
    bind<&rebound>("rebound"),
    bind<&polyCollision>("h_poly_collision"),
    bind<&contactPointX>("h_cpoint_x"),
    bind<&contactPointY>("h_cpoint_y"),
    bind<&contactPointZ>("h_cpoint_z"),
    bind<&contactNormalX>("h_cnormal_x"),
    bind<&contactNormalY>("h_cnormal_y"),
    bind<&contactNormalZ>("h_cnormal_z"),
};

}  // namespace quarn::handlers
