/*
 * Applies forces to element records and measures their speed. Each handler looks up the record by
 * handle; when there is none it changes nothing and answers 0. Velocity or spin is changed through
 * add, sub and mul32, so the arithmetic never overflows a C++ int. The shared helpers take an
 * Axis, a pointer to one Vec3i member, so the same loop can serve all three axes or only some of
 * them. Turns use the engine's sine tables. Most handlers answer 0; the speed readers, steer,
 * reboundYrFactor and the attract_*r family answer a measure.
 */
#include "brain/library/force_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "world/units.h"

namespace quarn::handlers {

namespace {

using Axis = int32_t Vec3i::*;

// Each sum, difference and product is formed in 64 bits, so the operation itself cannot overflow,
// and is then brought back to 32 bits by wrap32.
int32_t add(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) + b); }
int32_t sub(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) - b); }
int32_t mul32(int32_t a, int32_t b) { return wrap32(static_cast<int64_t>(a) * b); }

// The vector (0, 0, s) turned by the element's rotation, that is, s along the way the element
// faces; thrust adds it and speedSet assigns it.
Vec3i forward(Engine* engine, const ElementRecord& r, int32_t s) {
  return rotateVector(tables(engine).sine, {0, 0, s}, r.rotation);
}

// Worked example: position 1000 with velocity 50 becomes position 800 with velocity -50, on the
// one axis named.
int32_t reboundAxis(Engine* engine, int32_t e, Axis axis) {
  if (ElementRecord* r = record(engine, e)) {
    r->position.*axis = sub(r->position.*axis, mul32(4, r->velocity.*axis));
    r->velocity.*axis = wrap32(-static_cast<int64_t>(r->velocity.*axis));
  }
  return 0;
}

// Velocity components shifted down to millimetres, combined in floating point.
int64_t speedMm(const ElementRecord& r, bool withY) {
  // An arithmetic shift rounds toward minus infinity, so 1024 gives 2 and -1 gives -1. Squaring
  // removes the sign. With x 1024 and z 1536, nearestRoot receives 13.
  double x = r.velocity.x >> 9;
  double y = withY ? r.velocity.y >> 9 : 0;
  double z = r.velocity.z >> 9;
  return nearestRoot(x * x + y * y + z * z);
}

// v x f / 512 toward zero, the product kept to 32 bits.
int32_t frictionOf(int32_t v, int32_t f) { return mul32(v, f) / 512; }

// field selects velocity or spin, and each listed axis becomes v x f / 512. With f 512 the value
// is kept, with 256 it is halved, with 0 it stops. For example v -3 with f 256 gives -768 / 512 =
// -1, because the division truncates toward zero.
int32_t frictionOn(Engine* engine, int32_t e, int32_t f, Vec3i ElementRecord::*field,
                   std::initializer_list<Axis> axes) {
  if (ElementRecord* r = record(engine, e)) {
    for (Axis a : axes) (r->*field).*a = frictionOf((r->*field).*a, f);
  }
  return 0;
}

// Air drag, growing with the square of the speed; a speed so high that its square leaves 32 bits
// is halved instead.
int32_t dragOn(Engine* engine, int32_t e, int32_t k, std::initializer_list<Axis> axes) {
  // Worked example: v 40960 gives s 10 and p 100; with k 8192 the amount is 100 + 10 = 110, and v
  // becomes 40850. The constant 10 also applies at low speed, so v 5 (p 0) becomes -5.
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  for (Axis a : axes) {
    int32_t v = r->velocity.*a;
    int64_t s = v >> 12;
    int64_t p = s * s;
    // Axes handled earlier in this call have already lost their drag before every listed axis is
    // halved.
    if (p >= (int64_t{1} << 32)) {
      for (Axis h : axes) r->velocity.*h >>= 1;
      return 0;
    }
    int32_t low = static_cast<int32_t>(static_cast<uint32_t>(p));
    int32_t amount = wrap32(static_cast<int64_t>(low) * k / 8192 + 10);
    r->velocity.*a = v >= 0 ? sub(v, amount) : add(v, amount);
  }
  return 0;
}

// The value is widened before llabs so that INT32_MIN has a magnitude, 2^31, that can be
// represented.
int64_t absolute(int32_t v) { return std::llabs(static_cast<int64_t>(v)); }

