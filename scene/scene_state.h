#pragma once
// SceneState: what a project run builds for drawing, kept for the length of the run. The
// resources loaded for each element's slots, the scene-layer objects made from them, and the
// scene settings brains change. Created with the Engine; filled by the run's load and
// initialise steps and emptied when the run ends.

#include <array>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/gfx/animation.h"
#include "platform/gfx/frame.h"
#include "platform/gfx/image.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/viewport.h"
#include "scene/layers_2d.h"
#include "scene/loose_frames.h"
#include "scene/part_animation.h"
#include "scene/scene_parts.h"
#include "scene/visual_resources.h"
#include "world/resource_slot.h"

namespace quarn {

// What the scene keeps for one resource slot besides the slot's 16 words.
struct SlotScene {
  gfx::Frame* frame = nullptr;  // owned by its root
  std::unique_ptr<gfx::Viewport> viewport;
  std::shared_ptr<gfx::Light> light;
  std::shared_ptr<gfx::Texture> texture;
  // What the loader read, waiting for the scene to be built: a flat shape's square picture
  // and a visual's meshes (which need the device).
  gfx::Image image;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  bool sorted = false;  // the meshes go under the sorted root
  std::vector<PartPose> poses;  // of the meshes, once a brain hides or moves a part
};

// A frame of the shadow root that follows another frame: a darkened copy of it, or, with a
// light, its shape flattened onto a plane as that light casts it (scene/shadow_casting.h).
struct ShadowFrame {
  const gfx::Frame* source = nullptr;
  gfx::Frame* frame = nullptr;
  const gfx::Frame* lightFrame = nullptr;  // the light's frame; null for a copy
  std::shared_ptr<const gfx::Light> light;
  glm::vec4 plane{0.0f, 1.0f, 0.0f, 0.0f};  // (normal, d): n . p + d = 0, in metres
  glm::mat4 cast{0.0f};                     // what the meshes were last flattened with
};

// A box on the world's axes (metres, edges included) that shadows are cast in: while a run
// has any, a shadow is drawn only while its visual stands inside one of them.
struct ShadowVolume {
  glm::vec3 low{0.0f};
  glm::vec3 high{0.0f};
};

// How many shadow volumes a run holds at once.
inline constexpr size_t kShadowVolumeCap = 16;

// The settings brains change while the project runs (the fog start and end and the colour
// live with the project, which keeps them over a run).
struct SceneSettings {
  bool fog = false;
  int32_t backgroundMode = 1;  // 1 backdrop root, 2 and more fill the viewports, 0 neither
  bool flatsPriority = false;  // the sorted root after every camera has drawn the world
  bool dithering = true;
  bool specular = false;
  bool shadows = false;
  float shadowOffset = 0.01f;
  // The plane the next cast shadows fall on: a point of it (metres) and its normal.
  glm::vec3 shadowPoint{0.0f};
  glm::vec3 shadowNormal{0.0f, 1.0f, 0.0f};
  std::vector<ShadowVolume> shadowVolumes;  // none: shadows are cast everywhere
  int32_t nearClip = 0;  // hundredths of a metre; 0 and below mean 100
  gfx::Material material;  // the surface brains give visuals next
  bool antialias = false;  // no visible effect on a back surface of one sample per pixel
  bool depthTest = true;   // nearer surfaces hide farther ones
  bool depthWrite = true;  // solid surfaces hide what is drawn after them
};

inline constexpr int32_t kSceneSplineFrames = 50;

struct SceneState {
  SceneState();
  ~SceneState();

  // The four roots, made when the scene is built.
  std::unique_ptr<gfx::Frame> worldRoot;
  std::unique_ptr<gfx::Frame> sortedRoot;
  std::unique_ptr<gfx::Frame> shadowRoot;
  std::unique_ptr<gfx::Frame> backdropRoot;
  std::array<SlotScene, kSlotCount> slots;
  std::vector<ShadowFrame> shadows;
  // Frames each camera turns to face it before it draws (owned by their roots).
  std::vector<gfx::Frame*> facing;
  std::array<gfx::Frame*, kSceneSplineFrames> splineFrames{};  // owned by the world root
  // Meshes whose vertex arrays the next draw builds, shown or not (rendering_optimize).
  std::vector<std::shared_ptr<gfx::Mesh>> preparing;
  // Sets scale and rotation of scaled visuals in one go.
  gfx::Animation spare;
  SceneSettings settings;
  int32_t usedSlots = 0;
  bool built = false;
  VisualResources visuals;  // the parts of visual and x visual elements, by resource slot
  Layers2dState layers2d;  // FRAME pictures, backgrounds, sprites, counters and the text list
  LooseFrames looseFrames;  // the frames x_load and x_clone make
  std::array<PartAnimation, kElementCount> animations{};  // by element number
};

}  // namespace quarn
