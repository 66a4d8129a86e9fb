// The mesh editing and drawing-mode instructions against a built scene: vertices, texture
// coordinates and normals read and written one by one and through buffers, the optimising
// calls, the per-element sort mode, the device settings and `render`.

#include <cmath>
#include <cstring>

#include "scene/scene_build.h"
#include "scene/scene_state.h"
#include "scene/slot_words.h"
#include "tests/brain/scene_library_brains.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn::test {
namespace {

std::shared_ptr<gfx::Mesh> makeMesh(std::vector<glm::vec3> vertices, std::vector<gfx::Face> faces) {
  std::string error;
  auto mesh = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

// A triangle in the z = 0 plane (metres), its front towards -z.
std::shared_ptr<gfx::Mesh> triangle() {
  return makeMesh({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}});
}

// A square of side 2 at z = 3 with texture coordinates at its corners.
std::shared_ptr<gfx::Mesh> square() {
  return makeMesh({{-1, -1, 3}, {-1, 1, 3}, {1, 1, 3}, {1, -1, 3}},
                  {gfx::Face{{0, 1, 2, 3}, glm::vec4(1.0f), {{0, 1}, {0, 0}, {1, 0}, {1, 1}}}});
}

// Element 0 runs the brain and is a visual of two animation frames (slots 0 and 1); element 1
// is a light (slot 2).
class MeshBrains : public SceneLibraryBrains {
 protected:
  void SetUp() override {
    LibraryBrains::SetUp();
    const EngineMemory& memory = engine->memory;
    ElementRecord* table = elementTable(memory);
    ResourceSlot* slots = resourceTable(memory);
    placeElements({0, 2});
    table[0].frame_count = 2;
    slots[0].kind_tag = slots[1].kind_tag = kTagVisual;
    slots[2].kind_tag = kTagLight;
    slots[2].words[slotWordIndex(light_slot::kType)] = 1;
    scene().visuals.visualParts[0].element = 0;
    scene().visuals.visualParts[1].element = 0;
    build(2, 3);
    // Frame 1 shows a triangle and a square (vertices 0-2 and 3-6); frame 2 another triangle.
    give(0, {triangle(), square()});
    give(1, {triangle()});
  }
  void give(int32_t slot, std::vector<std::shared_ptr<gfx::Mesh>> meshes) {
    SlotScene& ss = scene().slots[static_cast<size_t>(slot)];
    ss.meshes = meshes;
    ss.frame->setMeshes(std::move(meshes));
  }

  gfx::Frame& shown() { return *scene().slots[0].frame; }
  gfx::Mesh& mesh(size_t i) { return *shown().meshes()[i]; }
  int32_t aGet(int32_t h, int32_t k) {
    int32_t v = 0;
    std::memcpy(&v, bufferBytes(buffers(), h).data() + 4 * k, 4);
    return v;
  }
};

TEST_P(MeshBrains, VerticesAreNumberedAcrossTheShownFramesMeshes) {
  run({"a = vertices(element)", "b = vertex_pos(element, 2, 0)", "c = vertex_pos(element, 4, 1)",
       "d = vertex_pos(element, 6, 2)", "e = vertices(element#1)", "f = vertices(-5)"});
  EXPECT_EQ(var(VA), 7);
  EXPECT_EQ(var(VB), 512000);   // (1, 0, 0) m
  EXPECT_EQ(var(VC), 512000);   // the square's second corner
  EXPECT_EQ(var(VD), 1536000);  // z = 3 m
  EXPECT_EQ(var(VE), 0);        // a light
  EXPECT_EQ(var(VF), 0);        // a loose frame

  run({"vertex_pos_set(element, 1, 256000, -512000, 1mt)", "vertex_pos_add(element, 3, 0, 0, -1mt)",
       "vertex_pos_add(element, 3, 0, 0, -1mt)"});
  EXPECT_EQ(mesh(0).vertices()[1], glm::vec3(0.5f, -1.0f, 1.0f));
  EXPECT_EQ(mesh(1).vertices()[0], glm::vec3(-1.0f, -1.0f, 1.0f));
  EXPECT_FLOAT_EQ(mesh(1).centre().z, 2.0f);  // the bounds follow the vertices
  EXPECT_EQ(scene().slots[1].frame->meshes()[0]->vertices()[1], glm::vec3(0, 1, 0));  // frame 2 untouched

  // Out of range, an axis that is none, another kind, a loose frame: nothing changes, 0.
  const std::vector<glm::vec3> before = mesh(0).vertices();
  run({"vertex_pos_set(element, 7, 1, 2, 3)", "vertex_pos_set(element, -1, 1, 2, 3)",
       "vertex_pos_add(element#1, 0, 1, 2, 3)", "vertex_pos_set(-5, 0, 1, 2, 3)",
       "a = vertex_pos(element, 7, 0)", "b = vertex_pos(element, 0, 3)", "c = vertex_pos(element#1, 0, 0)"});
  EXPECT_EQ(mesh(0).vertices(), before);
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);