// velocity += (to - from) x k / d on the given axes, d the largest of their distances.
void attractToward(ElementRecord& r, Vec3i to, int32_t k, std::initializer_list<Axis> axes) {
  // Worked example: from (0,0,0) toward (100,50,0) with k 10, d is 100, and the velocity gains
  // (10,5,0). The farthest axis always gains exactly k.
  int64_t d = 0;
  for (Axis a : axes) d = std::max(d, absolute(sub(r.position.*a, to.*a)));
  // An element already at the target on every listed axis is left alone, which also keeps d out of
  // the divisor when it is 0.
  if (d == 0) return;
  for (Axis a : axes)
    r.velocity.*a = add(r.velocity.*a, wrap32(static_cast<int64_t>(sub(to.*a, r.position.*a)) * k / d));
}

int32_t attractOn(Engine* engine, int32_t e, int32_t t, int32_t k, std::initializer_list<Axis> axes) {
  ElementRecord* r = record(engine, e);
  ElementRecord* target = record(engine, t);
  // The target's position is read at call time; a missing element or target makes this a no-op.
  if (r != nullptr && target != nullptr) attractToward(*r, target->position, k, axes);
  return 0;
}

// Turns the spin toward the angle a: spin += rate while the angle lies ahead the short way,
// -= rate otherwise. Answers how far the rotation is from a.
int32_t attractAngle(Engine* engine, int32_t e, int32_t a, int32_t rate, Axis axis) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // Worked example: rotation a little below a full turn and a just above 0 give d close to a full
  // turn. That is more than a half turn, so d flips negative, the spin grows, and the rotation
  // wraps forward past 0 to reach a.
  int32_t d = normalizeAngle(r->rotation.*axis) - normalizeAngle(a);
  int32_t distance = d < 0 ? -d : d;
  if (distance > kHalfTurn) d = -d;
  // At d 0 the spin still drops by rate.
  r->spin.*axis = d < 0 ? add(r->spin.*axis, rate) : sub(r->spin.*axis, rate);
  // The answer is |d| taken before the flip, so it can exceed a half turn.
  return distance;
}

}  // namespace

int32_t gravity(Engine* engine, int32_t e, int32_t gx, int32_t gy, int32_t gz, int32_t) {
  // Adds gx, gy and gz as given, once per call.
  if (ElementRecord* r = record(engine, e))
    r->velocity = {add(r->velocity.x, gx), add(r->velocity.y, gy), add(r->velocity.z, gz)};
  return 0;
}

int32_t reboundX(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return reboundAxis(engine, e, &Vec3i::x);
}
int32_t reboundY(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return reboundAxis(engine, e, &Vec3i::y);
}
int32_t reboundZ(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return reboundAxis(engine, e, &Vec3i::z);
}

int32_t reboundYr(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) {
    r->rotation.y = sub(r->rotation.y, mul32(4, r->spin.y));
    // Worked example: spin 100 with f 256 becomes -50; f 512 reverses the spin at full strength.
    r->spin.y = wrap32(-static_cast<int64_t>(r->spin.y) * f / 512);
  }
  return 0;
}

int32_t reboundYrFactor(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  double vx = r->velocity.x;
  double vz = r->velocity.z;
  double speedXz = std::sqrt(vx * vx + vz * vz);
  // Below one velocity unit the element counts as standing still, and this also keeps speedXz out
  // of the divisor.
  if (speedXz < 1.0) return 0;
  // The forward part of the motion: the velocity turned into the element's heading.
  AnglePair lf = rotatePair(tables(engine).sine, r->velocity.x, r->velocity.z,
                            normalizeAngle(-normalizeAngle(r->rotation.y)));
  // Moving straight ahead, lf.q is close to speedXz, which gives 512; the clamp bounds the result
  // to -512..512.
  return static_cast<int32_t>(std::clamp<double>(std::round(lf.q * 512.0 / speedXz), -512, 512));
}

int32_t thrust(Engine* engine, int32_t e, int32_t s, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) {
    Vec3i f = forward(engine, *r, s);
    r->velocity = {add(r->velocity.x, f.x), add(r->velocity.y, f.y), add(r->velocity.z, f.z)};
  }
  return 0;
}

int32_t speedSet(Engine* engine, int32_t e, int32_t s, int32_t, int32_t, int32_t) {
  // Unlike thrust, the whole velocity is replaced, y included, by s along the facing.
  if (ElementRecord* r = record(engine, e)) r->velocity = forward(engine, *r, s);
  return 0;
}

int32_t thrustXz(Engine* engine, int32_t e, int32_t s, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) {
    const int8_t* fine = tables(engine).fine;
    // Only the yaw and the byte table are used, and velocity y is left alone. Here the product of
    // the table entry and s is kept to 32 bits before the shift by 7, whereas speedXzSet forms it
    // in 64 bits.
    r->velocity.x = add(r->velocity.x, mul32(byteSine(fine, r->rotation.y), s) >> 7);
    r->velocity.z = add(r->velocity.z, mul32(byteCosine(fine, r->rotation.y), s) >> 7);
  }
  return 0;
}

