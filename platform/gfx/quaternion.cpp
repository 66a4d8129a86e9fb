/*
 * Turns an angle and an axis into a unit quaternion, and composes two rotations so that the
 * right-hand operand applies first.
 */
#include "platform/gfx/quaternion.h"

namespace quarn::gfx {

glm::quat quaternionFromRotation(const glm::vec3& axis, float radians) {
  float len = glm::length(axis);
  // The negated test sends a NaN length, as well as zero, to the identity rotation.
  if (!(len > 0.0f)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
  return glm::angleAxis(radians, axis / len);
}

glm::quat quaternionMultiply(const glm::quat& second, const glm::quat& first) { return second * first; }

}  // namespace quarn::gfx
