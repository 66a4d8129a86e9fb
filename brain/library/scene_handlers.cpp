/*
 * Applies brain instructions to the running project's 3D scene. Settings a project keeps, such as
 * fog distances and the background colour, are written both to the ProjectState of engine->session
 * and to the SceneState. Device settings go to the SceneState and, when a platform is attached,
 * straight to its renderer. Element instructions go through slotOfKind, which maps an element's
 * current frame to a resource slot and refuses slots of any other kind tag. Colours arrive as
 * 0..255 channels and are stored as floats; the readers round them back to bytes.
 */
#include "brain/library/scene_handlers.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "brain/library/element_access.h"
#include "platform/platform_state.h"
#include "project/project_session.h"
#include "scene/camera_data.h"
#include "scene/scene_build.h"
#include "scene/scene_state.h"
#include "world/element_kinds.h"

namespace quarn::handlers {

namespace {

// These dereference without a check, so the handlers using them need engine->scene and
// engine->session to be set.
SceneState& sceneOf(Engine* engine) { return *engine->scene; }
ProjectState& projectOf(Engine* engine) { return engine->session->project; }

gfx::Renderer* rendererOf(Engine* engine) {
  // Without a platform there is no renderer, and the setters then only record the setting in the
  // scene.
  return engine->platform ? engine->platform->presenter.renderer() : nullptr;
}

// The scene objects of the slot e shows when e is an element of the kind `tag`.
SlotScene* slotOfKind(Engine* engine, int32_t e, uint32_t tag, int32_t* slotOut = nullptr) {
  ElementRecord* r = record(engine, e);
  if (r == nullptr || !engine->scene) return nullptr;
  int32_t s = slotNumber(engine->memory, r->current_frame);
  // The kind tag is checked on the slot of the current frame, not on the element. The same element
  // can therefore pass or fail as its frame changes.
  if (s < 0 || resourceTable(engine->memory)[s].kind_tag != tag) return nullptr;
  if (slotOut != nullptr) *slotOut = s;
  return &engine->scene->slots[static_cast<size_t>(s)];
}

gfx::Light* lightOf(Engine* engine, int32_t e) {
  SlotScene* slot = slotOfKind(engine, e, kTagLight);
  return slot == nullptr ? nullptr : slot->light.get();
}

// Channels outside 0..255 are clamped: 300 gives 1.0, -5 gives 0.0 and 128 gives about 0.502.
float channel(int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; }

// This rounds rather than truncates, so channel(128) comes back as 128.
int32_t channelByte(float c) { return static_cast<int32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255.0f)); }

uint32_t packedColour(const gfx::Light& light) {
  // Packs the colour as 0xRRGGBB, the layout the red, green and blue readers shift apart.
  return static_cast<uint32_t>(channelByte(light.colour.r)) << 16 |
         static_cast<uint32_t>(channelByte(light.colour.g)) << 8 |
         static_cast<uint32_t>(channelByte(light.colour.b));
}

}  // namespace

int32_t fogSet(Engine* engine, int32_t start, int32_t end, int32_t, int32_t, int32_t) {
  // A start past the end is pulled back to it: start 8000 with end 5000 becomes fog from 5000 to
  // 5000.
  if (start > end) start = end;
  ProjectState& project = projectOf(engine);
  // Integer division truncates to whole thousands: 1999 stores 1, which fogStart reads back as
  // 1000.
  project.fogStart = start / 1000;
  project.fogEnd = end / 1000;
  setSceneFog(sceneOf(engine), project.fogStart, project.fogEnd);
  return 0;
}

int32_t fogStart(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // The product is formed in 64 bits and then cast to 32.
  return static_cast<int32_t>(int64_t{projectOf(engine).fogStart} * 1000);
}

int32_t fogEnd(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return static_cast<int32_t>(int64_t{projectOf(engine).fogEnd} * 1000);
}

int32_t clipDistance(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // The scene distance is scaled by 512000 in 64 bits before the cast: a sceneDistance of 2
  // answers 1024000.
  return static_cast<int32_t>(int64_t{projectOf(engine).view.sceneDistance} * 512000);
}

int32_t fogEffectSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  setSceneFogEnabled(sceneOf(engine), v != 0);
  return 0;
}

int32_t fogColorSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t) {
  setSceneFogColour(sceneOf(engine), {channel(r), channel(g), channel(b)});
  return 0;
}

