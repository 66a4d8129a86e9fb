#pragma once
// A viewport: a rectangle of the back surface that shows the scene as seen from a camera
// frame. `front` and `back` are the near and far clipping distances; `field` is half the
// width of the view at the front plane along the rectangle's longer side, so the view angle
// is 2 atan(field / front).

#include <cstdint>
#include <glm/glm.hpp>

namespace quarn::gfx {

class Frame;

struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
};

class Viewport {
 public:
  Viewport(int32_t x, int32_t y, int32_t width, int32_t height);

  void setCamera(const Frame* camera) { camera_ = camera; }
  const Frame* camera() const { return camera_; }
  // Refused (false) unless 0 < front < back and the field is positive and finite.
  bool setFront(float front);
  bool setBack(float back);
  bool setField(float field);
  float front() const { return front_; }
  float back() const { return back_; }
  float field() const { return field_; }
  void setRect(int32_t x, int32_t y, int32_t width, int32_t height);
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  int32_t width() const { return w_; }
  int32_t height() const { return h_; }

  // Half sizes of the view at the front plane.
  glm::vec2 halfExtent() const;
  glm::mat4 view() const;
  glm::mat4 projection() const;
  // The ray from the camera through the centre of a back-surface pixel (x right, y down).
  Ray rayThrough(int32_t pixelX, int32_t pixelY) const;

 private:
  int32_t x_, y_, w_, h_;
  const Frame* camera_ = nullptr;
  float front_ = 1.0f;
  float back_ = 100.0f;
  float field_ = 0.5f;
};

}  // namespace quarn::gfx
