#pragma once
// Picking: which frame's face lies under a back-surface pixel of a viewport. Frames whose
// pick option is off are skipped with everything under them.

#include <cstdint>
#include <glm/glm.hpp>

namespace quarn::gfx {

class Frame;
class Mesh;
class Viewport;

struct PickHit {
  const Frame* frame = nullptr;  // null: nothing under the pixel
  const Mesh* mesh = nullptr;
  int32_t face = -1;
  float distance = 0.0f;  // from the camera, in scene units
  glm::vec3 point{0.0f};  // world position of the hit
};

// The nearest face that the ray through the pixel's centre meets, within the viewport's
// front and back planes.
PickHit pick(const Viewport& viewport, const Frame& root, int32_t pixelX, int32_t pixelY);

}  // namespace quarn::gfx