  // Another animation frame shown: its vertices are the ones addressed.
  run({"animation_frame_set(element, 2)", "a = vertices(element)", "vertex_pos_set(element, 0, 0, 0, 2mt)"});
  EXPECT_EQ(var(VA), 3);
  EXPECT_EQ(scene().slots[1].frame->meshes()[0]->vertices()[0], glm::vec3(0, 0, 2));
}

TEST_P(MeshBrains, BuffersCarryPositionsAndNormals) {
  // Room for two whole vertices (and a bit): from vertex 5 on, two of the seven are copied.
  run({"a = a_create(7)", "b = vertices_get(element, a, 5)", "c = vertices_get(element, a, 7)",
       "d = vertices_get(element, a, -1)", "e = vertices_get(element, 99, 0)",
       "f = vertices_get(element#1, a, 0)"});
  const int32_t h = var(VA);
  EXPECT_EQ(var(VB), 2);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 0);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), 0);
  const int32_t expected[] = {512000, 512000, 1536000, 512000, -512000, 1536000, 0};
  for (int k = 0; k < 7; ++k) EXPECT_EQ(aGet(h, k), expected[k]) << k;

  // Written back from vertex 1 on: the triangle's two last vertices, then the square's first
  // (the seventh element is no whole vertex and is left alone).
  run({"a_set(a, 0, 0)", "a_set(a, 1, 0)", "a_set(a, 2, -1mt)", "b = vertices_set(element, a, 1)"});
  EXPECT_EQ(var(VB), 2);
  EXPECT_EQ(mesh(0).vertices()[1], glm::vec3(0, 0, -1));
  EXPECT_EQ(mesh(0).vertices()[2], glm::vec3(1, -1, 3));
  EXPECT_EQ(mesh(1).vertices()[0], glm::vec3(-1, -1, 3));

  // Normals: the square faces -z (its corners run clockwise seen from there).
  run({"b = normals_get(element, a, 3)"});
  EXPECT_EQ(var(VB), 2);
  for (int k : {0, 1, 3, 4}) EXPECT_EQ(aGet(h, k), 0) << k;
  EXPECT_EQ(aGet(h, 2), -512);
  EXPECT_EQ(aGet(h, 5), -512);
  // Given normals are made unit length and kept; a zero one leaves its vertex as it was.
  run({"a_set(a, 0, 3)", "a_set(a, 1, 0)", "a_set(a, 2, -4)", "a_set(a, 3, 0)", "a_set(a, 4, 0)",
       "a_set(a, 5, 0)", "b = normals_set(element, a, 3)", "c = normals_get(element, a, 3)"});
  EXPECT_EQ(var(VB), 2);
  EXPECT_TRUE(mesh(1).hasOwnNormals());
  EXPECT_FALSE(mesh(0).hasOwnNormals());
  const int32_t normals[] = {307, 0, -410, 0, 0, -512};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(aGet(h, k), normals[k]) << k;
  // `normals` forgets them for the whole scene.
  run({"normals()"});
  EXPECT_FALSE(mesh(1).hasOwnNormals());
}