int32_t ditheringSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  sceneOf(engine).settings.dithering = v != 0;
  if (gfx::Renderer* renderer = rendererOf(engine)) renderer->setDither(v != 0);
  return 0;
}

int32_t specularSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  // Only 0 and 1 are accepted. Any other value leaves both the scene setting and the renderer as
  // they were.
  if (v != 0 && v != 1) return 0;
  sceneOf(engine).settings.specular = v == 1;
  if (gfx::Renderer* renderer = rendererOf(engine)) renderer->setSpecular(v == 1);
  return 0;
}

int32_t flatsPrioritySet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  // Only the lowest bit counts: 2 switches it off and 3 switches it on.
  sceneOf(engine).settings.flatsPriority = (v & 1) != 0;
  return 0;
}

int32_t background3dSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  // The mode is stored as given, with no range check.
  sceneOf(engine).settings.backgroundMode = v;
  return 0;
}

int32_t backgroundColourSet(Engine* engine, int32_t r, int32_t g, int32_t b, int32_t, int32_t) {
  glm::vec3 colour{channel(r), channel(g), channel(b)};
  // The project keeps the clamped channels packed with the top byte forced to 0xFF: channels of
  // 255, 128 and 0 store 0xFFFF8000.
  projectOf(engine).sceneColour = 0xFF000000u | static_cast<uint32_t>(channelByte(colour.r)) << 16 |
                                  static_cast<uint32_t>(channelByte(colour.g)) << 8 |
                                  static_cast<uint32_t>(channelByte(colour.b));
  setSceneBackground(sceneOf(engine), colour);
  return 0;
}

int32_t backgroundColor(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t s = -1;
  if (slotOfKind(engine, e, kTagBackground, &s) == nullptr) return 0;
  // The colour comes from the background's resource slot, not from the scene.
  return resourceTable(engine->memory)[s].background.first_colour;
}

int32_t lightColorSet(Engine* engine, int32_t e, int32_t r, int32_t g, int32_t b, int32_t) {
  // A non-light element is ignored, and channel clamps out-of-range values.
  if (gfx::Light* light = lightOf(engine, e)) light->colour = {channel(r), channel(g), channel(b)};
  return 0;
}

int32_t lightColorRed(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  gfx::Light* light = lightOf(engine, e);
  // Reads go through the float colour and packedColour, so a channel set as 300 reads back as 255.
  return light == nullptr ? 0 : static_cast<int32_t>((packedColour(*light) >> 16) & 0xFF);
}

int32_t lightColorGreen(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  gfx::Light* light = lightOf(engine, e);
  return light == nullptr ? 0 : static_cast<int32_t>((packedColour(*light) >> 8) & 0xFF);
}

int32_t lightColorBlue(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  gfx::Light* light = lightOf(engine, e);
  return light == nullptr ? 0 : static_cast<int32_t>(packedColour(*light) & 0xFF);
}

int32_t lightIntensitySet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  // Only the low 10 bits of v count, and linear is stored as 1 - v/1024. A v of 256 gives 0.75; a
  // v of 1024 keeps no bits and gives 1.0.
  if (gfx::Light* light = lightOf(engine, e)) light->linear = 1.0f - static_cast<float>(v & 1023) / 1024.0f;
  return 0;
}

int32_t lightIntensity(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  gfx::Light* light = lightOf(engine, e);
  // This inverts lightIntensitySet, truncating toward zero: a linear of 0.75 answers 256.
  return light == nullptr ? 0 : static_cast<int32_t>((1.0f - light->linear) * 1024.0f);
}

int32_t cameraFov(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t s = -1;
  if (slotOfKind(engine, e, kTagCamera, &s) == nullptr) return 0;
  // The field of view is read from the camera data in engine memory. A null from host answers 0.
  const uint8_t* data =
      engine->memory.host(resourceTable(engine->memory)[s].camera.camera_data, kCameraDataBytes);
  if (data == nullptr) return 0;
  int32_t fov;
  // memcpy reads the word at kFieldOfView without needing the bytes to be aligned.
  std::memcpy(&fov, data + camera_word::kFieldOfView * 4, sizeof fov);
  return fov;
}

