/*
 * Keeps loose frames in one vector of entries, reserved once to full size so entries never move,
 * and reuses dead entries before adding new ones. Each handle packs an entry's index with that
 * entry's serial, and find answers null when the serial no longer matches, so a kept handle goes
 * stale once its entry is reused. makeLooseFrame fills an entry, killLooseFrame hides it and keeps
 * its gfx frame for the next use, and placeLooseFrames turns each entry's element-unit position
 * and rotation into the gfx frame's metres and axes. loadXMeshes builds meshes that a caller then
 * passes to makeLooseFrame.
 */
#include "scene/loose_frames.h"

#include "scene/part_files.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "scene/visual_resources.h"
#include "world/element_handle.h"
#include "world/table_geometry.h"
#include "world/units.h"

namespace quarn {

namespace {

// The low 10 bits (0x3FF) carry the entry index.
constexpr uint32_t kIndexMask = (1u << kLooseIndexBits) - 1;
// The serial keeps 21 bits (0x1FFFFF), so serial << 10 | index fits in 31 bits and stays clear of
// the top bit.
constexpr uint32_t kSerialMask = 0x7FFFFFFFu >> kLooseIndexBits;

// For example, serial 3 at index 5 packs to 3 << 10 | 5 = 3077 before looseFrameHandle marks it as
// a loose handle.
int32_t handleOf(uint32_t serial, size_t index) {
  return looseFrameHandle(static_cast<int32_t>((serial << kLooseIndexBits) | static_cast<uint32_t>(index)));
}

// Serves both const and non-const scenes: Entry takes the constness of the scene's entries.
template <typename Scene>
auto* find(Scene& scene, int32_t handle) {
  using Entry = std::remove_reference_t<decltype(scene.looseFrames.entries[0])>;
  if (!isLooseFrame(handle)) return static_cast<Entry*>(nullptr);
  uint32_t bits = static_cast<uint32_t>(looseFrameIndex(handle));
  size_t index = bits & kIndexMask;
  uint32_t serial = bits >> kLooseIndexBits;
  auto& entries = scene.looseFrames.entries;
  // Fails when an entry was killed and made again: if index 5 went from serial 3 to serial 4, the
  // old handle still carries 3 and finds nothing.
  if (index >= entries.size() || !entries[index].alive || entries[index].serial != serial)
    return static_cast<Entry*>(nullptr);
  return &entries[index];
}

glm::vec3 metres(const Vec3i& v) {
  return glm::vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)) /
         static_cast<float>(kUnitsPerMetre);
}

}  // namespace

int32_t makeLooseFrame(SceneState& scene, std::vector<std::shared_ptr<gfx::Mesh>> meshes,
                       const Vec3i& position, const Vec3i& rotation, bool* full) {
  if (full != nullptr) *full = false;
  // With no built scene or world root there is nowhere to hang a frame, so it answers 0 without
  // reporting `full`.
  if (!scene.built || !scene.worldRoot) return 0;
  LooseFrames& loose = scene.looseFrames;
  size_t index = loose.entries.size();
  for (size_t i = 0; i < loose.entries.size(); ++i)
    if (!loose.entries[i].alive) {
      index = i;
      break;
    }
  // The index reaches 1024 only when all 1024 entries exist and are alive.
  if (index >= static_cast<size_t>(kMaxLooseFrames)) {
    if (full != nullptr) *full = true;
    return 0;
  }
  // Room for all at once, so that an entry never moves while a caller holds it.
  if (loose.entries.capacity() < static_cast<size_t>(kMaxLooseFrames)) loose.entries.reserve(kMaxLooseFrames);
  if (index == loose.entries.size()) loose.entries.emplace_back();
  LooseFrame& entry = loose.entries[index];
  // Counts on from the serial the entry had before, wrapping inside the mask: 0x1FFFFF + 1 masks
  // to 0 and is then moved to 1.
  uint32_t serial = (entry.serial + 1) & kSerialMask;
  if (serial == 0) serial = 1;  // never the handle 0x80000000 + index
  // The old frame pointer is taken before the reset below wipes it; only an entry that never had a
  // frame creates a new child of the world root.
  gfx::Frame* frame = entry.frame != nullptr ? entry.frame : scene.worldRoot->createChild();
  // The reset also brings back on and visible as true and drops poses left from an earlier frame.
  entry = LooseFrame{};
  entry.alive = true;
  entry.serial = serial;
  entry.frame = frame;
  entry.meshes = std::move(meshes);
  entry.position = position;
  entry.rotation = rotation;
  frame->clearVisuals();
  for (const auto& mesh : entry.meshes) frame->addMesh(mesh);
  // Counts alive entries; killLooseFrame lowers it again.
  ++loose.live;
  return handleOf(serial, index);
}

