/*
 * Answers the element queries bound in kQueryBindings, each with the same five-integer signature
 * so one table can hold them all. Unused arguments are left unnamed. The helpers walk the element
 * table from index 0 to lastElementIndex, turning handles into indices with indexOf and back with
 * elementHandle. Where a handle does not resolve, the answer is 0. randomElement and random both
 * draw from engine->random with the RandomPool arena, so every call advances the same shared
 * random state.
 */
#include "brain/library/query_handlers.h"

#include <algorithm>
#include <cstdlib>

#include "core/random_number.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

// A candidate is any element but the asking one whose on flag is set and whose element_id shares
// at least one bit with mask. A mask of 0 therefore matches nothing.
bool isCandidate(const ElementRecord& o, int32_t index, int32_t asking, int32_t mask) {
  return index != asking && (o.flags & kFlagOn) != 0 && (o.element_id & static_cast<uint32_t>(mask)) != 0;
}

// Either handle failing to resolve answers 0. withY goes straight to distanceBetween: distance
// passes true, distanceXz passes false.
int32_t distanceOf(Engine* engine, int32_t a, int32_t b, bool withY) {
  ElementRecord* ra = record(engine, a);
  ElementRecord* rb = record(engine, b);
  return ra == nullptr || rb == nullptr ? 0 : distanceBetween(*ra, *rb, withY);
}

// The first element that is off among first, first + step, ... (count of them, never past the
// last element) is switched on and answered; 0 when all are on.
int32_t switchOnFirstOff(Engine* engine, int32_t first, int64_t count, int32_t step) {
  // An unresolvable first handle answers 0 and switches nothing on.
  int32_t index = indexOf(engine, first);
  if (index < 0) return 0;
  int32_t last = lastElementIndex(engine);
  ElementRecord* table = elementTable(engine->memory);
  // n is 64-bit, so adding step cannot overflow before the check against last. With first at index
  // 5, count 3 and step 2, the indices tried are 5, 7 and 9, or fewer if last is smaller.
  for (int64_t i = 0, n = index; i < count && n <= last; ++i, n += step) {
    if ((table[n].flags & kFlagOn) == 0) {
      switchOn(engine, static_cast<int32_t>(n));
      // The handle of the element just switched on is answered, so a caller can use it at once.
      return elementHandle(engine->memory, static_cast<int32_t>(n));
    }
  }
  return 0;
}

// OR of the collision words of e, e + step, ... (count + 1 of them, staying in the table).
int32_t collisionsOf(Engine* engine, int32_t e, uint32_t count, int32_t step, int32_t mask) {
  int32_t index = indexOf(engine, e);
  // A step of 0 answers 0 outright, rather than the collision word of e alone.
  if (index < 0 || step == 0) return 0;
  int32_t last = lastElementIndex(engine);
  const ElementRecord* table = elementTable(engine->memory);
  uint32_t found = 0;
  // i <= count makes the walk inclusive: count 2 with step 1 from index 4 ORs the words of 4, 5
  // and 6. The bounds on n stop the walk at either end of the table.
  for (int64_t i = 0, n = index; i <= count && n >= 0 && n <= last; ++i, n += step)
    found |= table[n].collision;
  // Only bits also set in mask survive, so a mask of 0 answers 0.
  return static_cast<int32_t>(found & static_cast<uint32_t>(mask));
}

// The element count of a range of handles: the byte difference in records, as an unsigned number.
uint32_t recordsBetween(int32_t a, int32_t b) {
  // The unsigned subtraction wraps, so b below a gives a large count rather than a negative one.
  // The shift divides by 1024: a of 0x1000 and b of 0x1C00 give 0xC00 >> 10 = 3.
  return (static_cast<uint32_t>(b) - static_cast<uint32_t>(a)) >> 10;
}

}  // namespace

int32_t firstElement(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Index 0 is the first element; a null engine answers 0 instead.
  return engine == nullptr ? 0 : elementHandle(engine->memory, 0);
}

int32_t lastElement(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return engine == nullptr ? 0 : elementHandle(engine->memory, lastElementIndex(engine));
}