int32_t speedXzSet(Engine* engine, int32_t e, int32_t s, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) {
    const int8_t* fine = tables(engine).fine;
    r->velocity.x = wrap32((static_cast<int64_t>(byteSine(fine, r->rotation.y)) * s) >> 7);
    r->velocity.z = wrap32((static_cast<int64_t>(byteCosine(fine, r->rotation.y)) * s) >> 7);
  }
  return 0;
}

int32_t speedLz(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // The velocity expressed in the element's own frame; its z is the signed forward speed, negative
  // when moving backward.
  return r == nullptr ? 0 : inverseRotateVector(tables(engine).sine, r->velocity, r->rotation).z;
}

int32_t velocity(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : wrap32(speedMm(*r, true));
}

int32_t velocityXz(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : wrap32(speedMm(*r, false));
}

int32_t speed(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // The millimetre magnitude is shifted back into velocity units, so the low 9 bits are always 0:
  // 4 becomes 2048.
  return r == nullptr ? 0 : wrap32(speedMm(*r, true) << 9);
}

int32_t speedXz(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : wrap32(speedMm(*r, false) << 9);
}

int32_t speedXzLimit(Engine* engine, int32_t e, int32_t max, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  double vx = r->velocity.x;
  double vz = r->velocity.z;
  double current = std::sqrt(vx * vx + vz * vz);
  // A negative max counts as 0 and stops horizontal motion. Because max is at least 0 after this,
  // a current speed of 0 returns at the next check before any division.
  double allowed = std::max(max, 0);
  if (current <= allowed) return 0;
  // Worked example: velocity (300, 400) has a current speed of 500; with max 250 it becomes (150,
  // 200). Truncation toward zero keeps the new speed at or below max. Velocity y is untouched.
  r->velocity.x = static_cast<int32_t>(std::trunc(vx * allowed / current));
  r->velocity.z = static_cast<int32_t>(std::trunc(vz * allowed / current));
  return 0;
}

int32_t friction(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::velocity, {&Vec3i::x, &Vec3i::y, &Vec3i::z});
}
int32_t frictionXz(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::velocity, {&Vec3i::x, &Vec3i::z});
}
int32_t frictionY(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::velocity, {&Vec3i::y});
}
int32_t frictionXr(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::spin, {&Vec3i::x});
}
int32_t frictionYr(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::spin, {&Vec3i::y});
}
int32_t frictionZr(Engine* engine, int32_t e, int32_t f, int32_t, int32_t, int32_t) {
  return frictionOn(engine, e, f, &ElementRecord::spin, {&Vec3i::z});
}

int32_t drag(Engine* engine, int32_t e, int32_t k, int32_t, int32_t, int32_t) {
  return dragOn(engine, e, k, {&Vec3i::x, &Vec3i::y, &Vec3i::z});
}
int32_t dragXz(Engine* engine, int32_t e, int32_t k, int32_t, int32_t, int32_t) {
  // On overflow only x and z are halved.
  return dragOn(engine, e, k, {&Vec3i::x, &Vec3i::z});
}
int32_t dragY(Engine* engine, int32_t e, int32_t k, int32_t, int32_t, int32_t) {
  return dragOn(engine, e, k, {&Vec3i::y});
}

int32_t attract(Engine* engine, int32_t e, int32_t t, int32_t k, int32_t, int32_t) {
  return attractOn(engine, e, t, k, {&Vec3i::x, &Vec3i::y, &Vec3i::z});
}
int32_t attractXz(Engine* engine, int32_t e, int32_t t, int32_t k, int32_t, int32_t) {
  // The height difference plays no part here, not even in d.
  return attractOn(engine, e, t, k, {&Vec3i::x, &Vec3i::z});
}
int32_t attractY(Engine* engine, int32_t e, int32_t t, int32_t k, int32_t, int32_t) {
  return attractOn(engine, e, t, k, {&Vec3i::y});
}
// The strength k arrives as the fifth argument.
int32_t attractPoint(Engine* engine, int32_t e, int32_t x, int32_t y, int32_t z, int32_t k) {
  if (ElementRecord* r = record(engine, e))
    attractToward(*r, {x, y, z}, k, {&Vec3i::x, &Vec3i::y, &Vec3i::z});
  return 0;
}
// Here r is the turning rate, not a record.
int32_t attractXr(Engine* engine, int32_t e, int32_t a, int32_t r, int32_t, int32_t) {
  return attractAngle(engine, e, a, r, &Vec3i::x);
}
int32_t attractYr(Engine* engine, int32_t e, int32_t a, int32_t r, int32_t, int32_t) {
  return attractAngle(engine, e, a, r, &Vec3i::y);
}
int32_t attractZr(Engine* engine, int32_t e, int32_t a, int32_t r, int32_t, int32_t) {
  return attractAngle(engine, e, a, r, &Vec3i::z);
}

