#pragma once
// Geometry on the lookup tables, in the engine's fixed-point units: plane rotations with the
// sine table (1.15 fixed point, 8 entries per degree), the byte sine table of the horizontal
// thrusts, and headings found by bisection in the arctangent table (tangent x 1024, one entry
// per 1/8 degree).
//
// Every function takes any 32-bit input: angles are normalised before they index a table, and
// keys beyond the arctangent table give its last index.

#include <cstdint>

#include "core/engine_memory.h"
#include "world/element_record.h"

namespace quarn {

inline constexpr int32_t kSineEntriesPerQuarter = 720;
inline constexpr int32_t kArctanEntries = 720;
// Index of the arctangent table for a right angle (90 degrees in 1/8 degree).
inline constexpr int32_t kRightAngleIndex = 720;

struct TrigTables {
  const int32_t* sine = nullptr;    // 3600 entries: sin(i/8 degree) x 32768
  const int8_t* fine = nullptr;     // 450 rows of 256 bytes, 128 = 1.0
  const int32_t* arctan = nullptr;  // 720 ascending entries: tan(i/8 degree) x 1024
};

TrigTables trigTables(const EngineMemory& memory);

struct AnglePair {
  int32_t p, q;
};

// (cos a . p - sin a . q, sin a . p + cos a . q), each product a 64-bit product shifted right by
// 15 and cut to 32 bits. When the normalised angle is below 64 units (index 0) the pair is
// returned unchanged.
AnglePair rotatePair(const int32_t* sine, int32_t p, int32_t q, int32_t angle);

// An element's own frame into the world: (y, z) by rotation x, then (x, y) by rotation z, then
// (x, z) by rotation y. The forward vector of length s is rotateVector({0, 0, s}, rotation).
Vec3i rotateVector(const int32_t* sine, Vec3i v, Vec3i rotation);
// The world into the element's frame: (x, z) by -rotation y, (x, y) by -rotation z, then
// (y, z) by -rotation x.
Vec3i inverseRotateVector(const int32_t* sine, Vec3i v, Vec3i rotation);

// Byte sine and cosine of the whole degree of a normalised angle (127 is about 1.0).
int32_t byteSine(const int8_t* fine, int32_t angle);
int32_t byteCosine(const int8_t* fine, int32_t angle);

// Bisection in the arctangent table: the index whose entry equals the key, or the lower index of
// the pair that brackets it (0 below the table, 718 above it).
int32_t arctanIndex(const int32_t* arctan, int64_t key);

// A heading from two offsets: `a` across and `b` ahead, with `ratio` the caller's |b / a| in its
// own scale. a = 0 or a ratio of 512000 and more is a right angle; otherwise the table is searched
// for ratio x keyFactor (the table holds the tangent x 1024). The quadrant comes from the signs of
// a and b; the result is (r - 720) x 64 in 1/512 degree, so b > 0 alone gives 0 and a > 0 alone
// gives -46080.
int32_t tableHeading(const int32_t* arctan, int32_t a, int32_t b, int64_t ratio, int32_t keyFactor);

// Nearest integer to the square root of a sum of squares (0 for anything not positive).
int64_t nearestRoot(double sumOfSquares);

}  // namespace quarn