int32_t nearestElement(Engine* engine, int32_t e, int32_t mask, int32_t, int32_t, int32_t) {
  // asking is both where distances are measured from and the one element left out of the search.
  int32_t asking = indexOf(engine, e);
  if (asking < 0) return 0;
  const ElementRecord* table = elementTable(engine->memory);
  int32_t best = -1;
  int32_t bestDistance = 0;
  for (int32_t i = 0; i <= lastElementIndex(engine); ++i) {
    if (!isCandidate(table[i], i, asking, mask)) continue;
    int32_t d = distanceBetween(table[asking], table[i], true);
    // Strict < keeps the lowest index among equally near elements. best < 0 admits the first
    // candidate whatever its distance.
    if (best < 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best < 0 ? 0 : elementHandle(engine->memory, best);
}

int32_t randomElement(Engine* engine, int32_t mask, int32_t, int32_t, int32_t, int32_t) {
  if (engine == nullptr) return 0;
  // The running element, not an argument, is the one left out of the draw.
  int32_t asking = currentElementIndex(engine);
  const ElementRecord* table = elementTable(engine->memory);
  int32_t last = lastElementIndex(engine);
  int32_t candidates = 0;
  // There are two passes. The first counts candidates so the draw is uniform; the second walks to
  // the r-th one.
  for (int32_t i = 0; i <= last; ++i) candidates += isCandidate(table[i], i, asking, mask) ? 1 : 0;
  if (candidates == 0) return 0;
  // r is drawn between 1 and candidates. With 3 candidates and r of 2, the second loop answers the
  // second candidate it meets.
  int32_t r = randomNumber(engine->random, engine->memory.base(Arena::RandomPool), 1, candidates);
  for (int32_t i = 0; i <= last; ++i) {
    if (isCandidate(table[i], i, asking, mask) && --r == 0) return elementHandle(engine->memory, i);
  }
  return 0;
}

int32_t distance(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return distanceOf(engine, a, b, true);
}

int32_t distanceXz(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return distanceOf(engine, a, b, false);
}

int32_t dimensionAbs(Engine* engine, int32_t e, int32_t n, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // n counts from 1 in the header's order. An n of 0 or 7 answers 0 without reading the box.
  if (r == nullptr || n < 1 || n > 6) return 0;
  const int32_t words[6] = {r->box.max_x, r->box.max_y, r->box.max_z,
                            r->box.min_x, r->box.min_y, r->box.min_z};
  // The absolute value is taken in 64 bits, so the most negative word cannot overflow. It is then
  // scaled by 512 and passed through wrap32: a word of -3 answers 1536.
  return wrap32(std::llabs(static_cast<int64_t>(words[n - 1])) * 512);
}

int32_t insideAreaXz(Engine* engine, int32_t e, int32_t x1, int32_t x2, int32_t z1, int32_t z2) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  const Vec3i& p = r->position;
  // Both bounds are inclusive and must be given low first: x1 greater than x2 matches no position.
  // -1 is the yes answer.
  return x1 <= p.x && p.x <= x2 && z1 <= p.z && p.z <= z2 ? -1 : 0;
}

int32_t onList(Engine* engine, int32_t first, int32_t count, int32_t step, int32_t, int32_t) {
  // A step that is not positive, or a count times step that comes to 0 or below after wrap32,
  // answers first unchanged and switches nothing on.
  if (step <= 0 || wrap32(static_cast<int64_t>(count) * step) <= 0) return first;
  return switchOnFirstOff(engine, first, count, step);
}

int32_t onRange(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  uint32_t count = recordsBetween(a, b);
  // A b equal to a, or less than one record past it, answers a unchanged.
  if (count == 0) return a;
  return switchOnFirstOff(engine, a, count, 1);
}

int32_t collisionList(Engine* engine, int32_t e, int32_t count, int32_t mask, int32_t, int32_t) {
  return collisionsOf(engine, e, static_cast<uint32_t>(count), 1, mask);
}

int32_t collisionRange(Engine* engine, int32_t a, int32_t b, int32_t mask, int32_t, int32_t) {
  // A loose-frame end handle answers 0 before any range is formed.
  if (isLooseFrame(b)) return 0;
  return collisionsOf(engine, a, recordsBetween(a, b), 1, mask);
}

int32_t random(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  // Without an engine there is no random state, so the lower bound is answered.
  if (engine == nullptr) return std::min(a, b);
  return randomNumber(engine->random, engine->memory.base(Arena::RandomPool), std::min(a, b), std::max(a, b));
}

}  // namespace quarn::handlers
