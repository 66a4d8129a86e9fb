#include "world/collision_pass.h"

#include <array>
#include <climits>
#include <cstdlib>

#include "core/int_math.h"
#include "world/table_geometry.h"

namespace quarn {

namespace {

// Colour components of a channel: red fading to green over 0-3, green to blue over 4-7, blue
// back to red over 8-11.
struct Rgb {
  int32_t x, y, z;
};

Rgb channelComponents(int32_t n) {
  if (n < 0 || n >= kCollisionChannels) n = 0;
  if (n < 4) return {255 - 64 * n, 64 * n, 0};
  if (n < 8) return {0, 255 - 64 * (n - 4), 64 * (n - 4)};
  return {64 * (n - 8), 0, 255 - 64 * (n - 8)};
}

// The editor palette: index 0 and 1 are black and near black, 254 and 255 white and near white,
// and 2..217 a 6 x 6 x 6 colour cube.
int32_t paletteIndex(Rgb c) {
  int32_t s = c.x + c.y + c.z;
  if (c.x < 16 && c.x + c.y < 32 && s < 48) return s < 24 ? 0 : 1;
  if (c.x > 240 && c.x + c.y > 480 && s > 720) return s <= 744 ? 254 : 255;
  return ((c.x * 1792) >> 16) * 36 + ((c.y * 1536) >> 16) * 6 + ((c.z * 1536) >> 16) + 2;
}

// Millimetre difference of two position words, computed wide so that no pair of positions wraps.
int64_t millimetresApart(int32_t a, int32_t b) { return (static_cast<int64_t>(a) - b) >> 9; }

struct Point {
  double x, z;
};

// The four corners of an element's x-z footprint in order round it, turned by its y rotation and
// placed at its position, in millimetres.
std::array<Point, 4> footprint(const int32_t* sine, const ElementRecord& r) {
  const RecordBox& b = r.box;
  const int32_t corners[4][2] = {
      {b.max_x, b.max_z}, {b.max_x, b.min_z}, {b.min_x, b.min_z}, {b.min_x, b.max_z}};
  std::array<Point, 4> out{};
  for (int i = 0; i < 4; ++i) {
    AnglePair turned = rotatePair(sine, corners[i][0], corners[i][1], r.rotation.y);
    out[static_cast<size_t>(i)] = {static_cast<double>(turned.p) + (r.position.x >> 9),
                                   static_cast<double>(turned.q) + (r.position.z >> 9)};
  }
  return out;
}

// Segments p1-p2 and q1-q2 cross with both parameters in 0..1; parallel segments never do.
bool segmentsCross(Point p1, Point p2, Point q1, Point q2) {
  double rx = p2.x - p1.x, rz = p2.z - p1.z;
  double sx = q2.x - q1.x, sz = q2.z - q1.z;
  double denominator = rx * sz - rz * sx;
  if (denominator == 0.0) return false;
  double qpx = q1.x - p1.x, qpz = q1.z - p1.z;
  double t = (qpx * sz - qpz * sx) / denominator;
  double u = (qpx * rz - qpz * rx) / denominator;
  return t >= 0.0 && t <= 1.0 && u >= 0.0 && u <= 1.0;
}

// Every segment between two corners of `a` (its edges and diagonals) against the edges of `b`.
bool spansCross(const std::array<Point, 4>& a, const std::array<Point, 4>& b) {
  for (size_t i = 0; i < 4; ++i) {
    for (size_t j = i + 1; j < 4; ++j) {
      for (size_t k = 0; k < 4; ++k) {
        if (segmentsCross(a[i], a[j], b[k], b[(k + 1) % 4])) return true;
      }
    }
  }
  return false;
}

// A point inside a convex quadrilateral given in order round it (either turning sense), or on
// its border.
bool insideFootprint(Point p, const std::array<Point, 4>& f) {
  bool anyPositive = false, anyNegative = false;
  for (size_t k = 0; k < 4; ++k) {
    Point a = f[k], b = f[(k + 1) % 4];
    double cross = (b.x - a.x) * (p.z - a.z) - (b.z - a.z) * (p.x - a.x);
    if (cross > 0) anyPositive = true;
    if (cross < 0) anyNegative = true;
  }
  return !(anyPositive && anyNegative);
}

bool bothBoxed(const ElementRecord& a, const ElementRecord& b) {
  return (a.flags & kFlagBoxCollisions) != 0 && (b.flags & kFlagBoxCollisions) != 0;
}

}  // namespace

int32_t channelColour(int32_t channel) { return paletteIndex(channelComponents(channel)); }

int32_t buildPairList(CollisionState& state, const uint8_t* channelTable) {
  std::array<int32_t, 256> colourOfByte{};
  for (int32_t v = 0; v < 256; ++v) colourOfByte[static_cast<size_t>(v)] = channelColour(v);
  state.pairs.clear();
  state.pairs.reserve(kMaxCollisionPairs);
  int32_t marked = 0;
  for (int32_t i = 0; i < kChannelTableSide; ++i) {
    const uint8_t* row = channelTable + i * kChannelTableSide;
    for (int32_t j = i + 1; j < kChannelTableSide; ++j) {
      if (row[j] == 0) continue;
      ++marked;
      if (static_cast<int32_t>(state.pairs.size()) < kMaxCollisionPairs)
        state.pairs.push_back({j, i, colourOfByte[row[j]], 0});
    }
  }
  state.droppedPairs = marked - static_cast<int32_t>(state.pairs.size());
  return marked;
}

std::string droppedPairsNotice(int32_t dropped) {
  return "the collision channels mark " + std::to_string(dropped) + " pairs more than the " +
         std::to_string(kMaxCollisionPairs) + " the pair list holds; those pairs never collide";
}

int32_t elementDistance(const ElementRecord& a, const ElementRecord& b) {
  constexpr int64_t kLimit = INT32_MAX;
  int64_t sum = 0;
  for (int64_t d :
       {millimetresApart(a.position.x, b.position.x), millimetresApart(a.position.y, b.position.y),
        millimetresApart(a.position.z, b.position.z)}) {
    if (std::llabs(d) > 46340) return INT32_MAX;  // 46341^2 leaves the 32-bit range
    sum += d * d;
    if (sum > kLimit) return INT32_MAX;
  }
  return static_cast<int32_t>(tableSqrt(static_cast<uint32_t>(sum)));
}

bool boxOverlap(const int32_t* sine, const ElementRecord& a, const ElementRecord& b) {
  auto top = [](const ElementRecord& r) { return static_cast<int64_t>(r.box.max_y) * 512 + r.position.y; };
  auto bottom = [](const ElementRecord& r) { return static_cast<int64_t>(r.box.min_y) * 512 + r.position.y; };
  if (top(b) < bottom(a) || top(a) < bottom(b)) return false;
  std::array<Point, 4> fa = footprint(sine, a);
  std::array<Point, 4> fb = footprint(sine, b);
  if (spansCross(fa, fb) || spansCross(fb, fa)) return true;
  // No border crosses: one footprint may still lie wholly inside the other.
  return insideFootprint(fa[0], fb) || insideFootprint(fb[0], fa);
}

bool elementsTouch(const int32_t* sine, const ElementRecord& a, const ElementRecord& b) {
  bool boxed = bothBoxed(a, b);
  int64_t reach =
      boxed ? static_cast<int64_t>(a.radius_max) + b.radius_max : static_cast<int64_t>(a.radius) + b.radius;
  if (std::llabs(millimetresApart(a.position.x, b.position.x)) >= reach) return false;
  if (std::llabs(millimetresApart(a.position.y, b.position.y)) >= reach) return false;
  if (std::llabs(millimetresApart(a.position.z, b.position.z)) >= reach) return false;
  if (elementDistance(a, b) > reach) return false;
  return !boxed || boxOverlap(sine, a, b);
}

void collisionPass(CollisionState& state, ElementRecord* table, const int32_t* sine) {
  for (CollisionPair& p : state.pairs) {
    table[p.larger].collision = 0;
    table[p.smaller].collision = 0;
    p.hit = 0;
  }
  for (CollisionPair& p : state.pairs) {
    ElementRecord& a = table[p.larger];
    ElementRecord& b = table[p.smaller];
    if (!takesPartInCollisions(a) || !takesPartInCollisions(b)) continue;
    if (!elementsTouch(sine, a, b)) continue;
    a.collision |= b.element_id;
    b.collision |= a.element_id;
    p.hit = p.colour;
  }
}

}  // namespace quarn
