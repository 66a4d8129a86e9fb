/*
 * Finds the point of a ground map's triangles nearest to a sphere's centre, working in millimetres
 * and doubles. Triangles lying flat enough to be filed in a uniform x-z grid are gathered from the
 * cells the sphere's square covers. The upright list is tested against each triangle's x-z bounds.
 * A per-call seen list ensures each triangle is measured once. The nearest point within the radius
 * wins, and it is turned back into position units along with a normal scaled by 65536.
 */
#include "world/collision_contact.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "world/units.h"

namespace quarn {

namespace {

struct D3 {
  double x, y, z;
};
D3 operator-(D3 a, D3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
D3 operator+(D3 a, D3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
D3 operator*(D3 a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(D3 a, D3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// The point of triangle abc nearest to p, by the region of the triangle p projects into.
D3 nearestOnTriangle(D3 p, D3 a, D3 b, D3 c) {
  D3 ab = b - a, ac = c - a, ap = p - a;
  double d1 = dot(ab, ap), d2 = dot(ac, ap);
  // Each early return catches a vertex or edge region; only a point projecting inside falls
  // through to the barycentric step.
  if (d1 <= 0 && d2 <= 0) return a;
  D3 bp = p - b;
  double d3 = dot(ab, bp), d4 = dot(ac, bp);
  if (d3 >= 0 && d4 <= d3) return b;
  double vc = d1 * d4 - d3 * d2;
  // Edge ab: the parameter d1 / (d1 - d3) runs 0 at a to 1 at b.
  if (vc <= 0 && d1 >= 0 && d3 <= 0) return a + ab * (d1 / (d1 - d3));
  D3 cp = p - c;
  double d5 = dot(ab, cp), d6 = dot(ac, cp);
  if (d6 >= 0 && d5 <= d6) return c;
  double vb = d5 * d2 - d1 * d6;
  if (vb <= 0 && d2 >= 0 && d6 <= 0) return a + ac * (d2 / (d2 - d6));
  double va = d3 * d6 - d5 * d4;
  if (va <= 0 && (d4 - d3) >= 0 && (d5 - d6) >= 0) return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
  double denominator = va + vb + vc;
  if (denominator == 0.0) return a;  // a degenerate triangle: its first vertex stands for it
  double v = vb / denominator, w = vc / denominator;
  // With a (0,0,0), b (2,0,0), c (0,0,2) and p (0.5,5,0.5): vb = vc = 4, va = 8, so v = w = 0.25
  // and the point is (0.5,0,0.5).
  return a + ab * v + ac * w;
}

// Clamps a component to -1..1 and scales it by 65536: -0.5 gives -32768.
int32_t unit(double v) { return static_cast<int32_t>(std::lround(std::clamp(v, -1.0, 1.0) * 65536)); }

}  // namespace

Contact sphereContact(const GroundMap& map, Vec3i centre, int32_t radius) {
  Contact contact;
  // An empty map or a negative radius gives a contact that is not touching.
  if (map.extent <= 0 || radius < 0) return contact;
  // Position units are 512 to the millimetre, so an arithmetic shift by 9 gives millimetres.
  D3 p{static_cast<double>(centre.x >> 9), static_cast<double>(centre.y >> 9),
       static_cast<double>(centre.z >> 9)};
  // The cells the sphere's x-z square reaches, limited to the grid.
  double e = map.extent, side = e / kGroundGridSide;
  auto index = [&](double v) {
    // Clamped before the conversion: a huge radius over a small grid leaves the int range.
    return static_cast<int32_t>(std::clamp(std::floor((v + e / 2) / side), 0.0, kGroundGridSide - 1.0));
  };
  // A square wholly off the map touches nothing; without this check, clamped indices would still
  // pull it onto the edge cells.
  if (p.x + radius < -e / 2 || p.x - radius > e / 2 || p.z + radius < -e / 2 || p.z - radius > e / 2)
    return contact;
  int32_t c0 = index(p.x - radius), c1 = index(p.x + radius), r0 = index(p.z - radius),
          r1 = index(p.z + radius);
  // A triangle may be filed in several cells, and seen keeps it from being measured more than
  // once.
  std::vector<bool> seen(static_cast<size_t>(map.triangleCount()), false);
  // Starting at the squared radius keeps only triangles within reach; with <=, a later triangle at
  // the same distance replaces an earlier one.
  double best = static_cast<double>(radius) * radius;
  int32_t bestTriangle = -1;
  D3 bestPoint{};
  auto consider = [&](int32_t t) {
    if (seen[static_cast<size_t>(t)]) return;
    seen[static_cast<size_t>(t)] = true;
    const int32_t* v = map.triangle(t);
    D3 q = nearestOnTriangle(p, {double(v[0]), double(v[1]), double(v[2])},
                             {double(v[3]), double(v[4]), double(v[5])},
                             {double(v[6]), double(v[7]), double(v[8])});
    double d = dot(p - q, p - q);
    if (d <= best) {
      best = d;
      bestTriangle = t;
      bestPoint = q;
    }
  };
  for (int32_t r = r0; r <= r1; ++r) {
    for (int32_t c = c0; c <= c1; ++c) {
      size_t cell = static_cast<size_t>(r * kGroundGridSide + c);
      // cellStart[cell] up to cellStart[cell + 1] bounds that cell's slice of cellTriangles.
      for (uint32_t i = map.cellStart[cell]; i < map.cellStart[cell + 1]; ++i) consider(map.cellTriangles[i]);
    }
  }
  // Walls stand in no cell; those whose x-z bounds come within the radius are tried one by one.
  for (int32_t t : map.upright) {
    const int32_t* v = map.triangle(t);
    if (std::min({v[0], v[3], v[6]}) > p.x + radius || std::max({v[0], v[3], v[6]}) < p.x - radius ||
        std::min({v[2], v[5], v[8]}) > p.z + radius || std::max({v[2], v[5], v[8]}) < p.z - radius)
      continue;
    consider(t);
  }
  if (bestTriangle < 0) return contact;
  contact.touching = true;
  // Rounded millimetres times 512 give position units, wrapped back into 32 bits.
  contact.point = {wrap32(std::llround(bestPoint.x) * 512), wrap32(std::llround(bestPoint.y) * 512),
                   wrap32(std::llround(bestPoint.z) * 512)};
  double length = std::sqrt(best);
  if (length > 0) {
    D3 n = (p - bestPoint) * (1.0 / length);
    contact.normal = {unit(n.x), unit(n.y), unit(n.z)};
  } else {
    std::array<int32_t, 3> n = triangleNormal(map, bestTriangle);
    contact.normal = {n[0], n[1], n[2]};
  }
  return contact;
}

}  // namespace quarn
