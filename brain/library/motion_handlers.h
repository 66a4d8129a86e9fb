#pragma once
// Motion state of elements: position, rotation, velocity and spin read, set, added and copied;
// the velocity and spin updates; scale; joining and placing elements relative to others; the
// motion stack.
//
// The one-field families are templates over the field and axis; the others are defined in
// motion_handlers.cpp.

#include "brain/library/element_access.h"
#include "brain/library/handler_table.h"
#include "brain/library/loose_frame_handlers.h"
#include "world/units.h"

namespace quarn::handlers {

using Vec3Field = Vec3i ElementRecord::*;
using Axis = int32_t Vec3i::*;

// The field of an element, or the position or rotation of a loose frame (its other fields
// are none); null for a handle that names neither.
inline Vec3i* vectorOf(Engine* engine, int32_t e, Vec3Field f) {
  if (isLooseFrame(e)) return looseVector(engine, e, f);
  ElementRecord* r = record(engine, e);
  return r == nullptr ? nullptr : &(r->*f);
}

template <Vec3Field F, Axis A>
int32_t fieldGet(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Vec3i* v = vectorOf(engine, e, F);
  return v == nullptr ? 0 : v->*A;
}
template <Vec3Field F, Axis A>
int32_t fieldSet(Engine* engine, int32_t e, int32_t value, int32_t, int32_t, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, F)) v->*A = value;
  return 0;
}
template <Vec3Field F, Axis A>
int32_t fieldAdd(Engine* engine, int32_t e, int32_t value, int32_t, int32_t, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, F)) v->*A = wrap32(static_cast<int64_t>(v->*A) + value);
  return 0;
}
// Rotations are answered normalised into 0..184319 (they are stored as set).
template <Axis A>
int32_t rotationGet(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  Vec3i* v = vectorOf(engine, e, &ElementRecord::rotation);
  return v == nullptr ? 0 : normalizeAngle(v->*A);
}
// a's field into b's.
template <Vec3Field F>
int32_t fieldCopy(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  ElementRecord* from = record(engine, a);
  ElementRecord* to = record(engine, b);
  if (from != nullptr && to != nullptr) to->*F = from->*F;
  return 0;
}

