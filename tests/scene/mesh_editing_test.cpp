// Mesh editing and the drawing modes brains set, in pixels drawn on a real OpenGL context: a
// moved vertex changes the silhouette, the depth modes change what hides what, joined meshes
// draw the same picture with fewer calls, and the scene's draw takes its settings.

#include <memory>

#include "core/engine_memory.h"
#include "scene/mesh_editing.h"
#include "scene/scene_draw.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace quarn {
namespace {

using gfx::test::Rgb;

class MeshEditing : public gfx::test::GfxTest {
 protected:
  // A camera 2 m in front of the z = 0 plane: the 64 x 64 surface shows x and y from -2 to 2
  // there, 16 pixels a metre.
  void SetUp() override {
    GfxTest::SetUp();
    camera->setPosition(nullptr, {0, 0, -2});
  }
  Rgb at(float x, float y) {
    return pixel(static_cast<int32_t>((x + 2.0f) * 16.0f), static_cast<int32_t>((2.0f - y) * 16.0f));
  }
  static std::shared_ptr<gfx::Mesh> flat(float x0, float y0, float x1, float y1, float z, glm::vec4 colour) {
    auto mesh = gfx::test::quad(x0, y0, x1, y1, z, colour);
    mesh->setQuality(gfx::Quality::UnlitFlat);  // the face colour exactly, whatever the light
    return mesh;
  }

  gfx::Frame root;
  gfx::Frame* camera = root.createChild();
};

const glm::vec4 kRed{1, 0, 0, 1};
const glm::vec4 kGreen{0, 1, 0, 1};
const Rgb kBlack{0, 0, 0};

TEST_F(MeshEditing, AMovedVertexChangesTheSilhouette) {
  gfx::Frame* visual = root.createChild();
  visual->addMesh(flat(-1, -1, 1, 1, 0, kRed));
  renderWhole(root, *camera);
  EXPECT_TRUE(gfx::test::near(at(0, 0), {255, 0, 0}, 2));
  EXPECT_TRUE(gfx::test::near(at(1.5f, 0), kBlack, 2));

  // The right edge (vertices 1 and 3) pulled out to x = 1.8; vertex 2 stays where it was.
  const glm::vec3 edge[] = {{1.8f, -1, 0}, {-1, 1, 0}, {1.8f, 1, 0}};
  EXPECT_EQ(writeFramePositions(*visual, 1, edge), 3u);
  renderWhole(root, *camera);
  EXPECT_TRUE(gfx::test::near(at(1.5f, 0), {255, 0, 0}, 2));
  EXPECT_TRUE(gfx::test::near(at(1.9f, 0), kBlack, 2));
  EXPECT_TRUE(gfx::test::near(at(-1.5f, 0), kBlack, 2));
}

TEST_F(MeshEditing, DepthModesDecideWhatHidesWhat) {
  // A small red square in front of a large green one; the solid meshes are drawn nearest first
  // unless the root sorts them the other way.
  root.addMesh(flat(-0.5f, -0.5f, 0.5f, 0.5f, 0, kRed));
  root.addMesh(flat(-1, -1, 1, 1, 1, kGreen));
  struct Case {
    bool test, write;
    gfx::SortMode order;
    Rgb centre;
  };
  const Case cases[] = {
      {true, true, gfx::SortMode::FrontToBack, {255, 0, 0}},
      {false, true, gfx::SortMode::FrontToBack, {0, 255, 0}},  // the far one is drawn last, over it
      {false, true, gfx::SortMode::BackToFront, {255, 0, 0}},  // drawing order alone decides
      {true, false, gfx::SortMode::FrontToBack, {0, 255, 0}},  // the near one left no depth behind
  };
  for (const Case& c : cases) {
    root.setSortMode(c.order);
    renderer_.setDepthMode(c.test, c.write);
    renderWhole(root, *camera);
    EXPECT_TRUE(gfx::test::near(at(0, 0), c.centre, 2)) << c.test << c.write << static_cast<int>(c.order);
    EXPECT_TRUE(gfx::test::near(at(0.6f, 0), {0, 255, 0}, 2));  // the far square around it
  }
}

TEST_F(MeshEditing, JoinedMeshesDrawTheSamePictureWithFewerCalls) {
  gfx::Frame* visual = root.createChild();
  visual->addMesh(flat(-1.5f, -1, -0.1f, 1, 0, kRed));
  visual->addMesh(flat(0.1f, -1, 1.5f, 1, 0.5f, kGreen));
  renderer_.resetStats();
  renderWhole(root, *camera);
  const std::vector<uint8_t> before = pixels_;
  EXPECT_EQ(renderer_.stats().drawCalls, 2u);

  EXPECT_EQ(joinFrameMeshes(*visual).size(), 1u);
  ASSERT_EQ(visual->meshes().size(), 1u);
  EXPECT_EQ(frameVertexCount(*visual), 8u);
  renderer_.resetStats();
  renderWhole(root, *camera);
  EXPECT_EQ(renderer_.stats().drawCalls, 1u);
  EXPECT_TRUE(pixels_ == before);
  EXPECT_TRUE(gfx::test::near(at(-1, 0), {255, 0, 0}, 2));
  EXPECT_TRUE(gfx::test::near(at(1, 0), {0, 255, 0}, 2));
}

TEST_F(MeshEditing, TheScenesDrawPreparesMeshesAndTakesItsSettings) {
  auto memory = std::make_unique<EngineMemory>();
  SceneState scene;
  scene.worldRoot = std::make_unique<gfx::Frame>();
  scene.sortedRoot = std::make_unique<gfx::Frame>();
  scene.shadowRoot = std::make_unique<gfx::Frame>();
  scene.backdropRoot = std::make_unique<gfx::Frame>();
  scene.built = true;
  auto waiting = flat(0, 0, 1, 1, 0, kRed);
  scene.preparing.push_back(waiting);
  scene.settings.depthWrite = false;
  scene.settings.antialias = true;
  EXPECT_FALSE(waiting->ready());

  drawScene(scene, renderer_, *memory, 0, surface_.height());
  EXPECT_TRUE(waiting->ready());  // built though no camera shows it
  EXPECT_TRUE(scene.preparing.empty());
  EXPECT_TRUE(renderer_.depthTest());
  EXPECT_FALSE(renderer_.depthWrite());
  EXPECT_TRUE(renderer_.antialias());
}

}  // namespace
}  // namespace quarn
