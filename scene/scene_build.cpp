/*
 * Turns the loaded resource slots into scene objects: buildScene makes the four roots, applies
 * fog, colour and device settings, then walks the elements in order and builds each slot of each
 * element by the slot's kind tag. An element's slots run from its first_frame slot up to the first
 * slot of the next element that has one, so slot ranges depend on element order and on the loader
 * having handed slots out consecutively. Camera, flat-shape and light builders read words the
 * loader left in the slot and in engine memory, while visuals use the meshes already waiting in
 * SceneState. setMeshBoxes reads those meshes back into element boxes, the fog and colour setters
 * change the live roots, and tearDownScene drops everything and clears the built flag.
 */
#include "scene/scene_build.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "scene/camera_data.h"
#include "scene/slot_words.h"
#include "scene/spline_frames.h"
#include "world/element_handle.h"
#include "world/element_init.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// Every light built gets the same penumbra, umbra and range; with constant and quadratic
// attenuation at zero, only the linear term differs from light to light.
constexpr float kPenumbra = 1.5f;
constexpr float kUmbra = 0.0f;
constexpr float kLightRange = 30.0f;

// Fog starts off on every root but already takes the background colour, so turning it on later
// needs no colour change.
std::unique_ptr<gfx::Frame> makeRoot(gfx::SortMode mode, const glm::vec3& colour) {
  auto root = std::make_unique<gfx::Frame>();
  root->setSortMode(mode);
  root->setBackground(colour);
  root->fog().enabled = false;
  root->fog().colour = colour;
  return root;
}

// Slot words are reached through slotWordIndex, so n is the word's number as the slot words define
// it, not a raw array index.
uint32_t word(const ResourceSlot& slot, int32_t n) { return slot.words[slotWordIndex(n)]; }

// Slots [first, end) of element i: up to the next element's first slot.
struct SlotRange {
  int32_t first = -1;
  int32_t end = -1;
};

// An element with no first frame gives {-1, -1}; the last element with slots runs to usedSlots.
// The clamp makes a next slot lying before this one an empty range: first 5, next 3 gives [5, 5).
SlotRange slotsOf(const EngineMemory& memory, const ElementRecord* table, int32_t i, int32_t count,
                  int32_t usedSlots) {
  SlotRange range;
  range.first = slotNumber(memory, table[i].first_frame);
  if (range.first < 0) return {};
  range.end = usedSlots;
  for (int32_t j = i + 1; j < count; ++j) {
    int32_t next = slotNumber(memory, table[j].first_frame);
    if (next >= 0) {
      range.end = next;
      break;
    }
  }
  range.end = std::clamp(range.end, range.first, kSlotCount);
  return range;
}

// The near clip is in hundredths of a metre, capped at one metre: 25 gives 0.25, 0 or less and 250
// both give 1.0.
float frontClip(int32_t nearClip) {
  int32_t q = nearClip <= 0 ? 100 : std::min(nearClip, 100);
  return static_cast<float>(q) / 100.0f;
}