LooseFrame* looseFrame(SceneState& scene, int32_t handle) { return find(scene, handle); }
const LooseFrame* looseFrame(const SceneState& scene, int32_t handle) { return find(scene, handle); }

bool killLooseFrame(SceneState& scene, int32_t handle) {
  LooseFrame* entry = looseFrame(scene, handle);
  if (entry == nullptr) return false;
  // The entry stays in the vector with its serial, so the next make at this index raises the
  // serial.
  entry->alive = false;
  entry->meshes.clear();
  entry->poses.clear();
  if (entry->frame != nullptr) {
    entry->frame->clearVisuals();
    entry->frame->setTraversal(0);
  }
  --scene.looseFrames.live;
  return true;
}

// Finds the index from the reference's distance into the vector and answers 0 for one outside it.
// It does not check whether the entry is alive.
int32_t looseFrameHandleOf(const SceneState& scene, const LooseFrame& frame) {
  const auto& entries = scene.looseFrames.entries;
  if (entries.empty() || &frame < entries.data() || &frame >= entries.data() + entries.size()) return 0;
  return handleOf(frame.serial, static_cast<size_t>(&frame - entries.data()));
}

void placeLooseFrames(SceneState& scene, const EngineMemory& memory) {
  const int32_t* sine = trigTables(memory).sine;
  for (LooseFrame& entry : scene.looseFrames.entries) {
    // An entry with no gfx frame has nothing to place.
    if (entry.frame == nullptr) continue;
    if (!entry.alive || !entry.on || !entry.visible) {
      entry.frame->setTraversal(0);
      continue;
    }
    // Turned as an element of natural scale is, so that a frame and an element with the same
    // angles face the same way.
    ElementRecord turn{};
    turn.rotation = entry.rotation;
    // forward and up come back in fixed point with 65536 as one, so (0, 0, 65536) becomes (0, 0,
    // 1).
    FixedOrientation o = fixedOrientation(sine, turn);
    auto unit = [](const Vec3i& v) {
      return glm::vec3(static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)) / 65536.0f;
    };
    entry.frame->setScale(glm::vec3(1.0f));
    entry.frame->setOrientation(nullptr, unit(o.forward), unit(o.up));
    entry.frame->setPosition(nullptr, metres(entry.position));
    entry.frame->setTraversal(gfx::kTraverseRender | gfx::kTraversePick);
  }
}

// Replacing the whole struct also resets live, fullNoted and pickPoint along with the entries.
void clearLooseFrames(SceneState& scene) { scene.looseFrames = LooseFrames{}; }

std::vector<std::shared_ptr<gfx::Mesh>> loadXMeshes(SceneState& scene, const std::string& path,
                                                    std::string& problem) {
  std::optional<XPartResource> part = readXPart(scene.visuals, path, -1, problem);
  // A part that cannot be read gives no meshes. Otherwise, problems from reading and from building
  // are both added to `problem`, and the meshes that were built are still returned.
  if (!part) return {};
  std::string meshProblem;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes = buildXPartMeshes(*part, meshProblem);
  if (!part->problem.empty()) addProblem(problem, part->problem);
  if (!meshProblem.empty()) addProblem(problem, meshProblem);
  return meshes;
}

}  // namespace quarn
