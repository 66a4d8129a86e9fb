/*
 * Answers ground queries on a GroundMap: a point finds its cell by shifting by half the extent,
 * the cell's triangles are tested by the signs of their x-z edges, and the chosen triangle's plane
 * gives the height. groundHeight converts position units to millimetres before these steps and
 * back after them.
 */
#include "world/ground_map.h"

#include <cmath>
#include <limits>

#include "world/units.h"

namespace quarn {

namespace {

// Twice the signed x-z area of a, b and the point; its sign tells which side of edge a-b the point
// lies on.
double crossXz(const int32_t* v, int a, int b, double px, double pz) {
  double ax = v[a * 3], az = v[a * 3 + 2];
  double bx = v[b * 3], bz = v[b * 3 + 2];
  return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
}

}  // namespace

void listUprightTriangles(GroundMap& map) {
  map.upright.clear();
  for (int32_t t = 0; t < map.triangleCount(); ++t) {
    const int32_t* v = map.triangle(t);
    // Zero area means the x-z projection is a line. Clearing the list first keeps repeated calls
    // from listing a triangle twice.
    if (crossXz(v, 0, 1, v[6], v[8]) == 0.0) map.upright.push_back(t);
  }
}

int32_t groundCell(const GroundMap& map, int64_t x, int64_t z) {
  int64_t e = map.extent;
  if (e <= 0) return -1;
  int64_t half = e / 2;
  int64_t cx = x + half, cz = z + half;
  // Below -E/2 the integer division would round towards cell 0; such points lie outside.
  if (cx < 0 || cz < 0) return -1;
  // With E = 1000, x = 499 gives 999 * 128 / 1000 = 127, while x = 500 gives 128 and lies outside.
  int64_t column = cx * kGroundGridSide / e;
  int64_t row = cz * kGroundGridSide / e;
  if (column >= kGroundGridSide || row >= kGroundGridSide) return -1;
  return static_cast<int32_t>(row * kGroundGridSide + column);
}

bool triangleHolds(const GroundMap& map, int32_t t, int64_t x, int64_t z) {
  const int32_t* v = map.triangle(t);
  double px = static_cast<double>(x), pz = static_cast<double>(z);
  double area = crossXz(v, 0, 1, v[6], v[8]);
  if (area == 0.0) return false;
  double c0 = crossXz(v, 0, 1, px, pz), c1 = crossXz(v, 1, 2, px, pz), c2 = crossXz(v, 2, 0, px, pz);
  // Matching the area's sign accepts either winding. Zeros pass, so a point on a shared edge is
  // held by both triangles.
  if (area > 0) return c0 >= 0 && c1 >= 0 && c2 >= 0;
  return c0 <= 0 && c1 <= 0 && c2 <= 0;
}

double trianglePlaneHeight(const GroundMap& map, int32_t t, double x, double z) {
  const int32_t* v = map.triangle(t);
  if (v[1] == v[4] && v[1] == v[7]) return v[1];
  double ux = v[3] - v[0], uy = v[4] - v[1], uz = v[5] - v[2];
  double wx = v[6] - v[0], wy = v[7] - v[1], wz = v[8] - v[2];
  double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
  if (ny == 0.0) return v[1];  // a wall: no height of its own under a point
  // Solves n . (p - v0) = 0 for y, with n = u x w.
  return v[1] - (nx * (x - v[0]) + nz * (z - v[2])) / ny;
}

std::array<int32_t, 3> triangleNormal(const GroundMap& map, int32_t t) {
  const int32_t* v = map.triangle(t);
  double ux = v[3] - v[0], uy = v[4] - v[1], uz = v[5] - v[2];
  double wx = v[6] - v[0], wy = v[7] - v[1], wz = v[8] - v[2];
  double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
  double length = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (length == 0.0 || ny == 0.0) return {0, 65536, 0};
  // Flipped so the normal points up whatever the winding.
  if (ny < 0) nx = -nx, ny = -ny, nz = -nz;
  return {static_cast<int32_t>(std::lround(nx / length * 65536)),
          static_cast<int32_t>(std::lround(ny / length * 65536)),
          static_cast<int32_t>(std::lround(nz / length * 65536))};
}

int32_t groundHeight(const GroundMap& map, int32_t x, int32_t z, int32_t y, int32_t margin, int32_t* picked) {
  if (picked != nullptr) *picked = -1;
  int64_t xm = static_cast<int64_t>(x) >> 9, zm = static_cast<int64_t>(z) >> 9;
  int32_t cell = groundCell(map, xm, zm);
  if (cell < 0) return 0;
  int64_t reach = static_cast<int64_t>(y) + static_cast<int64_t>(margin) * 512;
  int32_t containing = 0;
  int32_t only = -1;
  int64_t onlyHeight = 0;
  int32_t best = -1;
  int64_t bestHeight = 0;
  int64_t bestDistance = std::numeric_limits<int64_t>::max();
  for (uint32_t i = map.cellStart[static_cast<size_t>(cell)];
       i < map.cellStart[static_cast<size_t>(cell) + 1]; ++i) {
    int32_t t = map.cellTriangles[i];
    if (!triangleHolds(map, t, xm, zm)) continue;
    double mm = trianglePlaneHeight(map, t, static_cast<double>(xm), static_cast<double>(zm));
    int64_t h = static_cast<int64_t>(std::trunc(mm)) * 512;
    // A single holding triangle is counted before the reach test, so it wins even when it lies
    // above y + margin.
    if (++containing == 1) {
      only = t;
      onlyHeight = h;
    }
    if (h >= reach) continue;
    // With y = 0 and margin 100 (reach 51200), a floor at 50 mm scores 25600 and one at -100 mm
    // scores 102400, so the first wins. Ties keep file order.
    int64_t distance = h > y ? h - y : reach - h;
    if (distance < bestDistance) {
      bestDistance = distance;
      best = t;
      bestHeight = h;
    }
  }
  if (containing == 1) {
    if (picked != nullptr) *picked = only;
    return wrap32(onlyHeight);
  }
  if (best < 0) return 0;
  if (picked != nullptr) *picked = best;
  return wrap32(bestHeight);
}

}  // namespace quarn