TEST_P(MeshBrains, TextureCoordinatesOfVertices) {
  run({"a = vertex_u(element, 5)", "b = vertex_v(element, 5)", "c = vertex_u(element, 0)",
       "d = vertex_u(element, 9)"});
  EXPECT_EQ(var(VA), 512);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);  // a face without coordinates reads (0, 0)
  EXPECT_EQ(var(VD), 0);

  run({"vertex_uv_set(element, 3, 128, 256)", "vertex_uv_add(element, 4, 64, -64, 2)",
       "vertex_uv_add(element, 6, 512, 0, 0)", "vertex_uv_add(element, 6, 512, 0, 9)"});
  const std::vector<glm::vec2> uvs = mesh(1).faces()[0].uvs;
  EXPECT_EQ(uvs[0], glm::vec2(0.25f, 0.5f));
  EXPECT_EQ(uvs[1], glm::vec2(0.125f, -0.125f));
  EXPECT_EQ(uvs[2], glm::vec2(1.125f, -0.125f));
  EXPECT_EQ(uvs[3], glm::vec2(3.0f, 1.0f));  // n below 1 is one vertex; a range is cut at the last

  // A face without coordinates gets them at every corner.
  run({"vertex_uv_set(element, 1, 512, 512)", "vertex_uv_set(element, 7, 1, 1)",
       "vertex_uv_set(element#1, 0, 1, 1)"});
  EXPECT_EQ(mesh(0).faces()[0].uvs, (std::vector<glm::vec2>{{0, 0}, {1, 1}, {0, 0}}));
}

TEST_P(MeshBrains, NormalsOptimizeSmoothsSeamsButKeepsSharpEdges) {
  // Two strips hinged along x = 0, each side's seam vertices its own (as models split at
  // texture seams are stored): a 30 degree bend, and a 90 degree one further along z.
  const float c = std::cos(glm::radians(30.0f)), s = std::sin(glm::radians(30.0f));
  auto hinge = [](float z, glm::vec3 far) {
    std::vector<glm::vec3> v = {{0, 0, z},
                                {0, 0, z + 1},
                                {-1, 0, z + 1},
                                {-1, 0, z},  // left, flat
                                {0, 0, z},
                                {0, 0, z + 1},
                                far + glm::vec3(0, 0, z + 1),
                                far + glm::vec3(0, 0, z)};
    return v;
  };
  std::vector<glm::vec3> vertices = hinge(0, {c, s, 0});
  std::vector<glm::vec3> sharp = hinge(5, {0, 1, 0});
  vertices.insert(vertices.end(), sharp.begin(), sharp.end());
  std::vector<gfx::Face> faces;
  for (uint32_t b : {0u, 8u}) {
    faces.push_back({{b + 0, b + 3, b + 2, b + 1}, glm::vec4(1.0f), {}});
    faces.push_back({{b + 4, b + 5, b + 6, b + 7}, glm::vec4(1.0f), {}});
  }
  give(0, {makeMesh(vertices, faces)});
  std::vector<glm::vec3> n = mesh(0).vertexNormals();
  EXPECT_NE(n[0], n[4]);

  run({"normals_optimize(element)", "normals_optimize(element#1)", "normals_optimize(-2)"});
  n = mesh(0).vertexNormals();
  EXPECT_TRUE(mesh(0).hasOwnNormals());
  EXPECT_NEAR(glm::length(n[0] - n[4]), 0.0f, 1e-6f);  // the gentle bend shades as one surface
  EXPECT_NEAR(glm::length(n[1] - n[5]), 0.0f, 1e-6f);
  EXPECT_NEAR(glm::dot(n[0], glm::vec3(0, 1, 0)), std::cos(glm::radians(15.0f)), 1e-5f);
  EXPECT_NEAR(glm::length(n[3] - glm::vec3(0, 1, 0)), 0.0f, 1e-6f);  // away from the seam: its face
  EXPECT_NEAR(glm::dot(n[8], n[12]), 0.0f, 1e-6f);                   // the right angle stays sharp
}

