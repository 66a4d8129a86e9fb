/*
 * Carries out the ground, boundary and volume instructions on element records. Every height query
 * goes through groundUnder, which also stores the triangle it chose in the shared GroundState's
 * lastTriangle. The slope handlers then call lastGroundNormal, so each handler must query the
 * ground first, and any other ground query in between would change the triangle read. The tilt
 * that fits a normal comes from tiltFor and is applied part way or wholly. The volume handlers
 * pass the current volume and the sine table on to the world's volume functions.
 */
#include "brain/library/ground_handlers.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

#include "world/ground_map.h"
#include "world/ground_shape.h"
#include "world/ground_state.h"
#include "world/units.h"
#include "world/volumes.h"

namespace quarn::handlers {

namespace {

// Angles are in 1/512 degree, so one radian is 512 * 180 / pi, about 29335 units.
constexpr double kUnitsPerRadian = 512.0 * 180.0 / std::numbers::pi;

struct Normal {
  double x, y, z;
};

// The ground under r, remembering the triangle chosen for the slope queries.
int32_t groundUnder(Engine* engine, const ElementRecord& r) {
  GroundState& g = world(engine).ground;
  // A current boundary map is asked first, and it writes the chosen triangle itself.
  if (const GroundMap* map = currentGround(g))
    return groundHeight(*map, r.position.x, r.position.z, r.position.y, r.radius, &g.lastTriangle);
  // Reset before the shape search so that no shape, or a point outside it, leaves no stale
  // triangle for the slope queries.
  g.lastTriangle = -1;
  if (g.shape) {
    // The shape is searched on x and z shifted right by 9 (1024 gives 2), while its height is
    // taken from the full position.
    int32_t t = groundShapeTriangle(*g.shape, r.position.x >> 9, r.position.z >> 9);
    g.lastTriangle = t;
    // A negative triangle means outside the shape: height 0, and lastTriangle stays negative, so
    // there is no normal.
    return t < 0 ? 0 : groundShapeHeight(*g.shape, r.position.x, r.position.z);
  }
  return 0;
}

// v holds three vertices as nine x, y, z words; the normal is the cross product of edges v1 - v0
// and v2 - v0. Example: (0,0,0), (0,0,1), (1,0,0) gives (0,1,0).
std::optional<Normal> normalOfTriangle(const int32_t* v) {
  double ux = v[3] - v[0], uy = v[4] - v[1], uz = v[5] - v[2];
  double wx = v[6] - v[0], wy = v[7] - v[1], wz = v[8] - v[2];
  Normal n{uy * wz - uz * wy, uz * wx - ux * wz, ux * wy - uy * wx};
  double length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
  // A degenerate triangle (zero length) or a vertical one (n.y is 0) gives no normal.
  if (length == 0.0 || n.y == 0.0) return std::nullopt;
  // Flipping by the sign of n.y makes the result unit length and always pointing up.
  double s = n.y < 0 ? -1.0 / length : 1.0 / length;
  return Normal{n.x * s, n.y * s, n.z * s};
}

// The upward normal of the triangle the last ground query chose.
std::optional<Normal> lastGroundNormal(Engine* engine) {
  const GroundState& g = world(engine).ground;
  if (g.lastTriangle < 0) return std::nullopt;
  if (const GroundMap* map = currentGround(g)) {
    // A triangle index past the map's count gives no normal.
    if (g.lastTriangle >= map->triangleCount()) return std::nullopt;
    return normalOfTriangle(map->triangle(g.lastTriangle));
  }
  // The shape is used only when no map is current, in the same order as groundUnder.
  if (g.shape && g.lastTriangle < static_cast<int32_t>(g.shape->triangles.size()))
    return normalOfTriangle(g.shape->triangles[static_cast<size_t>(g.lastTriangle)].vertices.data());
  return std::nullopt;
}

struct Tilt {
  int32_t x, z;
};

// The x and z rotations that stand r's up axis along n, keeping its heading.
Tilt tiltFor(const ElementRecord& r, Normal n) {
  // The negated heading in radians turns n into the element's own frame as (hx, hz).
  double heading = -normalizeAngle(r.rotation.y) / kUnitsPerRadian;
  double hx = std::cos(heading) * n.x - std::sin(heading) * n.z;
  double hz = std::sin(heading) * n.x + std::cos(heading) * n.z;
  // The clamp keeps asin defined when rounding puts hz just outside -1..1. Flat ground, n =
  // (0,1,0), gives x = 0 and z = atan2(0, 1) = 0: no tilt.
  double x = std::asin(std::clamp(hz, -1.0, 1.0)) * kUnitsPerRadian;
  double z = std::atan2(-hx, n.y) * kUnitsPerRadian;
  return {normalizeAngle(static_cast<int32_t>(std::lround(x))),
          normalizeAngle(static_cast<int32_t>(std::lround(z)))};
}

// Moves from towards to by g/1024 of the difference angleDifference gives; d is 64-bit so d * g
// cannot overflow, and the division truncates towards zero. With d = 1000 and g = 512 the step is
// 500.
int32_t partWay(int32_t from, int32_t to, int32_t g) {
  int64_t d = angleDifference(to, from);
  return normalizeAngle(wrap32(normalizeAngle(from) + d * g / 1024));
}

int32_t steepness(Normal n) {
  // The angle between n and the vertical: 45 degrees (n.y about 0.7071) gives 23040.
  return static_cast<int32_t>(std::lround(std::acos(std::clamp(n.y, -1.0, 1.0)) * kUnitsPerRadian));
}

void setOnGround(ElementRecord& r, int32_t ground, int32_t offset) {
  r.velocity.y = 0;
  // The sum is taken in 64 bits and wrapped, so ground plus offset cannot overflow.
  r.position.y = wrap32(static_cast<int64_t>(ground) + offset);
}

const GroundMap* mapOfHandle(Engine* engine, int32_t b) {
  // An unknown handle gives a negative index and so no map; groundMapOf may also answer null for
  // an element without one.
  int32_t index = indexOf(engine, b);
  return index < 0 ? nullptr : groundMapOf(world(engine).ground, index);
}

}  // namespace

int32_t groundLevel(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : groundUnder(engine, *r);
}

int32_t aboveGroundLevel(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  return r == nullptr ? 0 : wrap32(static_cast<int64_t>(r->position.y) - groundUnder(engine, *r));
}

int32_t overGround(Engine* engine, int32_t e, int32_t offset, int32_t, int32_t, int32_t) {
  if (ElementRecord* r = record(engine, e)) setOnGround(*r, groundUnder(engine, *r), offset);
  return 0;
}

int32_t overGroundG(Engine* engine, int32_t e, int32_t offset, int32_t g, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // Must come before lastGroundNormal so that the normal belongs to this element's triangle.
  int32_t ground = groundUnder(engine, *r);
  // Without a normal the rotation is kept, but the element is still placed on the ground.
  if (std::optional<Normal> n = lastGroundNormal(engine)) {
    Tilt aim = tiltFor(*r, *n);
    // g of 0 leaves the tilt as it is; 1024 takes the aim wholly.
    g = std::clamp(g, 0, 1024);
    r->rotation.x = partWay(r->rotation.x, aim.x, g);
    r->rotation.z = partWay(r->rotation.z, aim.z, g);
  }
  setOnGround(*r, ground, offset);
  return 0;
}

int32_t overGroundSlope(Engine* engine, int32_t e, int32_t offset, int32_t limit, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int32_t ground = groundUnder(engine, *r);
  // A limit of 0 or below disables the steepness check.
  if (std::optional<Normal> n = lastGroundNormal(engine); n && (limit <= 0 || steepness(*n) <= limit)) {
    Tilt aim = tiltFor(*r, *n);
    r->rotation.x = aim.x;
    r->rotation.z = aim.z;
  }
  setOnGround(*r, ground, offset);
  return 0;
}

int32_t groundSlope(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  // Its height is discarded; the call only sets lastTriangle.
  groundUnder(engine, *r);
  std::optional<Normal> n = lastGroundNormal(engine);
  return n ? steepness(*n) : 0;
}

int32_t groundColor(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  const GroundState& g = world(engine).ground;
  if (r == nullptr || !g.shape) return 0;
  // The colour always comes from the shape, even while a boundary map is current.
  return static_cast<int32_t>(groundShapeColour(*g.shape, r->position.x, r->position.z));
}

int32_t boundaryRebound(Engine* engine, int32_t e, int32_t elasticity, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr) return 0;
  int32_t ground = groundUnder(engine, *r);
  std::optional<Normal> n = lastGroundNormal(engine);
  // Above or on the ground, or without a normal, nothing changes, not even the height.
  if (!n || r->position.y >= ground) return 0;
  r->position.y = ground;
  double k = std::clamp(elasticity, 0, 1024) / 1024.0;
  double vx = r->velocity.x, vy = r->velocity.y, vz = r->velocity.z;
  // into is the velocity along the normal; it is negative only while moving into the ground.
  double into = vx * n->x + vy * n->y + vz * n->z;
  if (into < 0) {
    // k of 0 removes the inward part and 1 reverses it. Example: v = (0,-100,0), n = (0,1,0), k =
    // 0.5 gives push -150 and a new vy of 50.
    double push = (1.0 + k) * into;
    r->velocity.x = wrap32(std::llround(vx - push * n->x));
    r->velocity.y = wrap32(std::llround(vy - push * n->y));
    r->velocity.z = wrap32(std::llround(vz - push * n->z));
  }
  return 0;
}

