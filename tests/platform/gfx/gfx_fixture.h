#pragma once
// A real OpenGL 3.3 context (llvmpipe under SDL_VIDEODRIVER=offscreen), a renderer and a
// small back surface, with helpers to build simple meshes and read pixels back. A failing
// test leaves its picture beside the test log as TEST_NAME.ppm.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/back_surface.h"
#include "platform/gfx/frame.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/viewport.h"

namespace quarn::gfx::test {

using Rgb = std::array<int, 3>;

class GfxTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // A new back surface (the old one goes).
  void makeSurface(int32_t width, int32_t height, int32_t bits);
  // Renders `root` through a viewport over the whole surface from `camera`, after a fill
  // with black.
  void renderWhole(const Frame& root, const Frame& camera, float front = 1.0f, float field = 1.0f);
  Rgb pixel(int32_t x, int32_t y);
  void readBack();

  GlContext context_;
  Renderer renderer_;
  BackSurface surface_;
  std::vector<uint8_t> pixels_;
};

// A square facing the camera that looks along +z: corners (x0, y0) to (x1, y1) at depth z.
std::shared_ptr<Mesh> quad(float x0, float y0, float x1, float y1, float z, glm::vec4 colour);
// The same square cut into n x n squares, so per-vertex lighting can be read at its vertices.
std::shared_ptr<Mesh> grid(float x0, float y0, float x1, float y1, float z, int n, glm::vec4 colour);
// A cube of half size s around the origin, its faces clockwise seen from outside.
std::shared_ptr<Mesh> cube(float s, glm::vec4 colour);

// True when every channel lies within `tolerance`.
::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance);

}  // namespace quarn::gfx::test
