#pragma once
// Fixed-point units of the simulation and the conversions used at its edges.
//
// Lengths are 1/512 mm, angles 1/512 degree (184320 per turn), velocities 1/512 mm per frame
// of 1/30 s, spins 1/512 degree per frame, scales 1/1000. Project files hold decimal text read
// as thousandths (1.5 -> 1500); these functions turn thousandths into record units and back.
// Intermediates are 64-bit and divisions truncate toward zero; results wrap to 32 bits.

#include <cstdint>

namespace quarn {

inline constexpr int32_t kUnitsPerMetre = 512000;
inline constexpr int32_t kFullTurn = 184320;
inline constexpr int32_t kHalfTurn = 92160;
inline constexpr int32_t kNaturalScale = 1000;
inline constexpr int32_t kVelocityPerMetrePerSecond = 17067;  // 512000 / 30, rounded
inline constexpr double kRadiansPerAngleUnit = 0.000034088;   // pi / 92160, as the scene uses it

constexpr int32_t wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(v)); }

// Thousandths of a metre (millimetres) -> 1/512 mm.
constexpr int32_t lengthFromThousandths(int32_t t) { return wrap32(static_cast<int64_t>(t) * 512); }
// Thousandths of a degree -> 1/512 degree.
constexpr int32_t angleFromThousandths(int32_t t) { return wrap32(static_cast<int64_t>(t) * 512 / 1000); }
// Thousandths of a metre per second -> 1/512 mm per frame.
constexpr int32_t velocityFromThousandths(int32_t t) {
  return wrap32(static_cast<int64_t>(t) * kVelocityPerMetrePerSecond / 1000);
}
// Thousandths of a revolution per minute -> 1/512 degree per frame.
constexpr int32_t spinFromThousandths(int32_t t) { return wrap32(static_cast<int64_t>(t) * 1024 / 10000); }

// And back, for writing record values into project text.
constexpr int32_t lengthToThousandths(int32_t v) { return v >> 9; }
constexpr int32_t angleToThousandths(int32_t v) { return wrap32(static_cast<int64_t>(v) * 1000 / 512); }
constexpr int32_t velocityToThousandths(int32_t v) {
  return wrap32(static_cast<int64_t>(v) * 1000 / kVelocityPerMetrePerSecond);
}
constexpr int32_t spinToThousandths(int32_t v) { return wrap32(static_cast<int64_t>(v) * 10000 / 1024); }

// Metres as the 3D interface takes them, and radians of an angle.
constexpr float lengthToMetres(int32_t v) { return static_cast<float>(v / 512000.0); }
constexpr double angleToRadians(int32_t v) { return v * kRadiansPerAngleUnit; }

// Into 0..184319, congruent modulo a full turn.
constexpr int32_t normalizeAngle(int32_t a) {
  int32_t r = a % kFullTurn;
  return r < 0 ? r + kFullTurn : r;
}

// a - b the short way round, in -92160..92160.
constexpr int32_t angleDifference(int32_t a, int32_t b) {
  int32_t d = normalizeAngle(a) - normalizeAngle(b);
  if (d > kHalfTurn) return d - kFullTurn;
  if (d < -kHalfTurn) return d + kFullTurn;
  return d;
}

}  // namespace quarn
