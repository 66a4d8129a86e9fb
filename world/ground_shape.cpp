/*
 * Builds a regular triangle grid from a terrain shape's faces and answers height and colour
 * lookups on it. buildGroundShape takes the half width and cell size from the corners and stores
 * each grid point's height. It then cuts each cell along the diagonal from its high-x, high-z
 * corner to its low-x, low-z corner and colours each half by the face over its centroid.
 * groundShapeTriangle inverts this layout, so the two must agree on row order, triangle order and
 * diagonal.
 */
#include "world/ground_shape.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/units.h"

namespace quarn {

int32_t groundShapeTriangle(const GroundShape& shape, int64_t x, int64_t z) {
  int64_t c = shape.cellSize, n = shape.cellsPerRow;
  if (c <= 0 || n <= 0) return -1;
  int64_t h = c * n / 2;
  if (std::llabs(x) >= h || std::llabs(z) >= h) return -1;
  // Rows count down from z = h and columns up from x = -h. u and v are the offsets from the cell's
  // low-x, high-z corner.
  int64_t row = (h - z) / c, column = (x + h) / c;
  if (row >= n || column >= n) return -1;
  int64_t u = (x + h) % c, v = (h - z) % c;
  // With c = 100 and n = 4 (h = 200), the point (-150, 150) gives u = v = 50, a sum not over 100,
  // so triangle 0. The point (-110, 110) gives 180, so triangle 1. Points on the diagonal go to
  // the first half.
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
  // Same plane solution as the ground map, falling back to the first vertex's height for a
  // triangle with no x-z area.
  double mm =
      ny == 0.0 ? v[1]
                : v[1] - (nx * (static_cast<double>(xm) - v[0]) + nz * (static_cast<double>(zm) - v[2])) / ny;
  return wrap32(static_cast<int64_t>(std::trunc(mm)) * 512);
}

}  // namespace quarn