int32_t steer(Engine* engine, int32_t e, int32_t turn, int32_t grip, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  const int32_t* sine = tables(engine).sine;
  int32_t h = normalizeAngle(r->rotation.y);
  int32_t vx = r->velocity.x;
  int32_t vz = r->velocity.z;
  // 1-2. The velocity split along the direction a (the heading turned a right angle and the
  // turn) into a part P that carries on and a sideways part Q.
  int32_t k = mul32(turn, 85) >> 8;
  int32_t a = normalizeAngle(add(add(h, kHalfTurn / 2), k));
  AnglePair p{vx, vz};
  AnglePair q{0, 0};
  // When a is 0 the split is not needed: P keeps the whole velocity and Q stays zero.
  if (a != 0) {
    AnglePair xz = rotatePair(sine, vx, vz, kFullTurn - a);
    p = rotatePair(sine, xz.p, 0, a);
    q = rotatePair(sine, 0, xz.q, a);
  }
  // 3-5.
  r->velocity.x = p.p;
  r->velocity.z = p.q;
  double px = p.p >> 9;
  double pz = p.q >> 9;
  int32_t s = wrap32(nearestRoot(px * px + pz * pz));
  // The heading change grows with the kept speed: k 99 with s 20 gives 1980 >> 10 = 1.
  int32_t k2 = mul32(k, s) >> 10;
  // 6-7. Which way the element moves relative to its heading decides the way it turns.
  AnglePair lf = rotatePair(sine, vx, vz, normalizeAngle(-h));
  int32_t heading = h;
  if (lf.q >= 0) {
    heading = add(h, k2);
  } else {
    heading = sub(h, k2);
    // When moving backward the heading turns the other way and the reported speed becomes
    // negative.
    s = wrap32(-static_cast<int64_t>(s));
  }
  r->rotation.y = normalizeAngle(heading);
  // 8. Grip keeps part of the sideways motion.
  r->velocity.x = add(r->velocity.x, mul32(q.p, grip) >> 9);
  r->velocity.z = add(r->velocity.z, mul32(q.q, grip) >> 9);
  // The signed speed goes back up into velocity units. Grip 512 keeps all the sideways motion and
  // 0 drops it.
  return mul32(s, 512);
}

int32_t follow(Engine* engine, int32_t e, int32_t t, int32_t distance, int32_t height, int32_t rate) {
  ElementRecord* r = record(engine, e);
  ElementRecord* target = record(engine, t);
  if (r == nullptr || target == nullptr) return 0;
  AnglePair behind =
      rotatePair(tables(engine).sine, 0, wrap32(-static_cast<int64_t>(distance)), target->rotation.y);
  Vec3i aim{add(target->position.x, behind.p), add(target->position.y, height),
            add(target->position.z, behind.q)};
  for (Axis a : {&Vec3i::x, &Vec3i::y, &Vec3i::z})
    r->velocity.*a = wrap32((static_cast<int64_t>(aim.*a) - r->position.*a) * rate / 512);
  return 0;
}

int32_t lift(Engine* engine, int32_t e, int32_t factor, int32_t max, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int32_t ahead = inverseRotateVector(tables(engine).sine, r->velocity, r->rotation).z;
  int64_t amount = static_cast<int64_t>(ahead) * factor / 512;
  int64_t m = absolute(max);
  // Worked example: ahead 1000 with factor 256 gives 500; max -300 gives m 300, so velocity y
  // gains 300. The sign of max does not matter.
  r->velocity.y = add(r->velocity.y, wrap32(std::clamp(amount, -m, m)));
  return 0;
}

int32_t oscillate(Engine* engine, int32_t e, int32_t amplitude, int32_t period, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // A period of 0 or less does nothing, which keeps the modulo and the division defined.
  if (r == nullptr || period <= 0) return 0;
  const int32_t* sine = tables(engine).sine;
  uint32_t now = world(engine).tick.counter;
  auto height = [&](uint32_t t) {
    int32_t angle =
        static_cast<int32_t>(static_cast<int64_t>(t % static_cast<uint32_t>(period)) * kFullTurn / period);
    return wrap32((static_cast<int64_t>(sine[angle >> 6]) * amplitude) >> 15);
  };
  // The change in height over one tick, so the position traces the sine curve as long as
  // velocity_update runs once per tick. The modulo inside height keeps the step continuous across
  // period boundaries.
  r->velocity.y = sub(height(now + 1), height(now));
  return 0;
}

}  // namespace quarn::handlers
