// A running project's per-frame scene work over plain OpenGL: 256 elements (a camera, a light
// and 254 visuals of 200 lit triangles facing the camera, each turning a little about its own
// forward axis every frame, so that what is drawn stays the same) copied from the
// element table into the scene (fixed-point turns, positions, visibility) and drawn through
// the camera into a 1024 x 768 back surface, side by side with the scene layer's floor: a
// minimal hand-written loop that draws the same vertex buffers with the same shader and
// nothing else. Rounds alternate between the two; each frame ends with glFinish.
//
// Usage: scene_frame_bench [frames per round]   (default 20)

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <glm/gtc/type_ptr.hpp>
#include <string>
#include <vector>

#include "bench/scene_floor.h"
#include "core/engine_log.h"
#include "core/lookup_tables.h"
#include "platform/gfx/back_surface.h"
#include "platform/gfx/gl_context.h"
#include "scene/camera_data.h"
#include "scene/resource_loading.h"
#include "scene/scene_build.h"
#include "scene/scene_draw.h"
#include "scene/scene_update.h"
#include "scene/slot_words.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace {

using namespace quarn;
using bench::medianMs;
using bench::patch;
using bench::timeMs;

constexpr int kElements = 256;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  gfx::GlContext context;
  gfx::Renderer renderer;
  gfx::BackSurface surface;
  std::string error;
  if (!context.createHidden(64, 64, error) || !renderer.init(error) ||
      !surface.create(kWidth, kHeight, 32, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("driver: %s\n", context.renderer().c_str());
  EngineMemory memory;
  EngineLog log;
  if (loadLookupTables(memory, std::string(QUARN_STUDIO_DIR) + "/data/", log) != 4) {
    std::fprintf(stderr, "the lookup tables of %s/data cannot be read\n", QUARN_STUDIO_DIR);
    return 1;
  }
  auto scene = std::make_unique<SceneState>();
  ElementRecord* table = elementTable(memory);
  ResourceSlot* slots = resourceTable(memory);
  TrackSpace space{memory.address(Arena::Pool), memory.address(Arena::Pool) + 4096};

  // Element 0: the camera, 20 m back, over the whole screen (display mode 32: 1024 x 768).
  CameraData data = defaultCameraData();
  applyCameraLayout(data, "0/0/639/479/0/20&40/8");
  uint32_t address = takeSpace(space, kCameraDataBytes);
  std::memcpy(memory.host(address, kCameraDataBytes), data.data(), kCameraDataBytes);
  slots[0].kind_tag = kTagCamera;
  slots[0].camera.camera_data = address;
  // Element 1: a white directional light, turned down and to the side.
  slots[1].kind_tag = kTagLight;
  slots[1].words[slotWordIndex(light_slot::kType)] = 3;
  slots[1].words[slotWordIndex(light_slot::kColour)] = 0xCCCCCC;
  slots[1].words[slotWordIndex(light_slot::kIntensity)] = 1023;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  for (int i = 0; i < kElements; ++i) {
    ElementRecord& r = table[i];
    r.first_frame = r.current_frame = slotAddress(memory, i);
    r.flags = kFlagOn | kFlagVisible;
    r.scale_x = r.scale_y = r.scale_z = 1000;
    if (i >= 2) {
      slots[i].kind_tag = kTagVisual;
      auto m = patch(static_cast<float>(i) / kElements);
      scene->slots[static_cast<size_t>(i)].meshes.push_back(m);
      meshes.push_back(m);
      int k = i - 2;
      r.position = {(k % 16 * 512000) - 7 * 512000, (k / 16 * 512000) - 7 * 512000, k % 7 * 153600};
      r.rotation = {0, 92160 + (k % 5) * 1000, k * 100};
    }
  }
  table[0].position = {0, 0, -20 * 512000};
  table[1].rotation = {20000, 10000, 0};
  SceneBuildInput input;
  input.elementCount = kElements;
  input.usedSlots = kElements;
  input.displayMode = 32;
  input.farClip = 100;
  input.surfaceWidth = kWidth;
  input.surfaceHeight = kHeight;
  buildScene(*scene, memory, &renderer, input);

  auto sceneFrame = [&] {
    for (int i = 2; i < kElements; ++i) table[i].rotation.z += 512;
    surface.bind();
    updateScene(*scene, memory, kElements);
    renderer.fill(*scene->slots[0].viewport, kHeight, {0.1f, 0.1f, 0.2f});
    drawScene(*scene, renderer, memory, kElements, kHeight);
    glFinish();
  };
  renderer.resetStats();
  sceneFrame();  // leaves the per-render uniforms (lights, fog, camera) in the program
  std::printf("scene per frame: %u draw calls\n", renderer.stats().drawCalls);
  bench::FloorScene floorScene;
  for (int i = 2; i < kElements; ++i)
    floorScene.add(meshes[static_cast<size_t>(i - 2)],
                   scene->slots[static_cast<size_t>(i)].frame->worldMatrix());
  auto floorFrame = [&] { bench::drawFloorFrame(surface, renderer.shader(), floorScene, kWidth, kHeight); };
  floorFrame();

  // The copy from the element table alone, without drawing.
  auto updateOnly = [&] {
    for (int i = 2; i < kElements; ++i) table[i].rotation.z += 512;
    updateScene(*scene, memory, kElements);
  };
  std::vector<double> sceneMs, floorMs, updateMs;
  for (int round = 0; round < 6; ++round)
    for (int i = 0; i < frames; ++i) {
      sceneMs.push_back(timeMs(sceneFrame));
      floorMs.push_back(timeMs(floorFrame));
      updateMs.push_back(timeMs(updateOnly));
    }
  double sceneTime = medianMs(sceneMs), floor = medianMs(floorMs);
  std::printf(
      "%d elements (%zu visuals x 200 triangles) at %d x %d, median of %zu frames: update and draw %.2f ms, "
      "floor %.2f ms\n",
      kElements, meshes.size(), kWidth, kHeight, sceneMs.size(), sceneTime, floor);
  std::printf("scene / floor: %.3f   of which the update alone: %.2f ms\n", sceneTime / floor,
              medianMs(updateMs));
  tearDownScene(*scene);
  return 0;
}
