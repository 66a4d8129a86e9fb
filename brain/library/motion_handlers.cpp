/*
 * Carries out the brain instructions that read and change an element's position, rotation and
 * scale, join elements, and save and restore their motion on a stack. Additions go through add and
 * addVec, which sum in 64 bits before wrap32. The rotation of a joined element is split into
 * rotation plus inner_rotation; rotationCopy and orientationSet fold the two together. push and
 * pop copy one block of kMotionEntryWords words, from position through spin, between an element
 * record and the motion-stack arena, with the top index kept in the world state.
 */
#include "brain/library/motion_handlers.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "core/random_number.h"
#include "platform/run_control.h"
#include "world/element_kinds.h"
#include "world/joining.h"

namespace quarn::handlers {

namespace {

// The sum is taken in 64 bits and then passed to wrap32, so the addition itself cannot overflow.
int32_t add(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) + b); }

Vec3i addVec(Vec3i a, Vec3i b) { return {add(a.x, b.x), add(a.y, b.y), add(a.z, b.z)}; }

int32_t positionGet(Engine* engine, int32_t e, int32_t Vec3i::*axis) {
  Vec3i* v = vectorOf(engine, e, &ElementRecord::position);
  return v == nullptr ? 0 : v->*axis;
}

// The product wraps to 32 bits before the division by kNaturalScale; at a scale equal to
// kNaturalScale, an extent without wrapping comes back unchanged.
int32_t scaled(int32_t unscaled, int32_t scale) {
  return wrap32(static_cast<int64_t>(wrap32(static_cast<int64_t>(unscaled) * scale)) / kNaturalScale);
}

void rescaleBox(Engine* engine, int32_t index, ElementRecord& r) {
  // Scaling always starts from the stored natural-scale box, so repeated scale changes do not
  // compound.
  const RecordBox& u = world(engine).unscaledBoxes[static_cast<size_t>(index)];
  r.box = {scaled(u.max_x, r.scale_x), scaled(u.max_y, r.scale_y), scaled(u.max_z, r.scale_z),
           scaled(u.min_x, r.scale_x), scaled(u.min_y, r.scale_y), scaled(u.min_z, r.scale_z)};
}

// The bounds may arrive in either order; they are sorted before the draw.
int32_t drawBetween(Engine* engine, int32_t a, int32_t b) {
  return randomNumber(engine->random, engine->memory.base(Arena::RandomPool), std::min(a, b), std::max(a, b));
}

// Words 3 to 14: position, rotation, velocity and spin, one after the other.
static_assert(offsetof(ElementRecord, spin) + sizeof(Vec3i) ==
              offsetof(ElementRecord, position) + kMotionEntryWords * 4);
// Points at position, the start of the block the static_assert checks. push and pop copy this
// block raw, so the four vectors must stay adjacent in ElementRecord.
uint8_t* motionWords(ElementRecord& r) {
  return reinterpret_cast<uint8_t*>(&r) + offsetof(ElementRecord, position);
}

uint8_t* motionEntry(Engine* engine, uint32_t entry) {
  // Entry n starts n * kMotionEntryWords * 4 bytes into the motion-stack arena.
  return engine->memory.base(Arena::MotionStack) + entry * kMotionEntryWords * 4;
}

}  // namespace

int32_t positionX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return positionGet(engine, e, &Vec3i::x);
}
int32_t positionY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return positionGet(engine, e, &Vec3i::y);
}
int32_t positionZ(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return positionGet(engine, e, &Vec3i::z);
}

int32_t rotationCopy(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  ElementRecord* from = record(engine, a);
  ElementRecord* to = record(engine, b);
  if (from == nullptr || to == nullptr) return 0;
  // For a joined element the full turn is rotation plus inner_rotation, and that sum is what b
  // receives; b's own joined flag is left as it was.
  to->rotation =
      (from->flags & kFlagJoined) != 0 ? addVec(from->rotation, from->inner_rotation) : from->rotation;
  return 0;
}

int32_t velocityUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->position = addVec(r->position, r->velocity);
  return 0;
}

int32_t spinUpdate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) r->rotation = addVec(r->rotation, r->spin);
  return 0;
}

int32_t scaleSet(Engine* engine, int32_t e, int32_t sx, int32_t sy, int32_t sz, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  uint32_t tag = elementKindTag(engine->memory, *r);
  // Only visuals and x visuals take a 3D scale; any other element keeps its scale.
  if (tag != kTagVisual && tag != kTagXVisual) return 0;
  r->scale_x = sx;
  r->scale_y = sy;
  r->scale_z = sz;
  rescaleBox(engine, indexOf(engine, e), *r);
  return 0;
}

int32_t flatScaleSet(Engine* engine, int32_t e, int32_t sx, int32_t sy, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // Only flat shapes qualify, and only x and y change; the whole box is still rescaled, with the
  // existing z scale.
  if (r == nullptr || elementKindTag(engine->memory, *r) != kTagFlatShape) return 0;
  r->scale_x = sx;
  r->scale_y = sy;
  rescaleBox(engine, indexOf(engine, e), *r);
  return 0;
}

