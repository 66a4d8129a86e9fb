/*
 * Holds a pixel rectangle with its top-left origin, front and back planes, and field. From these
 * it builds the camera's view matrix, a left-handed perspective projection, and a picking ray
 * through any pixel.
 */
#include "platform/gfx/viewport.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/frame.h"

namespace quarn::gfx {

Viewport::Viewport(int32_t x, int32_t y, int32_t width, int32_t height) { setRect(x, y, width, height); }

void Viewport::setRect(int32_t x, int32_t y, int32_t width, int32_t height) {
  x_ = x;
  y_ = y;
  // Sizes of at least 1 keep the aspect ratio and pixel divisions finite.
  w_ = width > 0 ? width : 1;
  h_ = height > 0 ? height : 1;
}

bool Viewport::setFront(float front) {
  // The negated comparisons also reject NaN, and front must stay below back.
  if (!(front > 0.0f) || !(front < back_)) return false;
  front_ = front;
  return true;
}

bool Viewport::setBack(float back) {
  if (!(back > front_) || !std::isfinite(back)) return false;
  back_ = back;
  return true;
}

bool Viewport::setField(float field) {
  if (!(field > 0.0f) || !std::isfinite(field)) return false;
  field_ = field;
  return true;
}

glm::vec2 Viewport::halfExtent() const {
  float aspect = static_cast<float>(w_) / static_cast<float>(h_);
  // The field is the half size of the longer side on the front plane. A 200x100 viewport with
  // field 1 gives (1, 0.5).
  return aspect >= 1.0f ? glm::vec2(field_, field_ / aspect) : glm::vec2(field_ * aspect, field_);
}

glm::mat4 Viewport::view() const {
  if (!camera_) return glm::mat4(1.0f);
  glm::mat4 world = camera_->worldMatrix();
  // The camera's own scale must not shrink what it sees.
  for (int i = 0; i < 3; ++i) world[i] = glm::vec4(glm::normalize(glm::vec3(world[i])), 0.0f);
  return glm::inverse(world);
}

glm::mat4 Viewport::projection() const {
  glm::vec2 e = halfExtent();
  return glm::frustumLH_NO(-e.x, e.x, -e.y, e.y, front_, back_);
}

Ray Viewport::rayThrough(int32_t pixelX, int32_t pixelY) const {
  glm::vec2 e = halfExtent();
  // Pixel centres map to -1..1, with y flipped so the top row is positive.
  float nx = ((static_cast<float>(pixelX - x_) + 0.5f) / static_cast<float>(w_)) * 2.0f - 1.0f;
  float ny = 1.0f - ((static_cast<float>(pixelY - y_) + 0.5f) / static_cast<float>(h_)) * 2.0f;
  glm::mat4 toWorld = glm::inverse(view());
  Ray ray;
  ray.origin = glm::vec3(toWorld[3]);
  // A w of 0 rotates the front-plane point without translating it, which gives a direction from
  // the eye.
  ray.direction = glm::normalize(glm::vec3(toWorld * glm::vec4(nx * e.x, ny * e.y, front_, 0.0f)));
  return ray;
}

}  // namespace quarn::gfx
