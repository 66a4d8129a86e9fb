// Visual parts and .x parts drawn on a real OpenGL context: texture modes, qualities,
// translucency, transparency, faces flip, morphing, and the real test models.

#include <cmath>
#include <filesystem>
#include <set>

#include "platform/gfx/light.h"
#include "scene/part_files.h"
#include "scene/part_substitutes.h"
#include "scene/visual_resources.h"
#include "tests/platform/gfx/gfx_fixture.h"
#include "tests/scene/mesh_checks.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

using gfx::test::Rgb;
using VisualMesh = gfx::test::GfxTest;

// A 2 x 2 metre square in the engine's z = 0 plane, facing a camera that looks along +z, and
// shifted `dx` metres along x. In .3ds thousandths, file axes (y and z swapped).
std::shared_ptr<const Model3ds> square(int32_t dx = 0) {
  Mesh3ds m;
  for (auto [x, y] : {std::pair{-1, -1}, {-1, 1}, {1, 1}, {1, -1}})
    m.vertices.push_back({(x + dx) * 1000, 0, y * 1000});
  m.faces = {{{0, 2, 1}, 0}, {{0, 3, 2}, 0}};  // counter-clockwise from the front, as .3ds files go
  auto model = std::make_shared<Model3ds>();
  model->meshes.push_back(m);
  return model;
}

std::shared_ptr<const Picture> argbPicture(int32_t w, int32_t h, std::vector<uint32_t> argb) {
  auto p = std::make_shared<Picture>();
  p->width = w;
  p->height = h;
  p->argb = std::move(argb);
  return p;
}

VisualPartResource colourPart(std::shared_ptr<const Model3ds> model) {
  VisualPartResource r;
  r.model = std::move(model);
  r.settings.textureMode = TextureMode::ColourOnly;
  r.settings.quality = PartQuality::UnlitFlat;
  r.settings.colour = {255, 0, 0};
  return r;
}

// The camera 4 metres in front of the origin: with front 1 and field 0.5 the 64 x 64 surface
// shows x and y from -2 to 2, 16 pixels a metre.
struct Stage {
  gfx::Frame root;
  gfx::Frame* camera = root.createChild();
  gfx::Frame* object = root.createChild();
  Stage() {
    camera->setPosition(nullptr, {0, 0, -4});
    root.addLight(std::make_shared<gfx::Light>(gfx::Light{gfx::LightType::Ambient, glm::vec3(1.0f)}));
  }
};

// Pixel of the z = 0 plane point (x, y) metres.
Rgb at(gfx::test::GfxTest& t, float x, float y) {
  return t.pixel(static_cast<int32_t>(std::lround((x + 2.0f) * 16.0f)),
                 static_cast<int32_t>(std::lround((2.0f - y) * 16.0f)));
}

