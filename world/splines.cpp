/*
 * Keeps timed key points per spline slot, sorted by strictly increasing time, and evaluates a slot
 * at any time as a straight-line or Hermite path. setSplineKey and removeSplineKey keep that
 * order. evaluateSpline wraps the time into the keys' span, interpolates, stores the point in the
 * slot's frame fields and returns it truncated to integers. A slot without keys, or a non-finite
 * time, therefore gives back the last stored point.
 */
#include "world/splines.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

SplineSlot* slotAt(SplineSlots& splines, int32_t index) {
  if (index < 0 || index >= kSplineSlots) return nullptr;
  return &splines.slots[static_cast<size_t>(index)];
}

struct Point {
  double x, y, z;
};

Point pointOf(const SplineKey& k) { return {k.x, k.y, k.z}; }

// Time wraps round the span of the keys, so a closed path starts again after its last key.
double closedTime(const SplineSlot& s, double time) {
  double lo = s.keys[0].time;
  double hi = s.keys[static_cast<size_t>(s.keyCount - 1)].time;
  // With one key hi equals lo, and the time is left as given.
  if (hi <= lo) return time;
  double t = std::fmod(time - lo, hi - lo);
  // Keys at 2 and 6 give a span of 4: time 9 becomes 5, and time 1, whose remainder is -1, also
  // becomes 5.
  return (t < 0 ? t + (hi - lo) : t) + lo;
}

// The slope through key k, from its neighbours (one side only at the ends), per unit of time.
Point slopeAt(const SplineSlot& s, int32_t k) {
  const SplineKey& a = s.keys[static_cast<size_t>(std::max(k - 1, 0))];
  const SplineKey& b = s.keys[static_cast<size_t>(std::min(k + 1, s.keyCount - 1))];
  // dt is never zero: keys have distinct times, and this is only reached with at least two keys.
  double dt = static_cast<double>(b.time) - a.time;
  return {(b.x - static_cast<double>(a.x)) / dt, (b.y - static_cast<double>(a.y)) / dt,
          (b.z - static_cast<double>(a.z)) / dt};
}

// Between two keys: a straight line, or a cubic Hermite curve whose slopes are weighted by the
// time gaps on both sides, so that unevenly spaced keys still give a smooth path through every
// key at its time.
Point interpolate(const SplineSlot& s, SplineCurve curve, double time) {
  const SplineKey* first = s.keys.data();
  const SplineKey* last = first + s.keyCount - 1;
  if (time <= first->time) return pointOf(*first);
  if (time >= last->time) return pointOf(*last);
  const SplineKey* after =
      std::upper_bound(first, last + 1, time, [](double t, const SplineKey& k) { return t < k.time; });
  // The time lies strictly between the first and last key here, so after is never the first key
  // and i runs from 0 to keyCount - 2.
  auto i = static_cast<int32_t>(after - first) - 1;
  const SplineKey& a = s.keys[static_cast<size_t>(i)];
  const SplineKey& b = *after;
  double h = static_cast<double>(b.time) - a.time;
  // u runs from 0 to 1 across the gap; the slopes are per unit of time, so they are scaled by h in
  // the basis below.
  double u = (time - a.time) / h;
  Point pa = pointOf(a);
  Point pb = pointOf(b);
  if (curve == SplineCurve::Linear)
    return {pa.x + (pb.x - pa.x) * u, pa.y + (pb.y - pa.y) * u, pa.z + (pb.z - pa.z) * u};
  Point ma = slopeAt(s, i);
  Point mb = slopeAt(s, i + 1);
  double u2 = u * u;
  double u3 = u2 * u;
  double h00 = 2 * u3 - 3 * u2 + 1;
  double h10 = (u3 - 2 * u2 + u) * h;
  double h01 = -2 * u3 + 3 * u2;
  double h11 = (u3 - u2) * h;
  return {h00 * pa.x + h10 * ma.x + h01 * pb.x + h11 * mb.x,
          h00 * pa.y + h10 * ma.y + h01 * pb.y + h11 * mb.y,
          h00 * pa.z + h10 * ma.z + h01 * pb.z + h11 * mb.z};
}

int32_t truncated(float v) {
  if (std::isnan(v)) return 0;
  double t = std::trunc(static_cast<double>(v));
  // Truncates toward zero and clamps: -2.7 gives -2, and infinities and values past the int32
  // range give its ends.
  return static_cast<int32_t>(std::clamp(t, static_cast<double>(INT32_MIN), static_cast<double>(INT32_MAX)));
}

}  // namespace

void clearSplines(SplineSlots& splines) {
  for (SplineSlot& s : splines.slots) {
    s.keyCount = 0;
    // After this an empty slot evaluates to (0, 0, 0); removing every key later keeps the last
    // stored point instead.
    s.frameX = s.frameY = s.frameZ = 0;
  }
}

bool setSplineKey(SplineSlots& splines, int32_t index, float time, float x, float y, float z) {
  SplineSlot* s = slotAt(splines, index);
  if (s == nullptr || !std::isfinite(time)) return false;
  SplineKey* begin = s->keys.data();
  SplineKey* end = begin + s->keyCount;
  SplineKey* at = std::lower_bound(begin, end, time, [](const SplineKey& k, float t) { return k.time < t; });
  // A key at an existing time replaces it, even when the slot is full.
  if (at != end && at->time == time) {
    *at = {time, x, y, z};
    return true;
  }
  if (s->keyCount >= kSplineKeyCapacity) return false;
  // Shifts the keys from at one place right; the capacity check above leaves room. With keys at 1
  // and 3, adding 2 moves the key at 3 up and puts 2 between them.
  std::move_backward(at, end, end + 1);
  *at = {time, x, y, z};
  ++s->keyCount;
  return true;
}

bool removeSplineKey(SplineSlots& splines, int32_t index, float time) {
  SplineSlot* s = slotAt(splines, index);
  if (s == nullptr) return false;
  SplineKey* begin = s->keys.data();
  SplineKey* end = begin + s->keyCount;
  // The time must match a key's time exactly.
  SplineKey* at = std::find_if(begin, end, [time](const SplineKey& k) { return k.time == time; });
  if (at == end) return false;
  std::move(at + 1, end, at);
  --s->keyCount;
  return true;
}

std::optional<Vec3i> evaluateSpline(SplineSlots& splines, int32_t index, SplineCurve curve, float time) {
  SplineSlot* s = slotAt(splines, index);
  if (s == nullptr) return std::nullopt;
  if (s->keyCount > 0 && std::isfinite(time)) {
    Point p = interpolate(*s, curve, closedTime(*s, time));
    s->frameX = static_cast<float>(p.x);
    s->frameY = static_cast<float>(p.y);
    s->frameZ = static_cast<float>(p.z);
  }
  return Vec3i{truncated(s->frameX), truncated(s->frameY), truncated(s->frameZ)};
}

}  // namespace quarn
