/*
 * A tree of frames, each owning its children through unique_ptr and pointing back to its parent
 * with a raw pointer. Each frame holds a local translation, rotation and scale, plus shared
 * meshes, decals and lights. World transforms are composed up the parent chain on each call. The
 * reference-frame setters and getters convert between a reference frame's space and the parent's.
 */
#include "platform/gfx/frame.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"

namespace quarn::gfx {

Frame::~Frame() = default;

// The child belongs to this frame and dies with it. setParent moves only the owning pointer, so
// the returned pointer stays valid across reparenting.
Frame* Frame::createChild() {
  children_.push_back(std::make_unique<Frame>());
  children_.back()->parent_ = this;
  return children_.back().get();
}

bool Frame::setParent(Frame& newParent) {
  // A root cannot be moved. Walking up from newParent refuses this frame itself or any of its
  // descendants as the new parent.
  if (!parent_) return false;
  for (const Frame* f = &newParent; f; f = f->parent_)
    if (f == this) return false;
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
  // Ownership is taken before the erase, so the frame is not destroyed.
  std::unique_ptr<Frame> self = std::move(*it);
  siblings.erase(it);
  parent_ = &newParent;
  newParent.children_.push_back(std::move(self));
  return true;
}

glm::mat4 Frame::localMatrix() const {
  // Translate times rotate times scale: points are scaled, then turned, then moved.
  glm::mat4 m = glm::translate(glm::mat4(1.0f), position_) * glm::mat4_cast(rotation_);
  return glm::scale(m, scale_);
}

glm::mat4 Frame::worldMatrix() const {
  glm::mat4 m = localMatrix();
  // Recomputed on every call, one multiply per ancestor.
  for (const Frame* f = parent_; f; f = f->parent_) m = f->localMatrix() * m;
  return m;
}

void Frame::setPosition(const Frame* reference, const glm::vec3& position) {
  // A null or parent reference means the position is already in the parent's space.
  if (!reference || reference == parent_) {
    position_ = position;
    return;
  }
  glm::vec3 world = reference->worldMatrix() * glm::vec4(position, 1.0f);
  glm::mat4 parentWorld = parent_ ? parent_->worldMatrix() : glm::mat4(1.0f);
  // Taken from world space into the parent's space.
  position_ = glm::vec3(glm::inverse(parentWorld) * glm::vec4(world, 1.0f));
}

glm::vec3 Frame::position(const Frame* reference) const {
  if (!reference || reference == parent_) return position_;
  // Column 3 of the world matrix is the frame's origin in world space.
  glm::vec3 world = worldMatrix()[3];
  return glm::vec3(glm::inverse(reference->worldMatrix()) * glm::vec4(world, 1.0f));
}

// The rotation part of a frame's world transform, without its scale.
static glm::quat worldRotation(const Frame* f) {
  glm::quat q(1.0f, 0.0f, 0.0f, 0.0f);
  // Rotations only, so scales along the chain are left out.
  for (; f; f = f->parent()) q = f->rotation() * q;
  return q;
}

void Frame::setOrientation(const Frame* reference, const glm::vec3& forward, const glm::vec3& up) {
  // Forward becomes local z. Then x = up x z and y = z x x give an orthonormal basis.
  glm::vec3 z = glm::normalize(forward);
  // An up direction along the forward one leaves the roll free: any perpendicular will do.
  glm::vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f)
    x = glm::cross(std::abs(z.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0), z);
  x = glm::normalize(x);
  glm::vec3 y = glm::cross(z, x);
  glm::quat inReference = glm::quat_cast(glm::mat3(x, y, z));
  if (!reference || reference == parent_) {
    rotation_ = glm::normalize(inReference);
    return;
  }
  // Composed in world space, then expressed relative to the parent's world rotation.
  glm::quat world = worldRotation(reference) * inReference;
  rotation_ = glm::normalize(glm::inverse(worldRotation(parent_)) * world);
}

void Frame::setRotation(const glm::quat& rotation) { rotation_ = glm::normalize(rotation); }
void Frame::setScale(const glm::vec3& scale) { scale_ = scale; }

void Frame::addMesh(std::shared_ptr<Mesh> mesh) {
  // Null pointers are ignored, here and in the two adders below.
  if (mesh) meshes_.push_back(std::move(mesh));
}
void Frame::addDecal(std::shared_ptr<Texture> texture) {
  if (texture) decals_.push_back(std::move(texture));
}
void Frame::addLight(std::shared_ptr<Light> light) {
  if (light) lights_.push_back(std::move(light));
}
// Replaces the meshes and drops any nulls among the new ones; decals and lights stay.
void Frame::setMeshes(std::vector<std::shared_ptr<Mesh>> meshes) {
  meshes_.clear();
  for (auto& mesh : meshes) addMesh(std::move(mesh));
}

void Frame::clearVisuals() {
  meshes_.clear();
  decals_.clear();
  lights_.clear();
}

}  // namespace quarn::gfx
