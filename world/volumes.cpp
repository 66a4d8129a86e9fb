/*
 * Tests positions against the ground triangles of a GroundMap and turns an element away from them.
 * volumeTest decides whether one point is inside the ground volume. probeVolume runs that test at
 * eight points around an element and averages the angles of the points that hit. volumeRebound and
 * volumeSlide turn that mean angle into a new velocity. Both answer -1 when any probe hits, and 0
 * with the element unchanged otherwise.
 */
#include "world/volumes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "core/int_math.h"
#include "world/table_geometry.h"
#include "world/units.h"

namespace quarn {

namespace {

constexpr int32_t kProbeStep = 23040;  // 45 degrees
constexpr int32_t kFullTurnUnits = 184320;
constexpr int32_t kHalfTurnLimit = 92159;

int32_t sineOf(const int32_t* sine, int32_t angle) { return sine[normalizeAngle(angle) >> 6]; }
int32_t cosineOf(const int32_t* sine, int32_t angle) {
  return sine[(normalizeAngle(angle) >> 6) + kSineEntriesPerQuarter];
}
int32_t scaled(int64_t value, int32_t factor) { return wrap32((value * factor) >> 15); }

struct Offset {
  int64_t x, z;
};

// The eight points of e's footprint that probes may snap to, in position units around e: the
// four corners and the four points where its own axes meet the footprint's edges.
std::array<Offset, 8> footprintPoints(const int32_t* sine, const ElementRecord& e) {
  const RecordBox& b = e.box;
  const int32_t points[8][2] = {{b.max_x, b.max_z}, {b.max_x, b.min_z}, {b.min_x, b.min_z},
                                {b.min_x, b.max_z}, {0, b.max_z},       {b.min_x, 0},
                                {0, b.min_z},       {b.max_x, 0}};
  std::array<Offset, 8> out{};
  for (size_t i = 0; i < 8; ++i) {
    AnglePair turned = rotatePair(sine, points[i][0], points[i][1], e.rotation.y);
    // The box values are scaled by 512 into position units after the turn by the element's
    // rotation y.
    out[i] = {static_cast<int64_t>(turned.p) * 512, static_cast<int64_t>(turned.q) * 512};
  }
  return out;
}

}  // namespace

int32_t volumeTest(const GroundMap& map, int32_t x, int32_t y, int32_t up, int32_t z, int32_t) {
  // Arithmetic shifts floor negative positions, so each map unit covers 512 position units.
  int64_t xm = static_cast<int64_t>(x) >> 9, zm = static_cast<int64_t>(z) >> 9;
  int32_t cell = groundCell(map, xm, zm);
  // A point outside every cell is never inside.
  if (cell < 0) return 0;
  int64_t nearestAbove = std::numeric_limits<int64_t>::max(),
          nearestBelow = std::numeric_limits<int64_t>::max();
  bool abovePositive = false, belowPositive = false;
  bool anyAbove = false, anyBelow = false;
  for (uint32_t i = map.cellStart[static_cast<size_t>(cell)];
       i < map.cellStart[static_cast<size_t>(cell) + 1]; ++i) {
    int32_t t = map.cellTriangles[i];
    const int32_t* v = map.triangle(t);
    // Plan-view cross product of the edges from vertex 0, with x at offsets 0, 3, 6 and z at 2, 5,
    // 8. Its sign is the winding seen from above; a zero triangle has no area in plan and is
    // skipped.
    double o = (static_cast<double>(v[5]) - v[2]) * (static_cast<double>(v[6]) - v[0]) -
               (static_cast<double>(v[3]) - v[0]) * (static_cast<double>(v[8]) - v[2]);
    if (o == 0.0 || !triangleHolds(map, t, xm, zm)) continue;
    int64_t h = static_cast<int64_t>(std::trunc(
                    trianglePlaneHeight(map, t, static_cast<double>(xm), static_cast<double>(zm)))) *
                512;
    // A surface within `up` above the point answers 1 at once. A surface exactly at y counts as
    // below, at distance 0.
    if (h > y) {
      if (h - y <= up) return 1;
      if (h - y < nearestAbove) {
        nearestAbove = h - y;
        abovePositive = o > 0;
        anyAbove = true;
      }
    } else if (y - h < nearestBelow) {
      nearestBelow = y - h;
      belowPositive = o > 0;
      anyBelow = true;
    }
  }
  // Otherwise the point is inside when the nearest surface above winds positive or the nearest
  // below does not. With no surface in the cell it is outside.
  return (anyAbove && abovePositive) || (anyBelow && !belowPositive) ? 1 : 0;
}

VolumeProbes probeVolume(const GroundMap& map, const int32_t* sine, const ElementRecord& e, int32_t up,
                         int32_t down, int32_t r) {
  bool snap = r == 0;
  // With r = 0, the element's radius shifted into position units sets the probe distance, and each
  // probe snaps to a footprint point.
  if (snap) r = wrap32(static_cast<int64_t>(e.radius) << 9);
  std::array<Offset, 8> points{};
  if (snap) points = footprintPoints(sine, e);
  VolumeProbes result;
  int64_t sum = 0;
  bool zeroHit = false;
  for (int32_t k = 0; k < 8; ++k) {
    int32_t angle = k * kProbeStep;
    Offset probe{-static_cast<int64_t>(scaled(sineOf(sine, angle), r)),
                 static_cast<int64_t>(scaled(cosineOf(sine, angle), r))};
    if (snap) {
      // The footprint point nearest to twice the probe offset.
      int64_t bestDistance = std::numeric_limits<int64_t>::max();
      Offset best = probe;
      for (const Offset& p : points) {
        int64_t d = std::llabs(p.x - 2 * probe.x) + std::llabs(p.z - 2 * probe.z);
        if (d < bestDistance) {
          bestDistance = d;
          best = p;
        }
      }
      probe = best;
    }
    int32_t px = wrap32(e.position.x + probe.x), pz = wrap32(e.position.z + probe.z);
    if (volumeTest(map, px, e.position.y, up, pz, down) == 0) continue;
    ++result.hits;
    if (k == 0) zeroHit = true;
    // Once probe 0 has hit, angles of 180 degrees and more count as negative. Hits at 0 and 315
    // degrees then sum to -23040 and average to -11520, which is 172800 after normalising, instead
    // of 80640 on the far side.
    sum += zeroHit && angle > kHalfTurnLimit ? angle - kFullTurnUnits : angle;
  }
  // The division truncates toward zero before the mean is brought into one turn.
  if (result.hits > 0) result.meanAngle = normalizeAngle(wrap32(sum / result.hits));
  return result;
}

int32_t volumeRebound(const GroundMap& map, const int32_t* sine, ElementRecord& e, int32_t up, int32_t down,
                      int32_t r) {
  VolumeProbes probes = probeVolume(map, sine, e, up, down, r);
  if (probes.hits == 0) return 0;
  int64_t vx = e.velocity.x >> 9, vz = e.velocity.z >> 9;
  int64_t squares = vx * vx + vz * vz;
  // Horizontal speed comes from the velocity taken 512 times coarser; the sum of squares is
  // clamped to 32 bits before tableSqrt.
  int64_t m =
      tableSqrt(static_cast<uint32_t>(std::min<int64_t>(squares, std::numeric_limits<uint32_t>::max())));
  int64_t speed = m * 512;
  // The vertical velocity is reversed on every hit.
  e.velocity.y = wrap32(-static_cast<int64_t>(e.velocity.y));
  int32_t g = probes.meanAngle;
  // The new velocity points away from the mean hit direction, as (sin g, -cos g) times the speed.
  // When g is below 64 units, it is set straight to -z at full speed.
  if ((g >> 6) == 0) {
    e.velocity.x = 0;
    e.velocity.z = wrap32(-speed);
  } else {
    e.velocity.x = scaled(speed, sineOf(sine, g));
    e.velocity.z = wrap32(-static_cast<int64_t>(scaled(speed, cosineOf(sine, g))));
  }
  return -1;
}

int32_t volumeSlide(const GroundMap& map, const int32_t* sine, ElementRecord& e, int32_t up, int32_t down,
                    int32_t r, int32_t keep) {
  VolumeProbes probes = probeVolume(map, sine, e, up, down, r);
  if (probes.hits == 0) return 0;
  // keep is a fraction of 1024: 1024 keeps the remaining velocity, 512 halves it, and 0 stops it.
  keep = std::clamp(keep, 0, 1024);
  // The wall lies towards (-sin g, cos g).
  double angle = probes.meanAngle / 512.0 * std::numbers::pi / 180.0;
  double wx = -std::sin(angle), wz = std::cos(angle);
  double vx = e.velocity.x, vz = e.velocity.z;
  double into = vx * wx + vz * wz;
  // Only motion into the wall is removed; velocity moving away from it keeps its direction.
  if (into > 0) {
    vx -= into * wx;
    vz -= into * wz;
  }
  e.velocity.x = wrap32(std::llround(vx * keep / 1024.0));
  e.velocity.z = wrap32(std::llround(vz * keep / 1024.0));
  return -1;
}

}  // namespace quarn