// The camera words come from engine memory when the slot's address maps to host bytes there;
// otherwise the defaults stand. Width and height come from inclusive corners (x1 0 and x2 639 give
// 640 before scaling) and are then clamped so the viewport stays inside the surface with at least
// one pixel.
void buildCamera(SceneState& scene, const EngineMemory& memory, int32_t s, const SceneBuildInput& input) {
  const ResourceSlot& slot = resourceTable(memory)[s];
  CameraData data = defaultCameraData();
  if (const uint8_t* bytes = memory.host(slot.camera.camera_data, kCameraDataBytes))
    std::memcpy(data.data(), bytes, kCameraDataBytes);
  auto scaled = [&](int32_t v) { return scaleToDisplayMode(v, input.displayMode); };
  int32_t x = std::clamp(scaled(data[camera_word::kX1]), 0, input.surfaceWidth - 1);
  int32_t y = std::clamp(scaled(data[camera_word::kY1]), 0, input.surfaceHeight - 1);
  int32_t w = scaled(data[camera_word::kX2] - data[camera_word::kX1] + 1);
  int32_t h = scaled(data[camera_word::kY2] - data[camera_word::kY1] + 1);
  w = std::clamp(w, 1, input.surfaceWidth - x);
  h = std::clamp(h, 1, input.surfaceHeight - y);
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  ss.frame = scene.worldRoot->createChild();
  ss.viewport = std::make_unique<gfx::Viewport>(x, y, w, h);
  ss.viewport->setCamera(ss.frame);
  float front = frontClip(scene.settings.nearClip);
  ss.viewport->setFront(front);
  if (!ss.viewport->setBack(static_cast<float>(input.farClip)))
    warnTo(input.warn,
           "the far clip of " + std::to_string(input.farClip) + " m is not beyond the front clip");
  // The field is front * 240 / -lens, so a lens of -128 at a front of 1.0 gives 1.875; drawShadows
  // recovers -lens as front * 240 / field, so both must keep this formula.
  int32_t lens = data[camera_word::kLens];
  if (lens >= 0) {
    warnTo(input.warn, "a camera's lens word " + std::to_string(lens) + " is not negative; 2^7 is used");
    lens = -(1 << 7);
  }
  ss.viewport->setField(front * 240.0f / -static_cast<float>(lens));
}

void buildFlatShape(SceneState& scene, const EngineMemory& memory, int32_t s, const SceneBuildInput& input) {
  const ResourceSlot& slot = resourceTable(memory)[s];
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  std::string error;
  // ss.image is the picture left in the slot's scene state at load time; when the texture is
  // refused the slot gets no frame at all.
  ss.texture = gfx::Texture::create(ss.image, error);
  if (!ss.texture) {
    warnTo(input.warn, "slot " + std::to_string(s) + ": flat shape picture refused: " + error);
    return;
  }
  auto side = static_cast<int32_t>(word(slot, flat_slot::kSide));
  // The size word is a power of two, limited to 0..30 to keep ldexp finite: 5 gives 32 / 5 = 6.4.
  int32_t k = std::clamp(static_cast<int32_t>(word(slot, flat_slot::kSizeLog)), 0, 30);
  float size = std::ldexp(1.0f, k) / 5.0f;
  ss.texture->setDecalScale(true);
  ss.texture->setDecalSize(size, size);
  ss.texture->setDecalOrigin(side / 2, side / 2);
  // Black is the transparent colour of every flat shape's picture.
  ss.texture->setTransparentColour(0, 0, 0);
  ss.texture->setTransparency(true);
  // Flat shapes go under the sorted root, which draws back to front.
  ss.frame = scene.sortedRoot->createChild();
  ss.frame->addDecal(ss.texture);
}

// A type word outside 0..4 reuses the type of the light built before it; previous is shared across
// the whole build and starts as a point light.
void buildLight(SceneState& scene, const EngineMemory& memory, int32_t s, bool on, gfx::LightType& previous) {
  const ResourceSlot& slot = resourceTable(memory)[s];
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  auto type = static_cast<int32_t>(word(slot, light_slot::kType));
  if (type >= 0 && type <= 4) previous = static_cast<gfx::LightType>(type);
  auto light = std::make_shared<gfx::Light>();
  light->type = previous;
  // A light whose element is off is built black rather than skipped, so it keeps its slot's frame.
  light->colour = on ? colourOf(word(slot, light_slot::kColour)) : glm::vec3(0.0f);
  light->constant = 0.0f;
  // Only the low ten bits of the intensity count: 512 gives linear 0.5, 0 gives 1.0, so a higher
  // intensity means less falloff.
  light->linear = 1.0f - static_cast<float>(word(slot, light_slot::kIntensity) & 1023u) / 1024.0f;
  light->quadratic = 0.0f;
  light->penumbra = kPenumbra;
  light->umbra = kUmbra;
  light->range = kLightRange;
  ss.light = light;
  ss.frame = scene.worldRoot->createChild();
  ss.frame->addLight(light);
}

