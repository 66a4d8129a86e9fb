// The scene layer's cost over plain OpenGL: 256 meshes of 200 lit triangles drawn into a
// 1024 x 768 back surface through the layer (tree walk, light gathering, sorting, state
// cache), side by side with a minimal hand-written loop that draws the same vertex buffers
// with the same shader and state and nothing else (the floor). Rounds alternate between the
// two so that both see the same machine load; each frame ends with glFinish.
//
// Usage: gfx_scene_bench [frames per round]   (default 20)
// Exit status 2 when the layer takes more than 1.3 times the floor.

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "bench/scene_floor.h"
#include "platform/gfx/back_surface.h"
#include "platform/gfx/frame.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/viewport.h"

namespace {

using namespace quarn::gfx;
using quarn::bench::medianMs;
using quarn::bench::patch;
using quarn::bench::timeMs;

constexpr int kMeshes = 256;
constexpr int kWidth = 1024;
constexpr int kHeight = 768;

}  // namespace

int main(int argc, char** argv) {
  int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 0);
  GlContext context;
  Renderer renderer;
  BackSurface surface;
  std::string error;
  if (!context.createHidden(64, 64, error) || !renderer.init(error) ||
      !surface.create(kWidth, kHeight, 32, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 1;
  }
  std::printf("driver: %s\n", context.renderer().c_str());

  Frame root;
  root.setSortMode(SortMode::FrontToBack);
  Frame* camera = root.createChild();
  camera->setPosition(nullptr, {0, 0, -20});
  Frame* sun = root.createChild();
  sun->setOrientation(nullptr, {0.3f, -0.4f, 1.0f}, {0, 1, 0});
  sun->addLight(std::make_shared<Light>(Light{LightType::Directional, glm::vec3(0.8f)}));
  root.addLight(std::make_shared<Light>(Light{LightType::Ambient, glm::vec3(0.2f)}));
  std::vector<Frame*> items;
  std::vector<std::shared_ptr<Mesh>> meshes;
  for (int i = 0; i < kMeshes; ++i) {
    Frame* f = root.createChild();
    f->setPosition(nullptr, {static_cast<float>(i % 16) - 7.5f, static_cast<float>(i / 16) - 7.5f,
                             static_cast<float>(i % 7) * 0.3f});
    f->setOrientation(nullptr, {0.1f * static_cast<float>(i % 5), 0, -1}, {0, 1, 0});
    auto m = patch(static_cast<float>(i) / kMeshes);
    if (!m) return 1;
    f->addMesh(m);
    items.push_back(f);
    meshes.push_back(m);
  }
  Viewport view(0, 0, kWidth, kHeight);
  view.setCamera(camera);
  view.setBack(100);

  auto layerFrame = [&] {
    surface.bind();
    renderer.fill(view, kHeight, {0.1f, 0.1f, 0.2f});
    renderer.render(view, root, kHeight);
    glFinish();
  };
  // The floor: what any renderer must do for this scene, with everything that can be
  // worked out ahead (matrices, lights, uniforms that do not change) done before timing.
  renderer.resetStats();
  layerFrame();  // also leaves the per-render uniforms (lights, fog, camera) in the program
  std::printf("layer per frame: %u draw calls, %u state changes\n", renderer.stats().drawCalls,
              renderer.stats().stateChanges);
  quarn::bench::FloorScene floorScene;
  for (size_t i = 0; i < items.size(); ++i) floorScene.add(meshes[i], items[i]->worldMatrix());
  auto floorFrame = [&] {
    quarn::bench::drawFloorFrame(surface, renderer.shader(), floorScene, kWidth, kHeight);
  };
  floorFrame();

  std::vector<double> layerMs, floorMs;
  for (int round = 0; round < 6; ++round)
    for (int i = 0; i < frames; ++i) {
      layerMs.push_back(timeMs(layerFrame));
      floorMs.push_back(timeMs(floorFrame));
    }
  double layer = medianMs(layerMs), floor = medianMs(floorMs);
  std::printf("%d meshes x 200 triangles at %d x %d, median of %zu frames: layer %.2f ms, floor %.2f ms\n",
              kMeshes, kWidth, kHeight, layerMs.size(), layer, floor);
  std::printf("layer / floor: %.3f (target at most 1.3)\n", layer / floor);
  return layer / floor <= 1.3 ? 0 : 2;
}
