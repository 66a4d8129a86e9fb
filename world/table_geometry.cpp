/*
 * Reads the three lookup tables out of engine memory and does fixed-point trigonometry on them.
 * rotatePair turns one coordinate pair, and the two vector rotations chain three such turns in
 * opposite orders. The byte functions index the 256-byte rows of the fine table, and tableHeading
 * turns two offsets into a heading through a bisection of the arctangent table. Each table index
 * comes from a normalised angle, so it stays inside its table.
 */
#include "world/table_geometry.h"

#include <cmath>

#include "world/units.h"

namespace quarn {

namespace {

constexpr int32_t kRatioLimit = 512000;

// Multiplies by a sine entry: entries hold 32768 for 1.0, so the shift by 15 removes that scale.
int32_t shiftedProduct(int32_t a, int32_t b) { return wrap32((static_cast<int64_t>(a) * b) >> 15); }

}  // namespace

TrigTables trigTables(const EngineMemory& memory) {
  return {memory.at<int32_t>(Arena::SineTable), memory.at<int8_t>(Arena::FineSineTable),
          memory.at<int32_t>(Arena::ArctanTable)};
}

AnglePair rotatePair(const int32_t* sine, int32_t p, int32_t q, int32_t angle) {
  // Angles are 1/512 degree and the table has 8 entries per degree, so each entry covers 64 units;
  // the cosine entry lies 720 further on, at most 2879 + 720 = 3599.
  int32_t index = normalizeAngle(angle) >> 6;
  if (index == 0) return {p, q};
  int32_t s = sine[index];
  int32_t c = sine[index + kSineEntriesPerQuarter];
  return {wrap32(static_cast<int64_t>(shiftedProduct(c, p)) - shiftedProduct(s, q)),
          wrap32(static_cast<int64_t>(shiftedProduct(s, p)) + shiftedProduct(c, q))};
}

Vec3i rotateVector(const int32_t* sine, Vec3i v, Vec3i rotation) {
  AnglePair yz = rotatePair(sine, v.y, v.z, rotation.x);
  v.y = yz.p;
  v.z = yz.q;
  AnglePair xy = rotatePair(sine, v.x, v.y, rotation.z);
  v.x = xy.p;
  v.y = xy.q;
  AnglePair xz = rotatePair(sine, v.x, v.z, rotation.y);
  v.x = xz.p;
  v.z = xz.q;
  return v;
}

Vec3i inverseRotateVector(const int32_t* sine, Vec3i v, Vec3i rotation) {
  AnglePair xz = rotatePair(sine, v.x, v.z, normalizeAngle(-normalizeAngle(rotation.y)));
  v.x = xz.p;
  v.z = xz.q;
  AnglePair xy = rotatePair(sine, v.x, v.y, normalizeAngle(-normalizeAngle(rotation.z)));
  v.x = xy.p;
  v.y = xy.q;
  AnglePair yz = rotatePair(sine, v.y, v.z, normalizeAngle(-normalizeAngle(rotation.x)));
  v.y = yz.p;
  v.z = yz.q;
  return v;
}

int32_t byteSine(const int8_t* fine, int32_t angle) { return fine[(normalizeAngle(angle) >> 9) * 256 + 1]; }

// Byte 255 of the row 90 degrees further on holds the sine of that row's whole degree.
int32_t byteCosine(const int8_t* fine, int32_t angle) {
  // For 359 degrees this reaches row 449, byte 255, the last byte of the 450 rows.
  return fine[(normalizeAngle(angle) >> 9) * 256 + 23295];
}

int32_t arctanIndex(const int32_t* arctan, int64_t key) {
  int32_t lo = 0;
  int32_t hi = kArctanEntries - 1;
  for (;;) {
    int32_t mid = (lo + hi) / 2;
    // The loop ends once lo and hi are adjacent, because mid then rounds down to lo.
    if (mid == lo || key == arctan[mid]) return mid;
    if (key > arctan[mid])
      lo = mid;
    else
      hi = mid;
  }
}

int32_t tableHeading(const int32_t* arctan, int32_t a, int32_t b, int64_t ratio, int32_t keyFactor) {
  int32_t i = (a == 0 || ratio >= kRatioLimit) ? kRightAngleIndex : arctanIndex(arctan, ratio * keyFactor);
  int32_t r;
  if (a >= 0 && b >= 0)
    r = i;
  else if (a < 0 && b < 0)
    r = i + 1440;
  else if (b < 0)
    r = 2880 - i;
  else
    r = 1440 - i;
  // r is in 1/8 degree, with 1440 for 180 degrees and 2880 for a full turn. Subtracting 720 and
  // multiplying by 64 gives 1/512 degree: a = 0 with b > 0 gives i = 720 and so 0.
  return (r - 720) * 64;
}

int64_t nearestRoot(double sumOfSquares) {
  // The negated test also sends NaN to 0.
  if (!(sumOfSquares > 0)) return 0;
  return std::llround(std::sqrt(sumOfSquares));
}

}  // namespace quarn
