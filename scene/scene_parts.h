#pragma once
// The parts of what a visual, an x visual or a loose frame shows: the meshes of its frame,
// numbered from 1 in the order the model gives them (a .v3d part is one mesh, an .x model one
// per mesh of the file). A part can be hidden, and moved, turned and sized against its own
// frame; its model is kept as loaded, so each change starts from it, never from the last one.
//
//   PartsView parts = partsOf(scene, memory, handle);   // empty for anything without parts
//   showPart(parts, 2, false);                          // part 2 is drawn no more
//   posePart(parts, 1, PartPose::Offset, {512000, 0, 0});  // part 1 one metre along x

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "core/engine_memory.h"
#include "platform/gfx/frame.h"
#include "platform/gfx/mesh.h"
#include "world/element_record.h"

namespace quarn {

struct SceneState;

// How one part stands against its frame, and the mesh it was loaded as.
struct PartPose {
  enum Field { Offset, Turn, Size };
  Vec3i offset{0, 0, 0};         // position units, in the frame's own axes
  Vec3i turn{0, 0, 0};           // 1/512 degree, turned x, then z, then y as elements are
  Vec3i size{1000, 1000, 1000};  // 1/1000
  bool hidden = false;
  std::shared_ptr<gfx::Mesh> loaded;  // null until the part is first moved
};

// The parts of one frame: the meshes in part order and their poses.
struct PartList {
  std::vector<std::shared_ptr<gfx::Mesh>>* meshes = nullptr;
  std::vector<PartPose>* poses = nullptr;
  gfx::Frame* frame = nullptr;
  int32_t count() const { return meshes == nullptr ? 0 : static_cast<int32_t>(meshes->size()); }
  bool empty() const { return count() == 0 || frame == nullptr; }
};

// The parts of the frame an element shows now (a visual or x visual of a built scene) or of a
// loose frame; empty for anything else.
PartList partsOf(SceneState& scene, const EngineMemory& memory, int32_t handle);

// Part n (from 1) drawn or not; false (nothing changed) when there is no part n.
bool showPart(const PartList& parts, int32_t n, bool shown);
// Every part drawn again.
void showAllParts(const PartList& parts);
// One field of part n's pose set; the part's mesh is made again from its loaded one. False
// when there is no part n or the new mesh cannot be made (a size that collapses it stays
// drawn as before).
bool posePart(const PartList& parts, int32_t n, PartPose::Field field, const Vec3i& value);

// A mesh of its own with the same vertices, faces, texture and surface.
std::shared_ptr<gfx::Mesh> copyMesh(const gfx::Mesh& mesh);

}  // namespace quarn