int32_t scaleX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->scale_x;
}
int32_t scaleY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->scale_y;
}
int32_t scaleZ(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : r->scale_z;
}

int32_t join(Engine* engine, int32_t parent, int32_t child, int32_t, int32_t, int32_t) {
  // Unlike its neighbours, this does no record check: parent and child go to quarn::join as they
  // are given.
  if (engine != nullptr) quarn::join(engine->memory, parent, child);
  return 0;
}

int32_t joinPos(Engine* engine, int32_t parent, int32_t child, int32_t, int32_t, int32_t) {
  ElementRecord* p = record(engine, parent);
  ElementRecord* c = record(engine, child);
  if (p != nullptr && c != nullptr) c->position = p->position;
  return 0;
}

int32_t childPos(Engine* engine, int32_t e, int32_t parent, int32_t x, int32_t y, int32_t z) {
  ElementRecord* r = record(engine, e);
  ElementRecord* p = record(engine, parent);
  if (r == nullptr || p == nullptr) return 0;
  Vec3i offset = rotateVector(tables(engine).sine, {x, y, z}, p->rotation);
  r->position = addVec(p->position, offset);
  return 0;
}

int32_t childRot(Engine* engine, int32_t e, int32_t parent, int32_t ox, int32_t oy, int32_t oz) {
  ElementRecord* r = record(engine, e);
  ElementRecord* p = record(engine, parent);
  if (r == nullptr || p == nullptr) return 0;
  // e is marked joined and keeps the offset in inner_rotation, so it takes the parent's rotation
  // with its own turn on top until orientationSet folds the two.
  r->flags |= kFlagJoined;
  r->inner_rotation = {ox, oy, oz};
  r->rotation = p->rotation;
  return 0;
}

int32_t positionSet(Engine* engine, int32_t e, int32_t x, int32_t y, int32_t z, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, &ElementRecord::position)) *v = {x, y, z};
  return 0;
}

int32_t position(Engine* engine, int32_t e, int32_t x, int32_t z, int32_t, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, &ElementRecord::position)) {
    // Only x and z are set; y keeps its value.
    v->x = x;
    v->z = z;
  }
  return 0;
}

int32_t rotationAxisSet(Engine* engine, int32_t e, int32_t x, int32_t y, int32_t z, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, &ElementRecord::rotation)) *v = {x, y, z};
  return 0;
}

int32_t rotationAxisAdd(Engine* engine, int32_t e, int32_t x, int32_t y, int32_t z, int32_t) {
  if (Vec3i* v = vectorOf(engine, e, &ElementRecord::rotation)) *v = addVec(*v, {x, y, z});
  return 0;
}

int32_t orientationSet(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // A joined element's inner rotation is folded into rotation and the join mark is cleared before
  // normalising, so its full turn is kept.
  if ((r->flags & kFlagJoined) != 0) {
    r->rotation = addVec(r->rotation, r->inner_rotation);
    r->inner_rotation = {0, 0, 0};
    r->flags &= ~kFlagJoined;
  }
  r->rotation = {normalizeAngle(r->rotation.x), normalizeAngle(r->rotation.y), normalizeAngle(r->rotation.z)};
  return 0;
}

int32_t localAxis(Engine* engine, int32_t e, int32_t axis, int32_t amount, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || axis < 0 || axis > 2) return 0;
  // The amount is placed on a single local axis and turned by e's rotation; on an unturned
  // element, axis 2 with amount 100 moves it 100 along z.
  Vec3i along{axis == 0 ? amount : 0, axis == 1 ? amount : 0, axis == 2 ? amount : 0};
  r->position = addVec(r->position, rotateVector(tables(engine).sine, along, r->rotation));
  return 0;
}

int32_t randomPositionXz(Engine* engine, int32_t e, int32_t x1, int32_t x2, int32_t z1, int32_t z2) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  r->position.x = drawBetween(engine, x1, x2);
  r->position.z = drawBetween(engine, z1, z2);
  return 0;
}

int32_t push(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  uint32_t& top = world(engine).motionStackTop;
  // When the stack is full, the push is dropped with no message.
  if (top >= kMotionStackEntries) return 0;
  std::memcpy(motionEntry(engine, top), motionWords(*r), kMotionEntryWords * 4);
  ++top;
  return 0;
}

int32_t pop(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  uint32_t& top = world(engine).motionStackTop;
  // An empty stack, or a top beyond the entry count, changes nothing.
  if (top == 0 || top > kMotionStackEntries) return 0;
  --top;
  // The last pushed entry goes into whichever element e names, so the motion saved from one
  // element can be restored into another.
  std::memcpy(motionWords(*r), motionEntry(engine, top), kMotionEntryWords * 4);
  return 0;
}

}  // namespace quarn::handlers
