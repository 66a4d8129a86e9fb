/*
 * Handlers that query and steer collisions between elements. They read masked collision bits from
 * an element's record and look for a hit colour in the pair list. They keep a channel byte for
 * each pair of element slots in the CollisionChannels arena. They also test two elements for
 * touching, exchange velocities for a bounce, and keep a ground contact per element slot.
 * polyCollision stores that contact, and the contact readers report it, answering 0 when it is not
 * touching.
 */
#include "brain/library/collision_handlers.h"

#include <algorithm>
#include <cstdlib>

#include "brain/library/aiming_handlers.h"
#include "world/collision_contact.h"
#include "world/collision_pass.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

bool isThreeDimensional(uint32_t tag) {
  return tag == kTagCamera || tag == kTagShape3d || tag == kTagFlatShape || tag == kTagVisual ||
         tag == kTagXVisual;
}

uint8_t* channelTable(Engine* engine) { return engine->memory.base(Arena::CollisionChannels); }

// The table byte of two different elements: row the smaller, column the larger.
int32_t pairByte(int32_t i, int32_t j) { return std::min(i, j) * kChannelTableSide + std::max(i, j); }

const Contact* contactOf(Engine* engine, int32_t e) {
  int32_t index = indexOf(engine, e);
  if (index < 0) return nullptr;
  const Contact& c = world(engine).collisions.contacts[static_cast<size_t>(index)];
  return c.touching ? &c : nullptr;
}

}  // namespace

int32_t collision(Engine* engine, int32_t e, int32_t mask, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // Only the bits set in both: collision 6 with mask 2 gives 2.
  return r == nullptr ? 0 : static_cast<int32_t>(r->collision & static_cast<uint32_t>(mask));
}

int32_t collisionColor(Engine* engine, int32_t colour, int32_t, int32_t, int32_t, int32_t) {
  // Colour 0 answers 0 even when some pair has hit 0.
  if (colour == 0) return 0;
  for (const CollisionPair& p : world(engine).collisions.pairs) {
    if (p.hit == colour) return -1;
  }
  return 0;
}

int32_t collisionMap(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  int32_t i = indexOf(engine, a), j = indexOf(engine, b);
  // A missing element, or an element paired with itself, has no channel and reads 0.
  if (i < 0 || j < 0 || i == j) return 0;
  return channelTable(engine)[pairByte(i, j)];
}

int32_t collisionMapSet(Engine* engine, int32_t a, int32_t channel, int32_t b, int32_t, int32_t) {
  int32_t i = indexOf(engine, a), j = indexOf(engine, b);
  if (i < 0 || j < 0 || i == j) return 0;
  if (channel < 0 || channel >= kCollisionChannels) return 0;
  const ElementRecord* table = elementTable(engine->memory);
  // Both elements must be of one of the five three-dimensional kinds; otherwise nothing is
  // written.
  if (!isThreeDimensional(elementKindTag(engine->memory, table[i])) ||
      !isThreeDimensional(elementKindTag(engine->memory, table[j])))
    return 0;
  channelTable(engine)[pairByte(i, j)] = static_cast<uint8_t>(channel);
  CollisionState& collisions = world(engine).collisions;
  int32_t dropped = collisions.droppedPairs;
  // The pair list is rebuilt from the whole table after each change, so the new channel is in the
  // list as soon as this returns.
  buildPairList(collisions, channelTable(engine));
  // Reported when a pair newly falls off the list, not at every call of a brain that keeps it full.
  if (collisions.droppedPairs > dropped) engine->log.warn(droppedPairsNotice(collisions.droppedPairs));
  return 0;
}

int32_t collisionCheck(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  ElementRecord* ra = record(engine, a);
  ElementRecord* rb = record(engine, b);
  if (ra == nullptr || rb == nullptr) return 0;
  return elementsTouch(tables(engine).sine, *ra, *rb) ? -1 : 0;
}

int32_t rebound(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  ElementRecord* ra = record(engine, a);
  ElementRecord* rb = record(engine, b);
  // An element bouncing off itself is refused; its heading to itself would be 0 and the exchange
  // would trade a velocity with itself.
  if (ra == nullptr || rb == nullptr || ra == rb) return 0;
  const int32_t* sine = tables(engine).sine;
  int32_t turn = normalizeAngle(wrap32(-static_cast<int64_t>(directionXzOf(engine, *ra, *rb))));
  AnglePair va = rotatePair(sine, ra->velocity.x, ra->velocity.z, turn);
  AnglePair vb = rotatePair(sine, rb->velocity.x, rb->velocity.z, turn);
  // The heading's zero lies along z, so the turn by minus the heading brings the line between the
  // centres onto one axis; which one is read off the turned line itself. The parts along it are
  // exchanged and the parts across it stay, so a head-on bounce hands the motion over.
  AnglePair line = rotatePair(sine, wrap32((static_cast<int64_t>(rb->position.x) - ra->position.x) >> 9),
                              wrap32((static_cast<int64_t>(rb->position.z) - ra->position.z) >> 9), turn);
  if (std::llabs(line.p) >= std::llabs(line.q))
    std::swap(va.p, vb.p);
  else
    std::swap(va.q, vb.q);
  // Turning back by the opposite angle restores the world axes, and velocity y is never touched.
  // Example: a moving at 5 along the line toward a resting b ends at rest, with b moving at 5, up
  // to the rounding of the two turns.
  int32_t back = normalizeAngle(wrap32(-static_cast<int64_t>(turn)));
  va = rotatePair(sine, va.p, va.q, back);
  vb = rotatePair(sine, vb.p, vb.q, back);
  ra->velocity.x = va.p;
  ra->velocity.z = va.q;
  rb->velocity.x = vb.p;
  rb->velocity.z = vb.q;
  return 0;
}

int32_t polyCollision(Engine* engine, int32_t e, int32_t b, int32_t radius, int32_t, int32_t) {
  int32_t index = indexOf(engine, e);
  if (index < 0) return 0;
  Contact& kept = world(engine).collisions.contacts[static_cast<size_t>(index)];
  // Cleared first, so a missing boundary b, or one without a ground map, leaves no stale contact
  // for the readers.
  kept = Contact{};
  int32_t boundary = indexOf(engine, b);
  const GroundMap* map = boundary < 0 ? nullptr : groundMapOf(world(engine).ground, boundary);
  if (map == nullptr) return 0;
  const ElementRecord& r = elementTable(engine->memory)[index];
  // A radius of 0 means the element's own radius.
  kept = sphereContact(*map, r.position, radius == 0 ? r.radius : radius);
  return kept.touching ? -1 : 0;
}

int32_t contactPointX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  // Each reader answers 0 for a missing element or a contact that is not touching; a touching
  // contact at the origin also reads 0.
  return c == nullptr ? 0 : c->point.x;
}
int32_t contactPointY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  return c == nullptr ? 0 : c->point.y;
}
int32_t contactPointZ(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  return c == nullptr ? 0 : c->point.z;
}
int32_t contactNormalX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  return c == nullptr ? 0 : c->normal.x;
}
int32_t contactNormalY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  return c == nullptr ? 0 : c->normal.y;
}
int32_t contactNormalZ(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const Contact* c = contactOf(engine, e);
  return c == nullptr ? 0 : c->normal.z;
}

}  // namespace quarn::handlers