TEST_F(VisualMesh, ColourQualityTranslucencyAndFlip) {
  struct Case {
    const char* name;
    void (*change)(VisualPartResource&);
    Rgb centre;
  } cases[] = {
      {"colour only", [](VisualPartResource&) {}, {255, 0, 0}},
      {"other colour",
       [](VisualPartResource& r) {
         r.settings.colour = {0, 128, 255};
       },
       {0, 128, 255}},
      {"translucent over black", [](VisualPartResource& r) { r.settings.translucent = true; }, {128, 0, 0}},
      {"wireframe leaves the inside empty",
       [](VisualPartResource& r) { r.settings.quality = PartQuality::Wireframe; },
       {0, 0, 0}},
      {"flipped faces turn away", [](VisualPartResource& r) { r.settings.flipFaces = true; }, {0, 0, 0}},
      {"gouraud in full ambient light",
       [](VisualPartResource& r) { r.settings.quality = PartQuality::Gouraud; },
       {255, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    VisualPartResource part = colourPart(square());
    c.change(part);
    std::string problem;
    std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(part, problem);
    ASSERT_TRUE(mesh) << problem;
    Stage s;
    s.object->addMesh(mesh);
    renderWhole(s.root, *s.camera, 1.0f, 0.5f);
    EXPECT_TRUE(gfx::test::near(at(*this, 0.3f, 0.2f), c.centre, 2));
    EXPECT_TRUE(gfx::test::near(at(*this, 1.5f, 1.5f), {0, 0, 0}, 0));  // outside the square
  }
}

TEST_F(VisualMesh, TextureModesPlaceThePicture) {
  // Red, green / blue, black: with 1 pixel a metre and the anchor at (1, 1), each quarter of the
  // square shows one texel.
  auto four = argbPicture(2, 2, {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFF000000u});
  VisualPartResource part = colourPart(square());
  part.settings.textureMode = TextureMode::FlatProjection;
  part.settings.textureScale = 100;
  part.settings.anchors[0] = part.settings.anchors[1] = 1;
  part.texture = four;
  std::string problem;
  Stage s;
  s.object->addMesh(buildVisualPartMesh(part, problem));
  renderWhole(s.root, *s.camera, 1.0f, 0.5f);
  EXPECT_TRUE(gfx::test::near(at(*this, -0.5f, 0.5f), {255, 0, 0}, 8));
  EXPECT_TRUE(gfx::test::near(at(*this, 0.5f, 0.5f), {0, 255, 0}, 8));
  EXPECT_TRUE(gfx::test::near(at(*this, -0.5f, -0.5f), {0, 0, 255}, 8));

  // Transparency drops the black texel: the green square behind shows through there only.
  part.settings.transparent = true;
  VisualPartResource behind = colourPart(square());
  behind.settings.colour = {0, 255, 0};
  Stage t;
  t.object->addMesh(buildVisualPartMesh(part, problem));
  gfx::Frame* back = t.root.createChild();
  back->setPosition(nullptr, {0, 0, 1});
  back->addMesh(buildVisualPartMesh(behind, problem));
  renderWhole(t.root, *t.camera, 1.0f, 0.5f);
  EXPECT_TRUE(gfx::test::near(at(*this, 0.5f, -0.5f), {0, 255, 0}, 8));
  EXPECT_TRUE(gfx::test::near(at(*this, -0.5f, -0.5f), {0, 0, 255}, 8));

  // Six views: each side of a cube takes its own view's anchor. With a tiny scale every point
  // of a side maps to its anchor: view 1 (back, facing the camera) red, view 2 (right) green.
  VisualPartResource cube = colourPart(nullptr);
  std::vector<ResourceSlot> table(4);
  cube.model = [] {
    VisualResources v;
    std::string p;
    return partModel(v, "/no/such/model.3ds", p);  // the substitute: a 1 metre cube
  }();
  cube.settings.textureMode = TextureMode::SixViews;
  cube.settings.textureScale = 1;
  cube.settings.anchors = {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  cube.texture = argbPicture(2, 1, {0xFFFF0000u, 0xFF00FF00u});
  std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(cube, problem);
  Stage front, side;
  front.object->addMesh(mesh);
  renderWhole(front.root, *front.camera, 1.0f, 0.5f);
  Rgb fromFront = at(*this, 0.0f, 0.0f);
  side.object->addMesh(mesh);
  side.camera->setPosition(nullptr, {4, 0, 0});
  side.camera->setOrientation(nullptr, {-1, 0, 0}, {0, 1, 0});
  renderWhole(side.root, *side.camera, 1.0f, 0.5f);
  EXPECT_TRUE(gfx::test::near(fromFront, {255, 0, 0}, 40));
  EXPECT_TRUE(gfx::test::near(at(*this, 0.0f, 0.0f), {0, 255, 0}, 40));
}

TEST_F(VisualMesh, UnreadableTextureShowsTheCheckerboard) {
  VisualResources visuals;
  VisualPartResource part = colourPart(square());
  part.settings.textureMode = TextureMode::FlatProjection;
  part.texture = partPicture(visuals, "/no/such/picture.bmp", part.problem);
  EXPECT_NE(part.problem.find("/no/such/picture.bmp"), std::string::npos);
  std::string problem;
  Stage s;
  s.object->addMesh(buildVisualPartMesh(part, problem));
  renderWhole(s.root, *s.camera, 1.0f, 0.5f);
  std::set<Rgb> seen;
  for (int32_t y = 20; y < 44; ++y)
    for (int32_t x = 20; x < 44; ++x) seen.insert(pixel(x, y));
  EXPECT_TRUE(seen.count({255, 0, 255}));
  EXPECT_TRUE(seen.count({0, 0, 0}));
}

TEST_F(VisualMesh, MorphMovesVerticesTowardsTheTarget) {
  VisualPartResource part = colourPart(square());
  part.target = square(2);
  part.settings.morphPercent = 50;
  std::string problem;
  std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(part, problem);
  ASSERT_TRUE(mesh);
  EXPECT_EQ(problem, "");
  EXPECT_FLOAT_EQ(mesh->vertices()[0].x, 0.0f);  // -1 half way to +1
  EXPECT_FLOAT_EQ(mesh->vertices()[2].x, 2.0f);

  VisualResources v;
  part.target = partModel(v, "/nowhere.3ds", problem);  // a cube: other vertices
  problem.clear();
  mesh = buildVisualPartMesh(part, problem);
  ASSERT_TRUE(mesh);
  EXPECT_NE(problem.find("not morphed"), std::string::npos);
  EXPECT_FLOAT_EQ(mesh->vertices()[0].x, -1.0f);
}

// Draws meshes in full ambient light from 2.5 radii away along their thinnest axis (a gun is seen
// from the side, not down its barrel); answers the share of the surface covered and the number
// of distinct colours.
std::pair<double, size_t> drawn(gfx::test::GfxTest& t,
                                const std::vector<std::shared_ptr<gfx::Mesh>>& meshes) {
  Stage s;
  glm::vec3 lo(1e9f), hi(-1e9f);
  for (const auto& m : meshes)
    for (const glm::vec3& v : m->vertices()) {
      lo = glm::min(lo, v);
      hi = glm::max(hi, v);
    }
  glm::vec3 centre = (lo + hi) * 0.5f;
  float radius = glm::length(hi - lo) * 0.5f;
  for (const auto& m : meshes) s.object->addMesh(m);
  glm::vec3 extent = hi - lo;
  int axis = extent.x <= extent.y && extent.x <= extent.z ? 0 : (extent.y <= extent.z ? 1 : 2);
  glm::vec3 forward(0.0f), up(0, 1, 0);
  forward[axis] = 1.0f;
  if (axis == 1) up = {0, 0, 1};
  s.camera->setPosition(nullptr, centre - forward * 2.5f * radius);
  s.camera->setOrientation(nullptr, forward, up);
  t.renderWhole(s.root, *s.camera, radius * 0.1f, radius * 0.05f);
  size_t covered = 0;
  std::set<Rgb> colours;
  for (int32_t y = 0; y < 64; ++y)
    for (int32_t x = 0; x < 64; ++x)
      if (t.pixel(x, y) != Rgb{0, 0, 0}) {
        ++covered;
        colours.insert(t.pixel(x, y));
      }
  return {static_cast<double>(covered) / 4096.0, colours.size()};
}

TEST_F(VisualMesh, RealModelsAreDrawn) {
  VisualResources visuals;
  for (const char* name : {"fels.3ds", "mp5_sil.3ds", "test1.3ds"}) {
    SCOPED_TRACE(name);
    VisualPartResource part;
    std::string problem;
    part.model = partModel(visuals, (test::testdataDir() / "3ds" / name).string(), problem);
    part.texture = partPicture(visuals, (test::testdataDir() / "3ds/mp5sil.bmp").string(), problem);
    part.settings.textureMode = TextureMode::CylindricalWrap;
    ASSERT_EQ(problem, "");
    std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(part, problem);
    ASSERT_TRUE(mesh) << problem;
    auto [covered, colours] = drawn(*this, {mesh});
    EXPECT_GT(covered, 0.02);  // a long thin gun covers little of a square view
    EXPECT_GT(colours, 8u);    // the texture shows, not one flat colour
  }
  std::vector<ResourceSlot> table(kSlotCount);
  ASSERT_EQ(loadXVisualSlots(visuals, table.data(), 0, 0, (test::testdataDir() / "x/tiger.x").string(), {}),
            1);
  std::string problem;
  std::vector<std::shared_ptr<gfx::Mesh>> meshes = buildXPartMeshes(*visuals.xPart(0), problem);
  ASSERT_FALSE(meshes.empty()) << problem;
  ASSERT_TRUE(meshes[0]->texture());
  auto [covered, colours] = drawn(*this, meshes);
  EXPECT_GT(covered, 0.05);
  EXPECT_GT(colours, 8u);
}

using test::outwardShare;

TEST(ModelAxes, ClosedModelsFaceOutwards) {
  VisualResources visuals;
  std::string problem;
  VisualPartResource part;
  part.model =
      partModel(visuals, (test::testdataDir() / "3ds/cube_with_diffuse_texture.3DS").string(), problem);
  ASSERT_EQ(problem, "");
  EXPECT_EQ(outwardShare(*buildVisualPartMesh(part, problem)), 1.0);
  part.settings.flipFaces = true;
  EXPECT_EQ(outwardShare(*buildVisualPartMesh(part, problem)), 0.0);
  part.settings.flipFaces = false;
  part.model = substituteModel();
  EXPECT_EQ(outwardShare(*buildVisualPartMesh(part, problem)), 1.0);
  EXPECT_EQ(outwardShare(*gfx::test::cube(1.0f, glm::vec4(1.0f))), 1.0);
  // Real .x models are drawn from the outside. (Not closed shapes: most faces, not all.)
  for (auto [name, least] : {std::pair{"tiger.x", 0.6}, {"fromtruespace_bin32.x", 0.8}}) {
    SCOPED_TRACE(name);
    std::vector<ResourceSlot> table(1);
    VisualResources v;
    ASSERT_EQ(loadXVisualSlots(v, table.data(), 0, 0, (test::testdataDir() / "x" / name).string(), {}), 1);
    std::vector<std::shared_ptr<gfx::Mesh>> meshes = buildXPartMeshes(*v.xPart(0), problem);
    ASSERT_EQ(meshes.size(), 1u) << problem;
    EXPECT_GT(outwardShare(*meshes[0]), least);
  }
}

}  // namespace
}  // namespace quarn