namespace quarn {

namespace {

bool refuse(std::string* problem, const char* why) {
  if (problem) *problem = why;
  return false;
}

}  // namespace

std::optional<GroundShape> buildGroundShape(std::span<const GroundShapeFace> faces, std::string* problem) {
  if (faces.empty()) {
    refuse(problem, "the shape has no faces");
    return std::nullopt;
  }
  // The half width h: the grid runs from -h to h on both axes.
  int64_t h = 0;
  std::vector<int64_t> xs, zs;
  for (const GroundShapeFace& f : faces) {
    if (f.corners.size() != 3 && f.corners.size() != 4) {
      refuse(problem, "a face has other than three or four corners");
      return std::nullopt;
    }
    for (const auto& c : f.corners) {
      h = std::max({h, static_cast<int64_t>(std::llabs(c[0])), static_cast<int64_t>(std::llabs(c[2]))});
      xs.push_back(c[0]);
      zs.push_back(c[2]);
    }
  }
  // Smallest gap between distinct values; 0 when there are fewer than two.
  auto smallestStep = [](std::vector<int64_t>& v) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
    int64_t step = 0;
    for (size_t i = 1; i < v.size(); ++i)
      if (step == 0 || v[i] - v[i - 1] < step) step = v[i] - v[i - 1];
    return step;
  };
  int64_t cx = smallestStep(xs), cz = smallestStep(zs);
  // An axis whose corners all share one value gives step 0 and defers to the other axis.
  int64_t c = cx == 0 ? cz : (cz == 0 ? cx : std::min(cx, cz));
  if (c <= 0 || h == 0) {
    refuse(problem, "the shape's faces cover no area");
    return std::nullopt;
  }
  // Corners at x = -200, -100, 0, 100, 200 give h = 200, c = 100 and n = 4. The grid always spans
  // -h..h, so corners on one side only leave points unset, and those are refused below as holes.
  if ((2 * h) % c != 0 || 2 * h / c > kMaxGroundShapeCells) {
    refuse(problem, 2 * h / c > kMaxGroundShapeCells ? "the shape's grid is too fine"
                                                     : "the shape is not a square grid about the origin");
    return std::nullopt;
  }
  const int64_t n = 2 * h / c, points = n + 1;
  // Heights at the grid points, by (row from high z, column from low x); a grid point no corner
  // lies on stays unknown and refuses the shape.
  std::vector<int32_t> height(static_cast<size_t>(points * points), 0);
  std::vector<bool> known(height.size(), false);
  for (const GroundShapeFace& f : faces)
    for (const auto& corner : f.corners) {
      int64_t u = corner[0] + h, v = h - corner[2];
      if (u % c != 0 || v % c != 0) {
        refuse(problem, "a corner of the shape lies off its grid");
        return std::nullopt;
      }
      // With h = 200 and c = 100, corner (100, y, -200) lands at row 4, column 3, index 23. A
      // point shared by several faces keeps the last face's height.
      size_t at = static_cast<size_t>((v / c) * points + u / c);
      height[at] = corner[1];
      known[at] = true;
    }
  if (std::find(known.begin(), known.end(), false) != known.end()) {
    refuse(problem, "the shape's faces leave holes in its grid");
    return std::nullopt;
  }
  GroundShape shape;
  shape.cellSize = static_cast<int32_t>(c);
  shape.cellsPerRow = static_cast<int32_t>(n);
  // resize value-initialises the triangles, so a triangle that no face covers keeps colour 0.
  shape.triangles.resize(static_cast<size_t>(n * n * 2));
  for (int64_t row = 0; row < n; ++row)
    for (int64_t col = 0; col < n; ++col) {
      auto point = [&](int64_t r, int64_t k) -> std::array<int32_t, 3> {
        return {static_cast<int32_t>(k * c - h), height[static_cast<size_t>(r * points + k)],
                static_cast<int32_t>(h - r * c)};
      };
      // The first triangle is the half nearer the low-x, high-z corner; the second the rest.
      std::array<std::array<int32_t, 3>, 3> halves[2] = {
          {point(row, col), point(row, col + 1), point(row + 1, col)},
          {point(row, col + 1), point(row + 1, col + 1), point(row + 1, col)}};
      for (int t = 0; t < 2; ++t) {
        // Same index as groundShapeTriangle computes. The shared edge runs from (row, col + 1) to
        // (row + 1, col), matching its u + v > c split.
        GroundShapeTriangle& out = shape.triangles[static_cast<size_t>((row * n + col) * 2 + t)];
        for (int v = 0; v < 3; ++v)
          for (int a = 0; a < 3; ++a) out.vertices[static_cast<size_t>(v * 3 + a)] = halves[t][v][a];
      }
    }
  // Colours: each grid triangle takes the colour of the face over its centroid. Faces are cut
  // into triangles from their first corner; coordinates are tripled so centroids stay whole.
  auto side = [](int64_t ax, int64_t az, int64_t bx, int64_t bz, int64_t px, int64_t pz) {
    return (bx - ax) * (pz - az) - (bz - az) * (px - ax);
  };
  for (const GroundShapeFace& f : faces)
    for (size_t k = 1; k + 1 < f.corners.size(); ++k) {
      const auto &a = f.corners[0], &b = f.corners[k], &d = f.corners[k + 1];
      int64_t lo = std::min({a[0], b[0], d[0]}), hi = std::max({a[0], b[0], d[0]});
      int64_t zlo = std::min({a[2], b[2], d[2]}), zhi = std::max({a[2], b[2], d[2]});
      // Only cells overlapping the fan triangle's bounding box are scanned: a column while its
      // low-x edge is below hi, a row while its high-z edge is above zlo.
      for (int64_t col = (lo + h) / c; col < n && col * c - h < hi; ++col)
        for (int64_t row = (h - zhi) / c; row < n && h - row * c > zlo; ++row)
          for (int t = 0; t < 2; ++t) {
            GroundShapeTriangle& g = shape.triangles[static_cast<size_t>((row * n + col) * 2 + t)];
            // The sum of the three vertices is three times the centroid, which is why the face
            // corners are tripled.
            int64_t px = int64_t{g.vertices[0]} + g.vertices[3] + g.vertices[6];
            int64_t pz = int64_t{g.vertices[2]} + g.vertices[5] + g.vertices[8];
            int64_t s1 = side(3 * a[0], 3 * a[2], 3 * b[0], 3 * b[2], px, pz);
            int64_t s2 = side(3 * b[0], 3 * b[2], 3 * d[0], 3 * d[2], px, pz);
            int64_t s3 = side(3 * d[0], 3 * d[2], 3 * a[0], 3 * a[2], px, pz);
            // Either sign pattern passes, borders included. A later face holding the same centroid
            // overwrites the colour.
            if ((s1 >= 0 && s2 >= 0 && s3 >= 0) || (s1 <= 0 && s2 <= 0 && s3 <= 0)) g.colour = f.colour;
          }
    }
  return shape;
}

}  // namespace quarn