int32_t bottom(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // box.min_y is scaled by 512 into position units, so min_y -2 adds -1024.
  return r == nullptr
             ? 0
             : wrap32(static_cast<int64_t>(r->position.y) + static_cast<int64_t>(r->box.min_y) * 512);
}

int32_t groundSet(Engine* engine, int32_t b, int32_t, int32_t, int32_t, int32_t) {
  if (mapOfHandle(engine, b) == nullptr) return 0;
  GroundState& g = world(engine).ground;
  g.groundElement = indexOf(engine, b);
  // The old triangle index belongs to the previous map, so it is dropped.
  g.lastTriangle = -1;
  return 0;
}

int32_t volumeSet(Engine* engine, int32_t b, int32_t, int32_t, int32_t, int32_t) {
  // A handle without a ground map clears the volume to -1.
  world(engine).ground.volumeElement = mapOfHandle(engine, b) == nullptr ? -1 : indexOf(engine, b);
  return 0;
}

int32_t insideVolume(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  const GroundMap* volume = currentVolume(world(engine).ground);
  if (r == nullptr || volume == nullptr) return 0;
  // Only a volumeTest result of 1 answers true (-1); any other result answers 0.
  return volumeTest(*volume, r->position.x, r->position.y, 0, r->position.z, 0) == 1 ? -1 : 0;
}

int32_t volumeReboundHandler(Engine* engine, int32_t e, int32_t up, int32_t down, int32_t r, int32_t) {
  ElementRecord* rec = record(engine, e);
  const GroundMap* volume = currentVolume(world(engine).ground);
  if (rec == nullptr || volume == nullptr) return 0;
  return volumeRebound(*volume, tables(engine).sine, *rec, up, down, r);
}

int32_t volumeSlideHandler(Engine* engine, int32_t e, int32_t up, int32_t down, int32_t r, int32_t keep) {
  ElementRecord* rec = record(engine, e);
  const GroundMap* volume = currentVolume(world(engine).ground);
  if (rec == nullptr || volume == nullptr) return 0;
  return volumeSlide(*volume, tables(engine).sine, *rec, up, down, r, keep);
}

}  // namespace quarn::handlers
