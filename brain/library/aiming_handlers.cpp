/*
 * Brain library handlers that aim elements. Headings and pitches are worked out from position or
 * velocity offsets through the engine's arctangent table. They are either returned or written into
 * an element's rotation, where x is pitch, y is heading and z is turned back to 0. The smooth
 * forms move only part of the way on each call. Every handler takes five int arguments and ignores
 * those it does not use; each one that looks up an element returns 0 without changes when that
 * element has no record.
 */
#include "brain/library/aiming_handlers.h"

#include <algorithm>
#include <cstdlib>

#include "world/units.h"

namespace quarn::handlers {

namespace {

int32_t sub(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) - b); }
int32_t add(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) + b); }

// Heading toward an offset (dx, dz) in position units: the across part in millimetres, the
// ahead part x 2 (millimetres x 1024), so the ratio is the tangent x 1024 of the table.
int32_t headingToward(const int32_t* arctan, int32_t dx, int32_t dz) {
  // Worked example: dx 5120 and dz 5120 give a = 10, ahead = 10240 and a ratio of 1024, which is a
  // tangent of 1; an across part of zero gives a ratio of 0.
  int32_t a = dx >> 9;
  int32_t ahead = wrap32(static_cast<int64_t>(dz) * 2);
  int64_t ratio = a == 0 ? 0 : std::llabs(static_cast<int64_t>(ahead) / a);
  return tableHeading(arctan, a, dz, ratio, 1);
}

// Pitch toward an offset: 0 on the level, a right angle straight up or down (down when the
// target is not higher), otherwise the table angle of |dy| / ground distance, negative upward.
int32_t pitchToward(const int32_t* arctan, int32_t dx, int32_t dy, int32_t dz, bool targetNotHigher) {
  double x = dx >> 9;
  double z = dz >> 9;
  int64_t ground = nearestRoot(x * x + z * z);
  if (ground == 0) return targetNotHigher ? kHalfTurn / 2 : -kHalfTurn / 2;
  int64_t up = dy >> 9;
  if (up == 0) return 0;
  // The key is the tangent x 1024, as in headingToward: a rise of 100 over a ground distance of
  // 100 gives 1024.
  int32_t a = arctanIndex(arctan, std::llabs(up) * 1024 / ground) * 64;
  return up > 0 ? -a : a;
}

// g - c the short way round (c normalised).
int32_t shortestTurn(int32_t aim, int32_t current) {
  int64_t d = static_cast<int64_t>(aim) - current;
  // A difference of more than half a turn either way is taken round the other way, which is
  // shorter.
  if (d > kHalfTurn) d -= kFullTurn;
  if (d < -kHalfTurn) d += kFullTurn;
  return wrap32(d);
}

// Shift counts come from brains: negative is no shift, beyond 31 is 31.
int32_t shifted(int32_t v, int32_t s) { return v >> std::clamp(s, 0, 31); }

void turnToward(int32_t& angle, int32_t aim, int32_t s) {
  angle = normalizeAngle(angle);
  // The shift sets the step size: 0 jumps straight to the aim, 1 covers half of the remaining turn
  // and 2 a quarter.
  angle = add(angle, shifted(shortestTurn(aim, angle), s));
}

}  // namespace

int32_t directionXzOf(Engine* engine, const ElementRecord& e, const ElementRecord& t) {
  // An element aimed at itself gets heading 0.
  if (&e == &t) return 0;
  return headingToward(tables(engine).arctan, sub(t.position.x, e.position.x),
                       sub(t.position.z, e.position.z));
}

int32_t pitchOf(Engine* engine, const ElementRecord& e, const ElementRecord& t) {
  return pitchToward(tables(engine).arctan, sub(t.position.x, e.position.x), sub(t.position.y, e.position.y),
                     sub(t.position.z, e.position.z), e.position.y >= t.position.y);
}

int32_t track(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // A loose-frame target sets pitch and heading to 0; a target index with no record leaves the
  // rotation as it was.
  if (isLooseFrame(t)) {
    r->rotation.x = 0;
    r->rotation.y = 0;
  } else if (ElementRecord* target = record(engine, t)) {
    r->rotation.x = pitchOf(engine, *r, *target);
    r->rotation.y = directionXzOf(engine, *r, *target);
  }
  return 0;
}

int32_t trackYr(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  if (isLooseFrame(t)) {
    r->rotation.y = 0;
  } else if (ElementRecord* target = record(engine, t)) {
    r->rotation.y = directionXzOf(engine, *r, *target);
  }
  return 0;
}

