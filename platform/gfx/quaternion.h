#pragma once
// Quaternions as brains' rotations use them: a rotation by an angle about an axis, and the
// product that applies one rotation after another.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace quarn::gfx {

// The rotation by `radians` about `axis` (any length but zero; a zero axis gives no rotation).
glm::quat quaternionFromRotation(const glm::vec3& axis, float radians);
// `first` applied, then `second`.
glm::quat quaternionMultiply(const glm::quat& second, const glm::quat& first);

}  // namespace quarn::gfx
