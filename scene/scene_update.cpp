/*
 * Copies the element table into the scene once per frame. updateScene hides every used slot's
 * frame. For each drawn element it then places the slot of the element's current frame, together
 * with the sibling part slots of a visual's frame, through placeSlot, which sizes, turns and
 * positions the frame and makes it drawable and pickable. Loose frames follow. Then each shadow
 * frame takes its source's visibility and is either recast along its light or copied onto its
 * source.
 */
#include "scene/scene_update.h"

#include <algorithm>
#include <glm/gtc/quaternion.hpp>

#include "scene/shadow_casting.h"
#include "scene/visual_resources.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/table_geometry.h"
#include "world/units.h"

namespace quarn {

namespace {

constexpr int32_t kUnitVector = 65536;  // 1.0 in 16.16
constexpr double kRadiansPerUnit = 0.000034088;
// Position units to metres: 512000 units make one metre, so an x of 1024000 lands 2 metres along.
constexpr float kMetresPerUnit = 1.0f / 512000.0f;

// The three plane rotations as quaternions. The fixed-point path turns (y, z) about x and
// (x, y) about z the usual way round and (x, z) about y the other way, so the y angle goes
// in negated; applied x first, then z, then y.
glm::quat turnOf(const Vec3i& rotation) {
  auto radians = [](int32_t units) { return static_cast<float>(units * kRadiansPerUnit); };
  glm::quat qx = glm::angleAxis(radians(rotation.x), glm::vec3(1, 0, 0));
  glm::quat qz = glm::angleAxis(radians(rotation.z), glm::vec3(0, 0, 1));
  glm::quat qy = glm::angleAxis(-radians(rotation.y), glm::vec3(0, 1, 0));
  return qy * qz * qx;
}

bool naturalScale(const ElementRecord& r) {
  // Any axis off natural scale sends a visual through the animation path in placeSlot instead of
  // the fixed-point vectors.
  return r.scale_x == kNaturalScale && r.scale_y == kNaturalScale && r.scale_z == kNaturalScale;
}

glm::vec3 unitVector(const Vec3i& v) {
  return {static_cast<float>(v.x) / kUnitVector, static_cast<float>(v.y) / kUnitVector,
          static_cast<float>(v.z) / kUnitVector};
}

}  // namespace

FixedOrientation fixedOrientation(const int32_t* sine, const ElementRecord& r) {
  Vec3i forward{0, 0, kUnitVector};
  Vec3i up{0, kUnitVector, 0};
  if ((r.flags & kFlagJoined) != 0) {
    forward = rotateVector(sine, forward, r.inner_rotation);
    up = rotateVector(sine, up, r.inner_rotation);
  }
  return {rotateVector(sine, forward, r.rotation), rotateVector(sine, up, r.rotation)};
}

glm::quat quaternionOrientation(const ElementRecord& r) {
  glm::quat q = turnOf(r.rotation);
  // Right-multiplying puts the inner turn first when the quaternion is applied to a vector, the
  // same order as fixedOrientation uses.
  if ((r.flags & kFlagJoined) != 0) q = q * turnOf(r.inner_rotation);
  return q;
}

// Places the frame of slot `s` as element `r` stands and shows it for drawing and picking.
void placeSlot(SceneState& scene, int32_t s, uint32_t tag, const ElementRecord& r, const int32_t* sine) {
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  if (ss.frame == nullptr) return;
  if (tag == kTagFlatShape && ss.texture) {
    // Scale is read in thousandths here: a scale_x of 1500 gives a decal 1.5 wide. Flat shapes get
    // no orientation or frame scale below.
    ss.texture->setDecalSize(static_cast<float>(r.scale_x) / 1000.0f,
                             static_cast<float>(r.scale_y) / 1000.0f);
  }
  if ((tag == kTagVisual || tag == kTagXVisual) && !naturalScale(r)) {
    // One scale key and one rotate key at time 0, applied together by setTime, set both at once.
    // The key is then deleted and the frame detached, so the shared spare animation holds nothing
    // for the next visual.
    scene.spare.addScaleKey(0.0f, glm::vec3(r.scale_x, r.scale_y, r.scale_z) / 1000.0f);
    scene.spare.addRotateKey(0.0f, quaternionOrientation(r));
    scene.spare.setFrame(ss.frame);
    scene.spare.setTime(0.0f);
    scene.spare.deleteKey(0.0f);
    scene.spare.setFrame(nullptr);
  } else if (tag != kTagFlatShape) {
    FixedOrientation o = fixedOrientation(sine, r);
    ss.frame->setScale(glm::vec3(1.0f));
    ss.frame->setOrientation(nullptr, unitVector(o.forward), unitVector(o.up));
  }
  ss.frame->setPosition(nullptr, glm::vec3(static_cast<float>(r.position.x), static_cast<float>(r.position.y),
                                           static_cast<float>(r.position.z)) *
                                     kMetresPerUnit);
  ss.frame->setTraversal(gfx::kTraverseRender | gfx::kTraversePick);
}

void updateScene(SceneState& scene, const EngineMemory& memory, int32_t elementCount) {
  if (!scene.built) return;
  // Every used slot is hidden first, so a slot that no drawn element places this frame stays out
  // of drawing and picking.
  for (int32_t s = 0; s < scene.usedSlots; ++s)
    if (gfx::Frame* frame = scene.slots[static_cast<size_t>(s)].frame) frame->setTraversal(0);

  const int32_t* sine = trigTables(memory).sine;
  const ElementRecord* table = elementTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    const ElementRecord& r = table[i];
    if (!isDrawn(r)) continue;
    int32_t s = slotNumber(memory, r.current_frame);
    if (s < 0 || s >= scene.usedSlots) continue;
    const ResourceSlot& slot = resourceTable(memory)[s];
    if (slot.kind_tag != kTagVisual) {
      placeSlot(scene, s, slot.kind_tag, r, sine);
      continue;
    }
    // A visual's slot shows its whole frame: the slots of the frame's other parts follow it.
    const int32_t part = static_cast<int32_t>(slot.words[kPartSlotPartWord - 1]);
    const int32_t parts = static_cast<int32_t>(slot.words[kPartSlotPartsWord - 1]);
    const uint32_t frame = slot.words[kPartSlotFrameWord - 1];
    // Part numbers count from 1: slot 12 being part 3 of 5 gives first 10, and the loop visits
    // slots 10 to 14. A part word out of range makes the loop start at s itself.
    const int32_t first = part >= 1 && part <= parts ? s - (part - 1) : s;
    for (int32_t p = std::max(first, 0); p < first + std::max(parts, 1) && p < scene.usedSlots; ++p) {
      const ResourceSlot& sibling = resourceTable(memory)[p];
      // Only the slot itself and visual siblings carrying the same frame word are placed; other
      // slots in that range are not placed by this element.
      if (p == s || (sibling.kind_tag == kTagVisual && sibling.words[kPartSlotFrameWord - 1] == frame))
        placeSlot(scene, p, kTagVisual, r, sine);
    }
  }

  placeLooseFrames(scene, memory);

  for (ShadowFrame& shadow : scene.shadows) {
    // A shadow starts with its source's traversal flags and is hidden when the source's world
    // position lies outside every shadow volume.
    uint32_t shown = shadow.source->traversal();
    if (shown != 0 &&
        !castsInVolumes(scene.settings.shadowVolumes, glm::vec3(shadow.source->worldMatrix()[3])))
      shown = 0;
    if (shadow.lightFrame != nullptr) {
      // A light that is off or hidden casts nothing.
      bool cast =
          shown != 0 && (shadow.lightFrame->traversal() & gfx::kTraverseRender) != 0 && castShadow(shadow);
      shadow.frame->setTraversal(cast ? shown : 0);
      continue;
    }
    shadow.frame->setTraversal(shown);
    if (shown == 0) continue;
    glm::mat4 world = shadow.source->worldMatrix();
    shadow.frame->setPosition(nullptr, glm::vec3(world[3]));
    shadow.frame->setRotation(shadow.source->rotation());
    shadow.frame->setScale(shadow.source->scale());
  }
}

}  // namespace quarn
