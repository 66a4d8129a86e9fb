#pragma once
// What the scene benchmarks share: the 200-triangle patch they draw, the floor they are measured
// against (a minimal OpenGL loop drawing the same vertex buffers with the scene layer's own
// shader and state, without the layer), and the median of a run of timings.

#include <algorithm>
#include <chrono>
#include <glm/gtc/type_ptr.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/back_surface.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/scene_shader.h"

namespace quarn::bench {

// A gently domed 10 x 10 patch: 200 triangles.
inline std::shared_ptr<gfx::Mesh> patch(float hue) {
  std::vector<glm::vec3> v;
  for (int j = 0; j <= 10; ++j)
    for (int i = 0; i <= 10; ++i) {
      float x = static_cast<float>(i) / 10.0f - 0.5f, y = static_cast<float>(j) / 10.0f - 0.5f;
      v.push_back({x, y, (x * x + y * y) * 0.5f});
    }
  std::vector<gfx::Face> faces;
  for (int j = 0; j < 10; ++j)
    for (int i = 0; i < 10; ++i) {
      auto at = [](int a, int b) { return static_cast<uint32_t>(b * 11 + a); };
      glm::vec4 colour(hue, 1.0f - hue, 0.5f, 1.0f);
      faces.push_back(gfx::Face{{at(i, j), at(i, j + 1), at(i + 1, j + 1)}, colour, {}});
      faces.push_back(gfx::Face{{at(i, j), at(i + 1, j + 1), at(i + 1, j)}, colour, {}});
    }
  std::string error;
  return gfx::Mesh::build(std::move(v), std::move(faces), error);
}

// The meshes with their world matrices, as the layer last placed them.
struct FloorScene {
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  std::vector<glm::mat4> worlds;
  std::vector<glm::mat3> normals;

  void add(std::shared_ptr<gfx::Mesh> mesh, const glm::mat4& world) {
    meshes.push_back(std::move(mesh));
    worlds.push_back(world);
    normals.push_back(glm::transpose(glm::inverse(glm::mat3(world))));
  }
};

// One frame of the floor; the program's per-render uniforms (lights, fog, camera) are those the
// layer left in it.
inline void drawFloorFrame(gfx::BackSurface& surface, const gfx::SceneShader& s, FloorScene& scene, int width,
                           int height) {
  surface.bind();
  glViewport(0, 0, width, height);
  glClearColor(0.1f, 0.1f, 0.2f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glUseProgram(s.program);
  glEnable(GL_DEPTH_TEST);
  glEnable(GL_CULL_FACE);
  for (size_t i = 0; i < scene.meshes.size(); ++i) {
    glUniformMatrix4fv(s.model, 1, GL_FALSE, glm::value_ptr(scene.worlds[i]));
    glUniformMatrix3fv(s.normalMatrix, 1, GL_FALSE, glm::value_ptr(scene.normals[i]));
    glUniform3fv(s.objectCentre, 1, glm::value_ptr(glm::vec3(scene.worlds[i][3])));
    glBindVertexArray(scene.meshes[i]->vertexArray());
    glDrawArrays(GL_TRIANGLES, 0, scene.meshes[i]->vertexCount());
  }
  glFinish();
}

inline double timeMs(auto&& draw) {
  auto start = std::chrono::steady_clock::now();
  draw();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

inline double medianMs(std::vector<double> t) {
  std::sort(t.begin(), t.end());
  return t[t.size() / 2];
}

}  // namespace quarn::bench