// The position of an element or of a loose frame.
int32_t positionX(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t positionY(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t positionZ(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// b's rotation = a's, plus a's inner rotation when a is joined this frame (its absolute angles).
int32_t rotationCopy(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t velocityUpdate(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t spinUpdate(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

// Scale: visuals (x, y, z) and flat shapes (x, y); the box follows the new scale.
int32_t scaleSet(Engine*, int32_t e, int32_t sx, int32_t sy, int32_t sz, int32_t);
int32_t flatScaleSet(Engine*, int32_t e, int32_t sx, int32_t sy, int32_t, int32_t);
int32_t scaleX(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t scaleY(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t scaleZ(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

// Placing elements relative to others.
int32_t join(Engine*, int32_t parent, int32_t child, int32_t, int32_t, int32_t);
// The child takes the parent's position only.
int32_t joinPos(Engine*, int32_t parent, int32_t child, int32_t, int32_t, int32_t);
int32_t childPos(Engine*, int32_t e, int32_t parent, int32_t x, int32_t y, int32_t z);
int32_t childRot(Engine*, int32_t e, int32_t parent, int32_t ox, int32_t oy, int32_t oz);

// Several components at once.
int32_t positionSet(Engine*, int32_t e, int32_t x, int32_t y, int32_t z, int32_t);
// x and z only: a place on the map, the height left as it is.
int32_t position(Engine*, int32_t e, int32_t x, int32_t z, int32_t, int32_t);
int32_t rotationAxisSet(Engine*, int32_t e, int32_t x, int32_t y, int32_t z, int32_t);
int32_t rotationAxisAdd(Engine*, int32_t e, int32_t x, int32_t y, int32_t z, int32_t);
// Folds a joined element's inner rotation into its rotation (ending the join for this frame)
// and normalises all three angles.
int32_t orientationSet(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Moves along one of the element's own axes (0 x, 1 y, 2 z) by `amount`.
int32_t localAxis(Engine*, int32_t e, int32_t axis, int32_t amount, int32_t, int32_t);
// x in [x1, x2] and z in [z1, z2] drawn at random (bounds in either order).
int32_t randomPositionXz(Engine*, int32_t e, int32_t x1, int32_t x2, int32_t z1, int32_t z2);

// The motion stack: position, rotation, velocity and spin of an element, 128 entries deep.
int32_t push(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t pop(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kMotionBindings[] = {
    {"position_x", &positionX},
    {"position_y", &positionY},
    {"position_z", &positionZ},
    {"position_x_set", &fieldSet<&ElementRecord::position, &Vec3i::x>},
    {"position_y_set", &fieldSet<&ElementRecord::position, &Vec3i::y>},
    {"position_z_set", &fieldSet<&ElementRecord::position, &Vec3i::z>},
    {"position_x_add", &fieldAdd<&ElementRecord::position, &Vec3i::x>},
    {"position_y_add", &fieldAdd<&ElementRecord::position, &Vec3i::y>},
    {"position_z_add", &fieldAdd<&ElementRecord::position, &Vec3i::z>},
    {"rotation_x", &rotationGet<&Vec3i::x>},
    {"rotation_y", &rotationGet<&Vec3i::y>},
    {"rotation_z", &rotationGet<&Vec3i::z>},
    {"rotation_x_set", &fieldSet<&ElementRecord::rotation, &Vec3i::x>},
    {"rotation_y_set", &fieldSet<&ElementRecord::rotation, &Vec3i::y>},
    {"rotation_z_set", &fieldSet<&ElementRecord::rotation, &Vec3i::z>},
    {"rotation_x_add", &fieldAdd<&ElementRecord::rotation, &Vec3i::x>},
    {"rotation_y_add", &fieldAdd<&ElementRecord::rotation, &Vec3i::y>},
    {"rotation_z_add", &fieldAdd<&ElementRecord::rotation, &Vec3i::z>},
    {"velocity_x", &fieldGet<&ElementRecord::velocity, &Vec3i::x>},
    {"velocity_y", &fieldGet<&ElementRecord::velocity, &Vec3i::y>},
    {"velocity_z", &fieldGet<&ElementRecord::velocity, &Vec3i::z>},
    {"velocity_x_set", &fieldSet<&ElementRecord::velocity, &Vec3i::x>},
    {"velocity_y_set", &fieldSet<&ElementRecord::velocity, &Vec3i::y>},
    {"velocity_z_set", &fieldSet<&ElementRecord::velocity, &Vec3i::z>},
    {"velocity_x_add", &fieldAdd<&ElementRecord::velocity, &Vec3i::x>},
    {"velocity_y_add", &fieldAdd<&ElementRecord::velocity, &Vec3i::y>},
    {"velocity_z_add", &fieldAdd<&ElementRecord::velocity, &Vec3i::z>},
    {"spin_x", &fieldGet<&ElementRecord::spin, &Vec3i::x>},
    {"spin_y", &fieldGet<&ElementRecord::spin, &Vec3i::y>},
    {"spin_z", &fieldGet<&ElementRecord::spin, &Vec3i::z>},
    {"spin_x_set", &fieldSet<&ElementRecord::spin, &Vec3i::x>},
    {"spin_y_set", &fieldSet<&ElementRecord::spin, &Vec3i::y>},
    {"spin_z_set", &fieldSet<&ElementRecord::spin, &Vec3i::z>},
    {"spin_x_add", &fieldAdd<&ElementRecord::spin, &Vec3i::x>},
    {"spin_y_add", &fieldAdd<&ElementRecord::spin, &Vec3i::y>},
    {"spin_z_add", &fieldAdd<&ElementRecord::spin, &Vec3i::z>},
    {"position_copy", &fieldCopy<&ElementRecord::position>},
    {"velocity_copy", &fieldCopy<&ElementRecord::velocity>},
    {"spin_copy", &fieldCopy<&ElementRecord::spin>},
    {"rotation_copy", &rotationCopy},
    {"velocity_update", &velocityUpdate},
    {"spin_update", &spinUpdate},
    {"scale_set", &scaleSet},
    {"flat_scale_set", &flatScaleSet},
    {"scale_x", &scaleX},
    {"scale_y", &scaleY},
    {"scale_z", &scaleZ},
    {"join", &join},
    {"join_pos", &joinPos},
    {"child_pos", &childPos},
    {"child_rot", &childRot},
    {"position_set", &positionSet},
    {"position", &position},
    {"rotation_axis_set", &rotationAxisSet},
    {"rotation_axis_add", &rotationAxisAdd},
    {"orientation_set", &orientationSet},
    {"local_axis", &localAxis},
    {"random_position_xz", &randomPositionXz},
    {"push", &push},
    {"pop", &pop},
};

}  // namespace quarn::handlers
