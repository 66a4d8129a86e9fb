/*
 * Lets a running project hide, move, turn and resize the parts of a visual, an x visual or a loose
 * frame. partsOf resolves a handle to pointers into the scene's own mesh and pose vectors and to
 * the frame that draws them, so a PartList borrows scene state and should be fetched again rather
 * than kept. Poses are grown to match the meshes only when first needed, and every change rebuilds
 * the frame's drawn meshes from the mesh list, skipping hidden parts. A posed part's vertices are
 * always recomputed from the mesh it was loaded as, so poses replace each other instead of adding
 * up.
 */
#include "scene/scene_parts.h"

#include <glm/gtc/matrix_transform.hpp>

#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn {

namespace {

void ensurePoses(const PartList& parts) {
  // New poses are defaults (shown, natural size, no offset or turn); surplus poses are dropped.
  if (parts.poses->size() != parts.meshes->size()) parts.poses->resize(parts.meshes->size());
}

// The frame carries the parts that are not hidden, in part order.
void refillFrame(const PartList& parts) {
  // Clearing first is what removes a newly hidden part from the frame.
  parts.frame->clearVisuals();
  for (size_t i = 0; i < parts.meshes->size(); ++i)
    if (!(*parts.poses)[i].hidden) parts.frame->addMesh((*parts.meshes)[i]);
}

glm::mat4 poseMatrix(const PartPose& pose) {
  // A blank element record carries the turn so parts rotate exactly as elements do through
  // quaternionOrientation.
  ElementRecord turn{};
  turn.rotation = pose.turn;
  glm::vec3 offset = glm::vec3(static_cast<float>(pose.offset.x), static_cast<float>(pose.offset.y),
                               static_cast<float>(pose.offset.z)) /
                     static_cast<float>(kUnitsPerMetre);
  glm::vec3 size = glm::vec3(static_cast<float>(pose.size.x), static_cast<float>(pose.size.y),
                             static_cast<float>(pose.size.z)) /
                   static_cast<float>(kNaturalScale);
  // Applied to a vertex this scales first, then turns, then moves.
  return glm::translate(glm::mat4(1.0f), offset) * glm::mat4_cast(quaternionOrientation(turn)) *
         glm::scale(glm::mat4(1.0f), size);
}

}  // namespace

std::shared_ptr<gfx::Mesh> copyMesh(const gfx::Mesh& mesh) {
  std::string error;
  std::shared_ptr<gfx::Mesh> copy = gfx::Mesh::build(mesh.vertices(), mesh.faces(), error);
  // A build failure gives null, and its error text is dropped.
  if (!copy) return nullptr;
  copy->setQuality(mesh.quality());
  copy->setMaterial(mesh.material());
  copy->setTexture(mesh.texture());
  copy->setChrome(mesh.chrome());
  return copy;
}

PartList partsOf(SceneState& scene, const EngineMemory& memory, int32_t handle) {
  if (!scene.built) return {};
  // Loose-frame handles are checked before element handles.
  if (isLooseFrame(handle)) {
    LooseFrame* loose = looseFrame(scene, handle);
    if (loose == nullptr) return {};
    return {&loose->meshes, &loose->poses, loose->frame};
  }
  const ElementRecord* r = elementRecord(memory, handle);
  if (r == nullptr) return {};
  // The element's current frame is used, so an animated visual's parts are those of the frame
  // shown now; 3D shapes have no parts.
  int32_t s = slotNumber(memory, r->current_frame);
  if (s < 0 || s >= scene.usedSlots) return {};
  uint32_t tag = resourceTable(memory)[s].kind_tag;
  if (tag != kTagVisual && tag != kTagXVisual) return {};
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  return {&ss.meshes, &ss.poses, ss.frame};
}

bool showPart(const PartList& parts, int32_t n, bool shown) {
  if (parts.empty() || n < 1 || n > parts.count()) return false;
  ensurePoses(parts);
  (*parts.poses)[static_cast<size_t>(n - 1)].hidden = !shown;
  refillFrame(parts);
  return true;
}

void showAllParts(const PartList& parts) {
  if (parts.empty()) return;
  ensurePoses(parts);
  for (PartPose& pose : *parts.poses) pose.hidden = false;
  refillFrame(parts);
}

bool posePart(const PartList& parts, int32_t n, PartPose::Field field, const Vec3i& value) {
  if (parts.empty() || n < 1 || n > parts.count()) return false;
  ensurePoses(parts);
  const size_t i = static_cast<size_t>(n - 1);
  // Edited as a copy, so a failed build leaves the stored pose and the shown mesh unchanged.
  PartPose pose = (*parts.poses)[i];
  std::shared_ptr<gfx::Mesh>& shown = (*parts.meshes)[i];
  // The mesh is captured at the first pose, so later poses start from the model's original
  // vertices.
  if (!pose.loaded) pose.loaded = shown;
  switch (field) {
    case PartPose::Offset:
      pose.offset = value;
      break;
    case PartPose::Turn:
      pose.turn = value;
      break;
    case PartPose::Size:
      pose.size = value;
      break;
  }
  // The vertices come from the loaded mesh; the faces from the one shown, which keeps the
  // colours brains gave it since.
  glm::mat4 m = poseMatrix(pose);
  std::vector<glm::vec3> vertices;
  vertices.reserve(pose.loaded->vertices().size());
  for (const glm::vec3& v : pose.loaded->vertices()) vertices.emplace_back(m * glm::vec4(v, 1.0f));
  std::string error;
  std::shared_ptr<gfx::Mesh> posed = gfx::Mesh::build(std::move(vertices), shown->faces(), error);
  if (!posed) return false;
  posed->setQuality(shown->quality());
  posed->setMaterial(shown->material());
  posed->setTexture(shown->texture());
  posed->setChrome(shown->chrome());
  // The new mesh replaces the part in the list before the pose is stored and the frame refilled.
  shown = std::move(posed);
  (*parts.poses)[i] = std::move(pose);
  refillFrame(parts);
  return true;
}

}  // namespace quarn
