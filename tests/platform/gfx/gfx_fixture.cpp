/*
 * Supplies the GfxTest fixture and the mesh helpers for the renderer tests. SetUp opens a hidden
 * 64 x 64 GL context, starts the renderer without dithering, and binds a 64 x 64, 32-bit surface
 * as the target. renderWhole fills that surface black, renders a frame tree from a camera, and
 * caches the surface's four-byte pixels for pixel(). When a test fails, TearDown writes that cache
 * to a PPM file named after the test. quad, grid and cube build meshes, and near compares colours
 * within a tolerance.
 */
#include "tests/platform/gfx/gfx_fixture.h"

#include <stdlib.h>

#include <cstdio>
#include <cstdlib>

namespace quarn::gfx::test {

void GfxTest::SetUp() {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  std::string error;
  ASSERT_TRUE(context_.createHidden(64, 64, error)) << error;
  ASSERT_TRUE(renderer_.init(error)) << error;
  // Dithering off keeps flat colours exact, so pixels can be compared with a tolerance of 0.
  renderer_.setDither(false);
  makeSurface(64, 64, 32);
}

void GfxTest::TearDown() {
  // Nothing is dumped unless the test failed and pixels were read. '/' in a test name is replaced
  // so that the name stays a plain file name.
  if (HasFailure() && !pixels_.empty()) {
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    if (FILE* f = std::fopen((name + ".ppm").c_str(), "wb")) {
      std::fprintf(f, "P6\n%d %d\n255\n", surface_.width(), surface_.height());
      // Only the first three bytes of each four-byte pixel go out, as the P6 format takes RGB.
      for (size_t i = 0; i < pixels_.size(); i += 4) std::fwrite(&pixels_[i], 1, 3, f);
      std::fclose(f);
    }
  }
}

void GfxTest::makeSurface(int32_t width, int32_t height, int32_t bits) {
  std::string error;
  ASSERT_TRUE(surface_.create(width, height, bits, error)) << error;
  surface_.bind();
}

void GfxTest::renderWhole(const Frame& root, const Frame& camera, float front, float field) {
  Viewport v(0, 0, surface_.width(), surface_.height());
  v.setCamera(&camera);
  v.setBack(1000.0f);
  v.setFront(front);
  v.setField(field);
  // The clear and the render take the surface height, the same value passed for both.
  renderer_.fill(v, surface_.height(), glm::vec3(0.0f));
  renderer_.render(v, root, surface_.height());
  readBack();
}

void GfxTest::readBack() { pixels_ = surface_.readPixels(); }

Rgb GfxTest::pixel(int32_t x, int32_t y) {
  // Pixels are read lazily when no renderWhole has filled the cache yet.
  if (pixels_.empty()) readBack();
  // Four bytes per pixel, row after row: (x, y) = (3, 2) on 64 wide is byte (2 * 64 + 3) * 4 =
  // 524.
  size_t i = (static_cast<size_t>(y) * surface_.width() + x) * 4;
  return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

std::shared_ptr<Mesh> quad(float x0, float y0, float x1, float y1, float z, glm::vec4 colour) {
  return grid(x0, y0, x1, y1, z, 1, colour);
}

std::shared_ptr<Mesh> grid(float x0, float y0, float x1, float y1, float z, int n, glm::vec4 colour) {
  std::vector<glm::vec3> v;
  // Vertices run row by row, so (i, j) has index j * (n + 1) + i, as at() computes. n = 1 gives
  // the four corners and one face.
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i)
      v.push_back({x0 + (x1 - x0) * static_cast<float>(i) / static_cast<float>(n),
                   y0 + (y1 - y0) * static_cast<float>(j) / static_cast<float>(n), z});
  std::vector<Face> faces;
  auto at = [n](int i, int j) { return static_cast<uint32_t>(j * (n + 1) + i); };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      Face f;
      // Bottom left, top left, top right, bottom right: clockwise seen from -z.
      f.corners = {at(i, j), at(i, j + 1), at(i + 1, j + 1), at(i + 1, j)};
      f.colour = colour;
      // Each cell maps the whole texture, v = 1 at the bottom edge and 0 at the top.
      f.uvs = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
      faces.push_back(f);
    }
  std::string error;
  auto mesh = Mesh::build(std::move(v), std::move(faces), error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

std::shared_ptr<Mesh> cube(float s, glm::vec4 colour) {
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s});
  // Vertex index = x bit 1, y bit 2, z bit 4.
  const std::vector<std::vector<uint32_t>> corners = {
      {0, 2, 3, 1},  // front (z -s)
      {5, 7, 6, 4},  // back (z +s)
      {1, 3, 7, 5},  // right (x +s)
      {4, 6, 2, 0},  // left (x -s)
      {2, 6, 7, 3},  // top (y +s)
      {1, 5, 4, 0},  // bottom (y -s)
  };
  std::vector<Face> faces;
  // Cube faces carry no texture coordinates.
  for (const auto& c : corners) faces.push_back(Face{c, colour, {}});
  std::string error;
  auto mesh = Mesh::build(std::move(v), std::move(faces), error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

::testing::AssertionResult near(const Rgb& actual, const Rgb& expected, int tolerance) {
  // A single channel off by more than the tolerance fails, and the message shows both colours.
  for (int i = 0; i < 3; ++i)
    if (std::abs(actual[i] - expected[i]) > tolerance)
      return ::testing::AssertionFailure()
             << "(" << actual[0] << ", " << actual[1] << ", " << actual[2] << ") is not within " << tolerance
             << " of (" << expected[0] << ", " << expected[1] << ", " << expected[2] << ")";
  return ::testing::AssertionSuccess();
}

}  // namespace quarn::gfx::test
