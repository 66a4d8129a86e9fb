#pragma once
// Loose frames: 3D frames that brains make while a project runs (an .x model loaded, or a copy
// of what an element shows), named by negative handles. Each stands in the world on its own,
// with a position and rotation in the element units, and is drawn while it is on and visible.
//
// A handle is the top bit, a serial number and the index of its entry:
// 0x80000000 | serial << 10 | index. A killed frame's entry is used again with the next serial,
// so a handle kept after x_kill names nothing, never the frame made after it.
//
// At most kMaxLooseFrames live at once; past that no frame is made (the log says so once per
// run) until one is killed. All of them go when the scene is torn down.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "platform/gfx/frame.h"
#include "platform/gfx/mesh.h"
#include "scene/scene_parts.h"
#include "world/element_record.h"

namespace quarn {

struct SceneState;

inline constexpr int32_t kMaxLooseFrames = 1024;
inline constexpr int32_t kLooseIndexBits = 10;
static_assert(kMaxLooseFrames == 1 << kLooseIndexBits);

struct LooseFrame {
  bool alive = false;
  uint32_t serial = 0;
  gfx::Frame* frame = nullptr;  // owned by the world root; kept hidden for reuse once killed
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;  // its parts
  std::vector<PartPose> poses;
  Vec3i position{0, 0, 0};  // position units
  Vec3i rotation{0, 0, 0};  // 1/512 degree
  bool on = true;
  bool visible = true;
};

struct LooseFrames {
  std::vector<LooseFrame> entries;  // grows to kMaxLooseFrames at most
  int32_t live = 0;
  bool fullNoted = false;  // the log said the cap was reached
  // Where the last pick that found something hit it (world metres).
  glm::vec3 pickPoint{0.0f};
};

// A new loose frame showing `meshes`, at `position` turned by `rotation`; its handle, or 0 when
// the scene is not built or kMaxLooseFrames are alive (`full` then says why when not null).
int32_t makeLooseFrame(SceneState& scene, std::vector<std::shared_ptr<gfx::Mesh>> meshes,
                       const Vec3i& position, const Vec3i& rotation, bool* full = nullptr);
// The live frame a handle names, or null.
LooseFrame* looseFrame(SceneState& scene, int32_t handle);
const LooseFrame* looseFrame(const SceneState& scene, int32_t handle);
// Removes it from the scene; false when the handle names no live frame.
bool killLooseFrame(SceneState& scene, int32_t handle);
// The handle of a live entry.
int32_t looseFrameHandleOf(const SceneState& scene, const LooseFrame& frame);
// Every live frame placed and shown or hidden from its fields (part of the scene update).
void placeLooseFrames(SceneState& scene, const EngineMemory& memory);
// Forgets every loose frame (their frames go with the world root).
void clearLooseFrames(SceneState& scene);

// The meshes of an .x model file (with the textures its materials name), or none with the
// reason in `problem`: a missing, refused or damaged file makes nothing.
std::vector<std::shared_ptr<gfx::Mesh>> loadXMeshes(SceneState& scene, const std::string& path,
                                                    std::string& problem);

}  // namespace quarn