TEST_P(MeshBrains, OptimisingPreparesEveryFrameAndJoinsMeshesThatDrawAlike) {
  run({"rendering_optimize(element)", "rendering_optimize(element#1)"});
  ASSERT_EQ(scene().preparing.size(), 3u);  // both animation frames, not only the one shown
  EXPECT_EQ(scene().preparing[2], scene().slots[1].frame->meshes()[0]);

  // A third mesh drawn in another quality stays apart; the two alike become one.
  auto wire = triangle();
  wire->setQuality(gfx::Quality::Wireframe);
  give(0, {triangle(), wire, square()});
  run({"state_change_optimize(element)", "a = vertices(element)", "b = vertex_pos(element, 6, 2)",
       "c = vertex_pos(element, 9, 2)", "state_change_optimize(element#1)"});
  ASSERT_EQ(shown().meshes().size(), 2u);
  EXPECT_EQ(scene().slots[0].meshes, shown().meshes());
  EXPECT_EQ(mesh(0).faces().size(), 2u);
  EXPECT_EQ(mesh(0).faces()[1].corners, (std::vector<uint32_t>{3, 4, 5, 6}));
  EXPECT_EQ(mesh(1).quality(), gfx::Quality::Wireframe);
  EXPECT_EQ(var(VA), 10);
  EXPECT_EQ(var(VB), 1536000);  // the square now follows the first triangle
  EXPECT_EQ(var(VC), 0);        // the wire triangle comes last
}

TEST_P(MeshBrains, SortModeOfAnElementAndDeviceSettings) {
  run({"h_sort_mode_set(element, 1)"});
  EXPECT_EQ(shown().parent(), scene().sortedRoot.get());
  EXPECT_EQ(scene().slots[1].frame->parent(), scene().sortedRoot.get());  // every animation frame
  EXPECT_TRUE(scene().slots[0].sorted);
  run({"h_sort_mode_set(element, 2)", "h_sort_mode_set(element#1, 1)"});
  EXPECT_EQ(shown().parent(), scene().sortedRoot.get());
  EXPECT_EQ(scene().slots[2].frame->parent(), scene().worldRoot.get());  // the light stays
  run({"h_sort_mode_set(element, 0)"});
  EXPECT_EQ(shown().parent(), scene().worldRoot.get());

  const SceneSettings& settings = scene().settings;
  EXPECT_FALSE(settings.antialias);
  run({"antialias_set(1)", "zbuffer_mode_set(0, 2)"});
  EXPECT_TRUE(settings.antialias);
  EXPECT_FALSE(settings.depthTest);
  EXPECT_TRUE(settings.depthWrite);  // only 0 and 1 change a setting
  run({"antialias_set(0)", "zbuffer_mode_set(-1, 0)"});
  EXPECT_FALSE(settings.antialias);
  EXPECT_FALSE(settings.depthTest);
  EXPECT_FALSE(settings.depthWrite);
  run({"zbuffer_mode_set(1, 1)"});
  EXPECT_TRUE(settings.depthTest && settings.depthWrite);
}

TEST_P(MeshBrains, RenderDrawsThroughTheRunsDrawing) {
  int drawn = 0;
  run({"render()"});  // outside a run: nothing to draw, and no error
  engine->run.drawFrame = [&](Engine&) { ++drawn; };
  run({"render()", "a = 5", "render()"});
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(var(VA), 5);
  EXPECT_TRUE(runtimeErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Backends, MeshBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
