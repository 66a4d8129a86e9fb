#pragma once
// An animation: position, rotation and scale keys at times, interpolated linearly or along a
// spline through the keys, and applied to the frame it is bound to whenever its time is set.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

namespace quarn::gfx {

class Frame;

struct AnimationOptions {
  bool spline = false;           // positions and scales along a curve through the keys
  bool closed = false;           // time wraps round the span of the keys instead of holding the ends
  bool position = true;          // the position keys move the frame
  bool scaleAndRotation = true;  // the rotation and scale keys turn and size it
};

class Animation {
 public:
  void setOptions(const AnimationOptions& options) { options_ = options; }
  const AnimationOptions& options() const { return options_; }

  // A key replaces one of the same kind at the same time.
  void addPositionKey(float time, const glm::vec3& position);
  void addRotateKey(float time, const glm::quat& rotation);
  void addScaleKey(float time, const glm::vec3& scale);
  // Removes every key at `time`.
  void deleteKey(float time);

  // The frame that setTime moves (null: none). The frame must outlive the binding.
  void setFrame(Frame* frame) { frame_ = frame; }
  Frame* frame() const { return frame_; }
  void setTime(float time);

  // The values at a time, for whoever wants them without a frame.
  glm::vec3 positionAt(float time) const;
  glm::quat rotationAt(float time) const;
  glm::vec3 scaleAt(float time) const;

 private:
  template <typename T>
  struct Key {
    float time;
    T value;
  };
  template <typename T>
  static void insert(std::vector<Key<T>>& keys, float time, const T& value);
  float localTime(float time) const;
  glm::vec3 interpolate(const std::vector<Key<glm::vec3>>& keys, float time, const glm::vec3& none) const;

  AnimationOptions options_;
  std::vector<Key<glm::vec3>> positions_;
  std::vector<Key<glm::quat>> rotations_;
  std::vector<Key<glm::vec3>> scales_;
  Frame* frame_ = nullptr;
};

}  // namespace quarn::gfx