void buildVisual(SceneState& scene, int32_t s) {
  SlotScene& ss = scene.slots[static_cast<size_t>(s)];
  // The sorted flag, set while loading, puts the visual under the back-to-front root.
  ss.frame = (ss.sorted ? scene.sortedRoot : scene.worldRoot)->createChild();
  for (const auto& mesh : ss.meshes) ss.frame->addMesh(mesh);
}

}  // namespace

// Each channel is one byte scaled to 0..1: 0x00FF8000 gives (1.0, 0.502, 0.0); the top byte is
// ignored.
glm::vec3 colourOf(uint32_t rgb) {
  return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
          static_cast<float>(rgb & 0xFF) / 255.0f};
}

// Only elements whose first slot is tagged visual, x visual or 3D shape are boxed, over the
// vertices of all their slots' meshes; a range without vertices leaves low above high and the
// element's box untouched.
void setMeshBoxes(const SceneState& scene, const EngineMemory& memory, int32_t elementCount) {
  ElementRecord* table = elementTable(memory);
  const ResourceSlot* slots = resourceTable(memory);
  for (int32_t i = 0; i < elementCount && i < kElementCount; ++i) {
    SlotRange range = slotsOf(memory, table, i, elementCount, scene.usedSlots);
    if (range.first < 0 || range.first >= range.end) continue;
    uint32_t tag = slots[range.first].kind_tag;
    if (tag != kTagVisual && tag != kTagXVisual && tag != kTagShape3d) continue;
    glm::vec3 low(std::numeric_limits<float>::max());
    glm::vec3 high(std::numeric_limits<float>::lowest());
    for (int32_t s = range.first; s < range.end; ++s)
      for (const auto& mesh : scene.slots[static_cast<size_t>(s)].meshes)
        for (const glm::vec3& v : mesh->vertices()) {
          low = glm::min(low, v);
          high = glm::max(high, v);
        }
    if (low.x > high.x) continue;
    auto mm = [](float metres) {
      // Metres become millimetres, clamped to ±2e9 so the rounded value fits an int32.
      return static_cast<int32_t>(std::lround(std::clamp(metres * 1000.0f, -2.0e9f, 2.0e9f)));
    };
    // The box is stored high corner first, then low.
    table[i].box = {mm(high.x), mm(high.y), mm(high.z), mm(low.x), mm(low.y), mm(low.z)};
    finishElementRadius(table[i]);
  }
}

int32_t setTextureFiltering(gfx::Renderer& renderer, int32_t filtering) {
  // The device may refuse the setting or accept it and settle on another; either way nearest
  // filtering (0) is set and the returned value is what the device reports.
  if (!renderer.setTextureQuality(filtering) || renderer.textureQuality() != filtering)
    renderer.setTextureQuality(0);
  return renderer.textureQuality();
}

// Fog distances are in 1/512 metre: 10240 gives 20 m. The backdrop root is not given fog distances
// and is not switched by setSceneFogEnabled; only its fog colour and background follow.
void setSceneFog(SceneState& scene, int32_t start, int32_t end) {
  for (gfx::Frame* root : {scene.worldRoot.get(), scene.sortedRoot.get(), scene.shadowRoot.get()}) {
    if (root == nullptr) continue;
    root->fog().start = static_cast<float>(start) / 512.0f;
    root->fog().end = static_cast<float>(end) / 512.0f;
  }
}

void setSceneFogEnabled(SceneState& scene, bool on) {
  scene.settings.fog = on;
  for (gfx::Frame* root : {scene.worldRoot.get(), scene.sortedRoot.get(), scene.shadowRoot.get()})
    if (root != nullptr) root->fog().enabled = on;
}

void setSceneFogColour(SceneState& scene, const glm::vec3& colour) {
  for (gfx::Frame* root :
       {scene.worldRoot.get(), scene.sortedRoot.get(), scene.shadowRoot.get(), scene.backdropRoot.get()})
    if (root != nullptr) root->fog().colour = colour;
}