// A field that is not a finite positive number (v = 0, or a negative v) is refused by the
// viewport, which keeps its field.
int32_t cameraFovSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  SlotScene* slot = slotOfKind(engine, e, kTagCamera);
  if (slot == nullptr || !slot->viewport) return 0;
  // The project's view field percentage scales 240 before dividing by v: at 100 percent, a v of 2
  // gives a field of 120.
  double percentage = projectOf(engine).view.viewField;
  slot->viewport->setField(static_cast<float>(240.0 * (percentage / 100.0) / v));
  return 0;
}

int32_t animate(Engine* engine, int32_t e, int32_t speed, int32_t first, int32_t last, int32_t) {
  ElementRecord* r = record(engine, e);
  // An element without frames has nothing to animate.
  if (r == nullptr || r->frame_count <= 0) return 0;
  // A first or last of 0 or below falls back to the element's own first or last frame. Values past
  // frame_count are cut to it, and swapped bounds are put in order.
  int32_t low = first <= 0 ? 1 : std::min(first, r->frame_count);
  int32_t high = last <= 0 ? r->frame_count : std::min(last, r->frame_count);
  if (high < low) std::swap(low, high);
  // Whole 256s of the 64-bit sum become frame steps, and the remainder stays in the phase with its
  // sign. Phase 100 with speed 300 gives 1 step and a phase of 144. With speed -300 it gives 0
  // steps and a phase of -200.
  int64_t phase = int64_t{r->animation_phase} + speed;
  int64_t steps = phase / 256;
  r->animation_phase = static_cast<int32_t>(phase % 256);
  // The current frame number, counted from 1, is the byte offset from first_frame in slots.
  int32_t current = static_cast<int32_t>((int64_t{r->current_frame} - r->first_frame) / kSlotBytes) + 1;
  int32_t span = high - low + 1;
  // A current frame outside the range is first clamped into it, then the steps are taken modulo
  // span. A negative offset is brought back into range. For example, low 2, high 4, current 2 and
  // steps -1 give an offset of -1, then 2, which is frame 4.
  int64_t offset = (int64_t{std::clamp(current, low, high)} - low + steps) % span;
  if (offset < 0) offset += span;
  r->current_frame = r->first_frame + static_cast<uint32_t>((low - 1 + offset) * kSlotBytes);
  return 0;
}

int32_t animationFrameSet(Engine* engine, int32_t e, int32_t n, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  // An n outside 1..frame_count leaves the frame unchanged.
  if (r == nullptr || n < 1 || n > r->frame_count) return 0;
  r->current_frame = r->first_frame + static_cast<uint32_t>((n - 1) * kSlotBytes);
  return 0;
}

int32_t vShadowCreate(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  ElementRecord* r = record(engine, e);
  SceneState& scene = sceneOf(engine);
  // Nothing happens before the scene is built.
  if (r == nullptr || !scene.built) return 0;
  int32_t s = slotNumber(engine->memory, r->current_frame);
  if (s < 0) return 0;
  const SlotScene& source = scene.slots[static_cast<size_t>(s)];
  if (source.frame == nullptr || source.frame->meshes().empty()) return 0;
  for (const ShadowFrame& shadow : scene.shadows)
    if (shadow.source == source.frame) return 0;  // one shadow per frame
  gfx::Frame* frame = scene.shadowRoot->createChild();
  for (const auto& mesh : source.frame->meshes()) {
    // faces is a value copy, so giving the shadow its black, half-transparent colour leaves the
    // source mesh untouched.
    std::vector<gfx::Face> faces = mesh->faces();
    for (gfx::Face& face : faces) face.colour = {0.0f, 0.0f, 0.0f, 0.5f};
    std::string error;
    // Only meshes that build are added; the rest are left out of the shadow.
    if (auto copy = gfx::Mesh::build(mesh->vertices(), std::move(faces), error)) {
      copy->setQuality(gfx::Quality::UnlitFlat);
      frame->addMesh(copy);
    }
  }
  frame->setTraversal(0);
  ShadowFrame made;
  made.source = source.frame;
  made.frame = frame;
  scene.shadows.push_back(made);
  // The first shadow made switches the scene's shadows setting on, and nothing here switches it
  // off.
  scene.settings.shadows = true;
  return 0;
}

int32_t visualPicked(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = indexOf(engine, e);
  // An unresolved e answers 0 because of the index >= 0 test, even when the pick result is also
  // unresolved.
  int32_t picked = indexOf(engine, world(engine).tick.pickResult);
  return index >= 0 && index == picked ? -1 : 0;
}

}  // namespace quarn::handlers
