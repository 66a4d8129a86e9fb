#pragma once
// A frame: one node of the scene tree. Its position, orientation and scale are relative to its
// parent, and can be set or read relative to any other frame. A frame carries visuals (meshes
// and decal textures) and lights; a frame without a parent is a root, and a root holds what
// the whole tree it heads shares when drawn: fog, background colour and sort mode.
//
// Coordinates are left-handed with y up: x to the right, z away from the viewer.

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

namespace quarn::gfx {

class Mesh;
class Texture;
struct Light;

// Traversal options: which passes see the frame and everything under it.
inline constexpr uint32_t kTraverseRender = 1;
inline constexpr uint32_t kTraversePick = 2;

// The order in which a tree's solid visuals are handed to the rasteriser (translucent faces
// always go last, farthest first, so they blend over what lies behind them).
enum class SortMode { None, FrontToBack, BackToFront };

// Linear fog: full scene colour up to `start`, full fog colour from `end`, in view depth.
struct Fog {
  bool enabled = false;
  float start = 0.0f;
  float end = 1.0f;
  glm::vec3 colour{0.0f};
};

class Frame {
 public:
  Frame() = default;
  ~Frame();
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;

  // A new child of this frame, owned by it, at the parent's origin with its orientation.
  Frame* createChild();
  // Moves this frame, with everything under it, to be a child of `newParent`, keeping its
  // transform relative to the old parent. Refused (false) for a root frame, or when
  // `newParent` lies under this frame.
  bool setParent(Frame& newParent);
  Frame* parent() const { return parent_; }
  const std::vector<std::unique_ptr<Frame>>& children() const { return children_; }

  // Position and orientation relative to `reference` (null: the parent).
  void setPosition(const Frame* reference, const glm::vec3& position);
  glm::vec3 position(const Frame* reference) const;
  // Orientation by a forward (z) and an up (y) direction, both given in `reference`'s axes.
  void setOrientation(const Frame* reference, const glm::vec3& forward, const glm::vec3& up);
  void setRotation(const glm::quat& rotation);  // relative to the parent
  const glm::quat& rotation() const { return rotation_; }
  void setScale(const glm::vec3& scale);
  const glm::vec3& scale() const { return scale_; }
  const glm::vec3& localPosition() const { return position_; }

  // Parent space from this frame's space, and world (root) space from it.
  glm::mat4 localMatrix() const;
  glm::mat4 worldMatrix() const;

  void setTraversal(uint32_t options) { traversal_ = options; }
  uint32_t traversal() const { return traversal_; }
  void setSortMode(SortMode mode) { sortMode_ = mode; }
  SortMode sortMode() const { return sortMode_; }

  void addMesh(std::shared_ptr<Mesh> mesh);
  void addDecal(std::shared_ptr<Texture> texture);
  void addLight(std::shared_ptr<Light> light);
  void clearVisuals();
  // Replaces the meshes alone (null ones are left out); decals and lights stay.
  void setMeshes(std::vector<std::shared_ptr<Mesh>> meshes);
  const std::vector<std::shared_ptr<Mesh>>& meshes() const { return meshes_; }
  const std::vector<std::shared_ptr<Texture>>& decals() const { return decals_; }
  const std::vector<std::shared_ptr<Light>>& lights() const { return lights_; }

  // Scene settings, read from the root of the tree being drawn.
  Fog& fog() { return fog_; }
  const Fog& fog() const { return fog_; }
  void setBackground(const glm::vec3& colour) { background_ = colour; }
  const glm::vec3& background() const { return background_; }

 private:
  Frame* parent_ = nullptr;
  std::vector<std::unique_ptr<Frame>> children_;
  glm::vec3 position_{0.0f};
  glm::quat rotation_{1.0f, 0.0f, 0.0f, 0.0f};
  glm::vec3 scale_{1.0f};
  uint32_t traversal_ = kTraverseRender | kTraversePick;
  SortMode sortMode_ = SortMode::None;
  std::vector<std::shared_ptr<Mesh>> meshes_;
  std::vector<std::shared_ptr<Texture>> decals_;
  std::vector<std::shared_ptr<Light>> lights_;
  Fog fog_;
  glm::vec3 background_{0.0f};
};

}  // namespace quarn::gfx
