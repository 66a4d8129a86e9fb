/*
 * Keeps three time-sorted key lists. Insertion uses a binary search and replaces a key at an equal
 * time. A query time is optionally wrapped into the span of all keys. Positions and scales share
 * interpolate (linear or Hermite), and rotations slerp between neighbouring keys. setTime pushes
 * the results into the bound frame as the options allow.
 */
#include "platform/gfx/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/gfx/frame.h"

namespace quarn::gfx {

template <typename T>
void Animation::insert(std::vector<Key<T>>& keys, float time, const T& value) {
  // NaN or infinite times are dropped, since they would break the sort order the searches rely on.
  if (!std::isfinite(time)) return;
  auto it =
      std::lower_bound(keys.begin(), keys.end(), time, [](const Key<T>& k, float t) { return k.time < t; });
  // Exact float equality decides replacement.
  if (it != keys.end() && it->time == time)
    it->value = value;
  else
    keys.insert(it, Key<T>{time, value});
}

void Animation::addPositionKey(float time, const glm::vec3& position) { insert(positions_, time, position); }
void Animation::addRotateKey(float time, const glm::quat& rotation) {
  // Stored normalised so slerp always gets unit quaternions.
  insert(rotations_, time, glm::normalize(rotation));
}
void Animation::addScaleKey(float time, const glm::vec3& scale) { insert(scales_, time, scale); }

// Exact time equality, across all three lists.
void Animation::deleteKey(float time) {
  auto drop = [time](auto& keys) {
    keys.erase(std::remove_if(keys.begin(), keys.end(), [time](const auto& k) { return k.time == time; }),
               keys.end());
  };
  drop(positions_);
  drop(rotations_);
  drop(scales_);
}

float Animation::localTime(float time) const {
  if (!options_.closed) return time;
  float lo = 0.0f, hi = 0.0f;
  bool any = false;
  auto span = [&](const auto& keys) {
    if (keys.empty()) return;
    // Each list is sorted, so its front and back are its earliest and latest times.
    lo = any ? std::min(lo, keys.front().time) : keys.front().time;
    hi = any ? std::max(hi, keys.back().time) : keys.back().time;
    any = true;
  };
  span(positions_);
  span(rotations_);
  span(scales_);
  // With no keys, or all at one time, the time passes through unchanged.
  if (!any || hi <= lo) return time;
  // Example: keys span 1..3; time 6 gives fmod(5, 2) = 1, so 2. Time -0.5 gives -1.5, lifted to
  // 0.5, so 1.5.
  float t = std::fmod(time - lo, hi - lo);
  return (t < 0.0f ? t + (hi - lo) : t) + lo;
}

// Between keys i and i+1: a straight line, or a cubic Hermite curve whose tangents are
// weighted by the time gaps on both sides, so unevenly spaced keys still give a smooth path
// that passes through every key exactly at its time.
glm::vec3 Animation::interpolate(const std::vector<Key<glm::vec3>>& keys, float time,
                                 const glm::vec3& none) const {
  if (keys.empty()) return none;
  if (time <= keys.front().time) return keys.front().value;
  if (time >= keys.back().time) return keys.back().value;
  // The end checks guarantee at least two keys and a time strictly inside, so i + 1 exists and h
  // is positive.
  size_t i = static_cast<size_t>(std::upper_bound(keys.begin(), keys.end(), time,
                                                  [](float t, const auto& k) { return t < k.time; }) -
                                 keys.begin()) -
             1;
  const auto& a = keys[i];
  const auto& b = keys[i + 1];
  float h = b.time - a.time;
  float s = (time - a.time) / h;
  if (!options_.spline) return glm::mix(a.value, b.value, s);
  // Inner keys take the slope across both neighbours; end keys take the one-sided slope.
  auto tangent = [&](size_t k) {
    size_t lo = k == 0 ? 0 : k - 1;
    size_t hi = std::min(k + 1, keys.size() - 1);
    return (keys[hi].value - keys[lo].value) / (keys[hi].time - keys[lo].time);
  };
  // Scaling the per-time slope by h expresses it in the 0..1 parameter s.
  glm::vec3 ma = tangent(i) * h;
  glm::vec3 mb = tangent(i + 1) * h;
  float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * ma + (-2 * s3 + 3 * s2) * b.value +
         (s3 - s2) * mb;
}

glm::vec3 Animation::positionAt(float time) const {
  return interpolate(positions_, localTime(time), glm::vec3(0.0f));
}
glm::vec3 Animation::scaleAt(float time) const {
  return interpolate(scales_, localTime(time), glm::vec3(1.0f));
}

glm::quat Animation::rotationAt(float time) const {
  // The identity rotation when there are no rotation keys.
  if (rotations_.empty()) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  float t = localTime(time);
  if (t <= rotations_.front().time) return rotations_.front().value;
  if (t >= rotations_.back().time) return rotations_.back().value;
  size_t i = 0;
  while (rotations_[i + 1].time <= t) ++i;
  const auto& a = rotations_[i];
  const auto& b = rotations_[i + 1];
  // Always spherical linear: the spline option does not affect rotations.
  return glm::slerp(a.value, b.value, (t - a.time) / (b.time - a.time));
}

void Animation::setTime(float time) {
  if (!frame_ || !std::isfinite(time)) return;
  // A null reference sets the position in the parent's space.
  if (options_.position && !positions_.empty()) frame_->setPosition(nullptr, positionAt(time));
  if (options_.scaleAndRotation) {
    // A list with no keys leaves the frame's current value as it is.
    if (!rotations_.empty()) frame_->setRotation(rotationAt(time));
    if (!scales_.empty()) frame_->setScale(scaleAt(time));
  }
}

}  // namespace quarn::gfx