int32_t trackSmooth(Engine* engine, int32_t e, int32_t t, int32_t s, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int32_t aimX = 0;
  int32_t aimY = 0;
  // Unlike track, a loose frame is approached with the same smoothing, aiming at 0 on both axes,
  // while a missing target still changes nothing.
  if (!isLooseFrame(t)) {
    ElementRecord* target = record(engine, t);
    if (target == nullptr) return 0;
    aimX = pitchOf(engine, *r, *target);
    aimY = directionXzOf(engine, *r, *target);
  }
  turnToward(r->rotation.x, aimX, s);
  turnToward(r->rotation.y, aimY, s);
  return 0;
}

int32_t trackYrSmooth(Engine* engine, int32_t e, int32_t t, int32_t s, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // The target is looked up directly, with no loose-frame case; a missing record leaves the
  // heading unchanged.
  ElementRecord* target = record(engine, t);
  if (r == nullptr || target == nullptr) return 0;
  turnToward(r->rotation.y, directionXzOf(engine, *r, *target), s);
  return 0;
}

int32_t angle(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  if (engine == nullptr) return 0;
  // The table holds the tangent x 1024; this key is the tangent x 512, so it is doubled.
  int32_t scaledB = wrap32(static_cast<int64_t>(b) * 512);
  // For example, a = 4 and b = 8 give scaledB = 4096 and a ratio of 1024.
  int64_t ratio = a == 0 ? 0 : std::llabs(static_cast<int64_t>(scaledB) / a);
  return tableHeading(tables(engine).arctan, a, b, ratio, 2);
}

int32_t directionXz(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  ElementRecord* target = record(engine, t);
  return r == nullptr || target == nullptr ? 0 : directionXzOf(engine, *r, *target);
}

int32_t steerAngleTo(Engine* engine, int32_t e, int32_t x, int32_t z, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int32_t heading = headingToward(tables(engine).arctan, sub(x, r->position.x), sub(z, r->position.z));
  // The result is the heading toward (x, z) relative to the element's current heading.
  return angleDifference(heading, r->rotation.y);
}

int32_t rotationAngle(Engine* engine, int32_t e, int32_t t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  ElementRecord* target = record(engine, t);
  // An element compared with itself, or a missing one, gives 0.
  if (r == nullptr || target == nullptr || r == target) return 0;
  return angleDifference(directionXzOf(engine, *r, *target), r->rotation.y);
}

int32_t sight(Engine* engine, int32_t e, int32_t t, int32_t range, int32_t angle, int32_t) {
  ElementRecord* r = record(engine, e);
  ElementRecord* target = record(engine, t);
  if (r == nullptr || target == nullptr || r == target) return 0;
  // A target beyond range is unseen, whatever its bearing.
  if (distanceBetween(*r, *target, true) > range) return 0;
  int32_t off = angleDifference(directionXzOf(engine, *r, *target), r->rotation.y);
  // Returns -1 when the target is seen. The cone spans `angle` on each side, so an offset of -300
  // with an angle of 500 is seen.
  return std::abs(off) <= angle ? -1 : 0;
}

int32_t orientStraight(Engine* engine, int32_t e, int32_t rateX, int32_t rateZ, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) {
    turnToward(r->rotation.x, 0, rateX);
    turnToward(r->rotation.z, 0, rateZ);
  }
  return 0;
}

int32_t orientForward(Engine* engine, int32_t e, int32_t minSpeed, int32_t rateX, int32_t rateY,
                      int32_t rateZ) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  double vx = r->velocity.x;
  double vz = r->velocity.z;
  // A negative minimum counts as 0, and an element with no horizontal velocity never turns.
  double least = std::max(minSpeed, 0);
  if (vx * vx + vz * vz < least * least || (vx == 0 && vz == 0)) return 0;
  const int32_t* arctan = tables(engine).arctan;
  const Vec3i& v = r->velocity;
  // Moving down or level counts as the target not being higher, so when the scaled horizontal
  // velocity rounds to no ground distance, pitch goes to a right angle downward.
  turnToward(r->rotation.x, pitchToward(arctan, v.x, v.y, v.z, v.y <= 0), rateX);
  turnToward(r->rotation.y, headingToward(arctan, v.x, v.z), rateY);
  turnToward(r->rotation.z, 0, rateZ);
  return 0;
}

int32_t rotationAxis(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int64_t spins[3] = {std::llabs(static_cast<int64_t>(r->spin.x)),
                      std::llabs(static_cast<int64_t>(r->spin.y)),
                      std::llabs(static_cast<int64_t>(r->spin.z))};
  int32_t axis = -1;
  int64_t fastest = 0;
  // The strict comparison keeps the first of equal axes and leaves -1 when nothing spins; 0 is x,
  // 1 is y and 2 is z.
  for (int32_t i = 0; i < 3; ++i) {
    if (spins[i] > fastest) {
      fastest = spins[i];
      axis = i;
    }
  }
  return axis;
}

}  // namespace quarn::handlers