void setSceneBackground(SceneState& scene, const glm::vec3& colour) {
  for (gfx::Frame* root :
       {scene.worldRoot.get(), scene.sortedRoot.get(), scene.shadowRoot.get(), scene.backdropRoot.get()})
    if (root != nullptr) root->setBackground(colour);
}

void buildScene(SceneState& scene, const EngineMemory& memory, gfx::Renderer* renderer,
                const SceneBuildInput& input) {
  // The roots must exist before setSceneFog, which skips null roots.
  glm::vec3 colour = colourOf(input.colour);
  scene.worldRoot = makeRoot(gfx::SortMode::FrontToBack, colour);
  scene.sortedRoot = makeRoot(gfx::SortMode::BackToFront, colour);
  scene.shadowRoot = makeRoot(gfx::SortMode::FrontToBack, colour);
  scene.backdropRoot = makeRoot(gfx::SortMode::FrontToBack, colour);
  setSceneFog(scene, input.fogStart, input.fogEnd);
  // usedSlots bounds every slot lookup in drawing, picking and parts, so it is kept within the
  // slot table.
  scene.usedSlots = std::clamp(input.usedSlots, 0, kSlotCount);

  if (renderer != nullptr) {
    renderer->setDither(scene.settings.dithering);
    renderer->setSpecular(scene.settings.specular);
    if (setTextureFiltering(*renderer, input.filtering) != input.filtering)
      warnTo(input.warn, "texture filtering " + std::to_string(input.filtering) +
                             " is not offered by the device; nearest filtering is used");
  }

  gfx::AnimationOptions spare;
  spare.position = false;
  spare.scaleAndRotation = true;
  scene.spare.setOptions(spare);

  const ElementRecord* table = elementTable(memory);
  const ResourceSlot* slots = resourceTable(memory);
  // Shared across all elements, so a light with an unreadable type takes the type of the light
  // before it in element order.
  gfx::LightType previousLight = gfx::LightType::Point;
  for (int32_t i = 0; i < input.elementCount && i < kElementCount; ++i) {
    SlotRange range = slotsOf(memory, table, i, input.elementCount, scene.usedSlots);
    // The element's on flag applies to every light slot in its range.
    bool on = (table[i].flags & kFlagOn) != 0;
    // The s >= 0 test skips elements whose range is {-1, -1}.
    for (int32_t s = range.first; s >= 0 && s < range.end; ++s) {
      switch (slots[s].kind_tag) {
        case kTagCamera:
          buildCamera(scene, memory, s, input);
          break;
        case kTagFlatShape:
          buildFlatShape(scene, memory, s, input);
          break;
        case kTagLight:
          buildLight(scene, memory, s, on, previousLight);
          break;
        case kTagVisual:
        case kTagShape3d:
        case kTagXVisual:
          buildVisual(scene, s);
          break;
        default:
          break;
      }
    }
  }
  // Spline frames are built after every slot has its frame.
  buildSplineFrames(scene);
  // drawScene, picking and partsOf do nothing until this is set.
  scene.built = true;
}

void tearDownScene(SceneState& scene) {
  // Slot objects go first, releasing their viewports, lights, textures and meshes before the roots
  // they hang from.
  for (SlotScene& ss : scene.slots) ss = SlotScene{};
  scene.shadows.clear();
  scene.facing.clear();
  scene.preparing.clear();
  scene.splineFrames = {};
  scene.visuals.clear();
  scene.spare = gfx::Animation{};
  scene.worldRoot.reset();
  scene.sortedRoot.reset();
  scene.shadowRoot.reset();
  scene.backdropRoot.reset();
  // Settings return to their defaults, so anything set during the run has to be set again for the
  // next one.
  scene.settings = SceneSettings{};
  scene.usedSlots = 0;
  scene.built = false;
  scene.animations = {};
  // Last: the loose frames' own meshes (their frames went with the world root).
  clearLooseFrames(scene);
}

}  // namespace quarn
