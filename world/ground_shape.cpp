#include "world/ground_shape.h"

#include <cmath>
#include <cstdlib>

#include "world/units.h"

namespace quarn {

int32_t groundShapeTriangle(const GroundShape& shape, int64_t x, int64_t z) {
  int64_t c = shape.cellSize, n = shape.cellsPerRow;
  if (c <= 0 || n <= 0) return -1;
  int64_t h = c * n / 2;
  if (std::llabs(x) >= h || std::llabs(z) >= h) return -1;
  int64_t row = (h - z) / c, column = (x + h) / c;
  if (row >= n || column >= n) return -1;
  int64_t u = (x + h) % c, v = (h - z) % c;
  int64_t t = (row * n + column) * 2 + (u + v > c ? 1 : 0);
  return t < static_cast<int64_t>(shape.triangles.size()) ? static_cast<int32_t>(t) : -1;
}

uint32_t groundShapeColour(const GroundShape& shape, int32_t x, int32_t z) {
  int32_t t = groundShapeTriangle(shape, x >> 9, z >> 9);
  return t < 0 ? 0 : shape.triangles[static_cast<size_t>(t)].colour;
}

int32_t groundShapeHeight(const GroundShape& shape, int32_t x, int32_t z) {
  int64_t xm = x >> 9, zm = z >> 9;
  int32_t t = groundShapeTriangle(shape, xm, zm);
  if (t < 0) return 0;
  const std::array<int32_t, 9>& v = shape.triangles[static_cast<size_t>(t)].vertices;
  double ux = v[3] - v[0], uy = v[4] - v[1], uz = v[5] - v[2];
  double wx = v[6] - v[0], wy = v[7] - v[1], wz = v[8] - v[2];
  double nx = uy * wz - uz * wy, ny = uz * wx - ux * wz, nz = ux * wy - uy * wx;
  double mm =
      ny == 0.0 ? v[1]
                : v[1] - (nx * (static_cast<double>(xm) - v[0]) + nz * (static_cast<double>(zm) - v[2])) / ny;
  return wrap32(static_cast<int64_t>(std::trunc(mm)) * 512);
}

}  // namespace quarn
