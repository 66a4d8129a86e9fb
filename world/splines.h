#pragma once
// Spline slots: 50 paths through position keys that brains set at times of their choosing,
// and then read back at any time, interpolated along straight lines or along a smooth curve.
//
// Each slot stands for a frame of the scene moved by a closed position animation: time wraps
// round the span from the first key to the last, and the frame takes the interpolated position
// whenever the slot is evaluated. A slot without keys leaves its frame where it was (at the
// origin in a fresh run). Keys and times are floats, in whatever units the brain passes.
//
// The slots are created empty for each run; a slot holds a fixed number of keys, and a key
// beyond that is refused rather than growing the table during a run.

#include <array>
#include <cstdint>
#include <optional>

#include "world/element_record.h"

namespace quarn {

inline constexpr int32_t kSplineSlots = 50;
inline constexpr int32_t kSplineKeyCapacity = 256;

struct SplineKey {
  float time;
  float x, y, z;
};

struct SplineSlot {
  std::array<SplineKey, kSplineKeyCapacity> keys{};  // in increasing time
  int32_t keyCount = 0;
  float frameX = 0, frameY = 0, frameZ = 0;  // where the slot's frame stands
};

struct SplineSlots {
  std::array<SplineSlot, kSplineSlots> slots{};
};

enum class SplineCurve { Linear, Smooth };

// Every slot empty, every frame at the origin.
void clearSplines(SplineSlots& splines);

// Sets the key at `time` (replacing one there). False for an index outside 0..49, a time that
// is not a number, or a full slot.
bool setSplineKey(SplineSlots& splines, int32_t index, float time, float x, float y, float z);
// Removes the key at `time`; false when there is none (or the index is outside 0..49).
bool removeSplineKey(SplineSlots& splines, int32_t index, float time);

// Moves the slot's frame to the position at `time` and answers the frame's position, each
// coordinate truncated toward zero (and held inside the 32-bit range). nullopt for an index
// outside 0..49.
std::optional<Vec3i> evaluateSpline(SplineSlots& splines, int32_t index, SplineCurve curve, float time);

}  // namespace quarn
