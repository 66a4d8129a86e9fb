/*
 * Each handler computes from its parameters alone and never touches the engine. Sums, differences
 * and products are formed in 64 bits so the operation itself cannot overflow, and wrap32 brings
 * them back to 32 bits. Floating-point results pass through nearestInt32, which pins anything
 * beyond the 32-bit range to the nearer end.
 */
#include "brain/library/arithmetic_handlers.h"

#include <cmath>
#include <limits>

#include "core/int_math.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

constexpr double kAngleUnitsPerRadian = 29335.0;
constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();

// Values at or below -2147483648 give that minimum and those at or above 2147483647 give the
// maximum; the rest round half away from zero through lround, which is how tan512 near a quarter
// turn lands on the limits.
int32_t nearestInt32(double v) {
  if (!(v > kInt32Min)) return kInt32Min;  // also catches NaN
  if (v >= kInt32Max) return kInt32Max;
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

int32_t sum(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return wrap32(static_cast<int64_t>(a) + b);
}

int32_t subtract(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return wrap32(static_cast<int64_t>(a) - b);
}

int32_t multiply(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return wrap32(static_cast<int64_t>(a) * b);
}

int32_t divide(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  if (b == 0) return kInt32Max;
  if (a == kInt32Min && b == -1) return kInt32Max;
  // Truncates toward zero: -7 / 2 gives -3.
  return a / b;
}

int32_t factor512(Engine*, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  // The shift rounds toward minus infinity: 3 * -100 = -300 gives -1, which becomes 0, while -600
  // >> 9 gives -2 and stays.
  int32_t r = wrap32(static_cast<int64_t>(a) * b) >> 9;
  return r == -1 ? 0 : r;
}

int32_t absoluteValue(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t) {
  return a < 0 ? wrap32(-static_cast<int64_t>(a)) : a;
}

int32_t sqrt512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t) {
  return a <= 0 ? 0 : nearestInt32(std::sqrt(static_cast<double>(a)) * 512.0);
}

int32_t sin512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t) {
  return nearestInt32(512.0 * std::sin(normalizeAngle(a) / kAngleUnitsPerRadian));
}

int32_t cos512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t) {
  return nearestInt32(512.0 * std::cos(normalizeAngle(a) / kAngleUnitsPerRadian));
}

int32_t tan512(Engine*, int32_t a, int32_t, int32_t, int32_t, int32_t) {
  return nearestInt32(512.0 * std::tan(normalizeAngle(a) / kAngleUnitsPerRadian));
}

int32_t atan512(Engine*, int32_t x, int32_t, int32_t, int32_t, int32_t) {
  return nearestInt32(std::atan(x / 512.0) * kAngleUnitsPerRadian);
}

int32_t between(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t) {
  return lo <= v && v <= hi ? -1 : 0;
}

int32_t limit(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t) { return clampValue(v, lo, hi); }

int32_t wrap(Engine*, int32_t v, int32_t lo, int32_t hi, int32_t, int32_t) {
  return lo >= hi ? hi : wrapValue(v, lo, hi);
}

int32_t interpolate(Engine*, int32_t x, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
  // Example: x = 15 on the line through (0, 0) and (10, 100) gives 0 + 15 * 100 / 10 = 150, past
  // y1.
  if (x0 == x1) return y0;
  int64_t dx = static_cast<int64_t>(x1) - x0;
  int64_t dy = static_cast<int64_t>(y1) - y0;
  int64_t offset = static_cast<int64_t>(x) - x0;
  // |offset| and |dy| are below 2^33, so the product fits in 64 bits.
  return wrap32(y0 + offset * dy / dx);
}

}  // namespace quarn::handlers
