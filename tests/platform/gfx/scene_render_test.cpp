// Pixels drawn by the scene layer on a real OpenGL context: lighting, fog, decals,
// translucency, viewports and the depth of the back surface.

#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/gfx/light.h"
#include "platform/gfx/quaternion.h"
#include "platform/gfx/texture.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace quarn::gfx::test {
namespace {

using SceneRender = GfxTest;

int byte(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

// A camera 2 units in front of the z = 0 plane: with front 1 and field 1 the 64 x 64 surface
// shows x and y from -2 to 2, 16 pixels a unit.
struct Stage {
  Frame root;
  Frame* camera = root.createChild();
  Stage() { camera->setPosition(nullptr, {0, 0, -2}); }
};

// The mean of the four pixels around a point of the z = 0 plane.
Rgb atPlane(GfxTest& t, Rgb (GfxTest::*pixel)(int32_t, int32_t), float x, float y) {
  int32_t px = static_cast<int32_t>(std::lround((x + 2.0f) * 16.0f)) - 1;
  int32_t py = static_cast<int32_t>(std::lround((2.0f - y) * 16.0f)) - 1;
  Rgb sum{0, 0, 0};
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 2; ++dx) {
      Rgb p = (t.*pixel)(px + dx, py + dy);
      for (int c = 0; c < 3; ++c) sum[c] += p[c];
    }
  return {(sum[0] + 2) / 4, (sum[1] + 2) / 4, (sum[2] + 2) / 4};
}

TEST_F(SceneRender, LitCubeThroughTwoViewports) {
  makeSurface(128, 64, 32);
  Frame root;
  Frame* box = root.createChild();
  auto mesh = cube(1.0f, {1.0f, 0.5f, 0.25f, 1.0f});
  mesh->setQuality(Quality::Flat);
  box->addMesh(mesh);
  Frame* sun = root.createChild();  // shines along +z, onto the cube's front face only
  sun->addLight(std::make_shared<Light>(Light{LightType::Directional, glm::vec3(0.6f)}));
  root.addLight(std::make_shared<Light>(Light{LightType::Ambient, glm::vec3(0.2f)}));

  Frame* front = root.createChild();
  front->setPosition(nullptr, {0, 0, -5});
  Frame* side = root.createChild();  // looks at the right face, which the sun grazes
  side->setPosition(nullptr, {5, 0, 0});
  side->setOrientation(nullptr, {-1, 0, 0}, {0, 1, 0});

  Viewport left(0, 0, 64, 64), right(64, 0, 64, 64);
  left.setCamera(front);
  right.setCamera(side);
  renderer_.fill(Viewport(0, 0, 128, 64), 64, {0, 0, 0.5f});
  for (Viewport* v : {&left, &right}) {
    renderer_.clearDepth(*v, 64);
    renderer_.render(*v, root, 64);
  }
  readBack();
  EXPECT_TRUE(near(pixel(32, 32), {byte(0.8f), byte(0.8f * 128 / 255.0f), byte(0.8f * 64 / 255.0f)}, 2));
  EXPECT_TRUE(near(pixel(96, 32), {byte(0.2f), byte(0.2f * 128 / 255.0f), byte(0.2f * 64 / 255.0f)}, 2));
  // The cube is 2 units wide at distance 4 from its near face: the view's edges stay clear,
  // and neither view spills into the other.
  for (int32_t x : {1, 62, 65, 126}) EXPECT_TRUE(near(pixel(x, 32), {0, 0, 128}, 1)) << x;
  // The right face's edge nearest the camera is straight: the cube is seen square on.
  EXPECT_TRUE(near(pixel(96, 10), pixel(96, 53), 1));
}

TEST_F(SceneRender, EachLightType) {
  struct Case {
    const char* name;
    Light light;
    glm::vec3 position;  // of the light's frame
    glm::vec3 forward;
    std::vector<std::pair<glm::vec2, float>> expect;  // plane point, brightness
  };
  auto light = [](LightType type, float c, float l, float q) {
    Light x;
    x.type = type;
    x.constant = c;
    x.linear = l;
    x.quadratic = q;
    return x;
  };
  Light ranged = light(LightType::Point, 0, 1, 0);
  ranged.range = 1.2f;
  Light spot = light(LightType::Spot, 1, 0, 0);
  spot.umbra = glm::radians(60.0f);
  spot.penumbra = glm::radians(120.0f);
  Light ambient = light(LightType::Ambient, 1, 0, 0);
  ambient.colour = glm::vec3(0.5f);
  float c45 = std::sqrt(0.5f);
  float spotAt45 = (c45 - 0.5f) / (std::cos(glm::radians(30.0f)) - 0.5f);
  const Case cases[] = {
      {"ambient", ambient, {0, 0, -1}, {0, 0, 1}, {{{0, 0}, 0.5f}, {{1.5f, 1.5f}, 0.5f}}},
      {"directional along z",
       light(LightType::Directional, 1, 0, 0),
       {5, 5, -9},
       {0, 0, 1},
       {{{0, 0}, 1.0f}, {{1.5f, -1}, 1.0f}}},
      {"directional at 60 degrees",
       light(LightType::Directional, 1, 0, 0),
       {0, 0, -1},
       {std::sin(glm::radians(60.0f)), 0, 0.5f},
       {{{0, 0}, 0.5f}, {{-1, 1}, 0.5f}}},
      {"point, linear",
       light(LightType::Point, 0, 1, 0),
       {0, 0, -1},
       {0, 0, 1},
       {{{0, 0}, 1.0f}, {{1, 0}, 0.5f}}},
      {"point, quadratic",
       light(LightType::Point, 0, 0, 1),
       {0, 0, -1},
       {0, 0, 1},
       {{{0, 0}, 1.0f}, {{1, 0}, 0.5f * c45}}},
      {"point, range", ranged, {0, 0, -1}, {0, 0, 1}, {{{0, 0}, 1.0f}, {{0, 1}, 0.0f}}},
      {"spot", spot, {0, 0, -1}, {0, 0, 1}, {{{0, 0}, 1.0f}, {{1, 0}, spotAt45 * c45}, {{-1.9f, 0}, 0.0f}}},
      // Every face is lit as if at its frame's origin: one light level across the plane.
      {"parallel point",
       light(LightType::ParallelPoint, 0, 2, 0),
       {0, 0, -1},
       {0, 0, 1},
       {{{0, 0}, 0.5f}, {{1.5f, 1}, 0.5f}}},
  };
  for (const Case& c : cases) {
    Stage s;
    Frame* plane = s.root.createChild();
    plane->addMesh(grid(-2, -2, 2, 2, 0, 16, glm::vec4(1.0f)));
    Frame* lamp = s.root.createChild();
    lamp->setPosition(nullptr, c.position);
    lamp->setOrientation(nullptr, c.forward, {0, 1, 0});
    lamp->addLight(std::make_shared<Light>(c.light));
    renderWhole(s.root, *s.camera);
    for (const auto& [at, level] : c.expect) {
      int v = byte(level);
      // Lighting is worked out at the vertices: pixels a little off a vertex differ a little.
      EXPECT_TRUE(near(atPlane(*this, &GfxTest::pixel, at.x, at.y), {v, v, v}, 5))
          << c.name << " at (" << at.x << ", " << at.y << ")";
    }
  }
}

TEST_F(SceneRender, LinearFogFromStartToEnd) {
  struct Case {
    float depth;  // of the square, from the camera
    float scene;  // share of the square's own colour
  } cases[] = {{3, 1}, {4, 1}, {5, 0.75f}, {6, 0.5f}, {8, 0}, {9, 0}};
  for (const Case& c : cases) {
    Frame root;
    Frame* camera = root.createChild();
    root.fog() = Fog{true, 4.0f, 8.0f, {0.0f, 0.0f, 1.0f}};
    Frame* square = root.createChild();
    auto mesh = quad(-50, -50, 50, 50, c.depth, {1, 1, 0, 1});
    mesh->setQuality(Quality::UnlitFlat);
    square->addMesh(mesh);
    renderWhole(root, *camera);
    EXPECT_TRUE(near(pixel(32, 32), {byte(c.scene), byte(c.scene), byte(1.0f - c.scene)}, 2)) << c.depth;
  }
  // Fog off: the colour stays, however far.
  Frame root;
  Frame* camera = root.createChild();
  root.fog() = Fog{false, 4.0f, 8.0f, {0.0f, 0.0f, 1.0f}};
  auto mesh = quad(-50, -50, 50, 50, 9, {1, 1, 0, 1});
  mesh->setQuality(Quality::UnlitFlat);
  root.createChild()->addMesh(mesh);
  renderWhole(root, *camera);
  EXPECT_TRUE(near(pixel(32, 32), {255, 255, 0}, 0));
}

TEST_F(SceneRender, DecalWithBlackTransparent) {
  // A 4 x 4 paletted picture: its left half black, its right half red.
  std::array<PaletteEntry, 256> palette{};
  palette[7] = {255, 0, 0};
  const uint8_t pixels[16] = {0, 0, 7, 7, 0, 0, 7, 7, 0, 0, 7, 7, 0, 0, 7, 7};
  std::string error;
  auto texture = Texture::create(Image::fromPaletted(4, 4, pixels, palette), error);
  ASSERT_TRUE(texture) << error;
  texture->setDecalSize(2.0f, 2.0f);
  texture->setDecalOrigin(2, 2);  // its centre sits on the frame

  for (bool transparent : {true, false}) {
    texture->setTransparency(transparent);
    Stage s;
    auto wall = quad(-5, -5, 5, 5, 1, {0, 1, 0, 1});
    wall->setQuality(Quality::UnlitFlat);
    s.root.createChild()->addMesh(wall);
    Frame* sign = s.root.createChild();
    sign->addDecal(texture);
    renderWhole(s.root, *s.camera);
    // The decal spans x and y from -1 to 1 (pixels 16 to 47) at 2 units from the camera.
    EXPECT_TRUE(near(pixel(40, 32), {255, 0, 0}, 0)) << transparent;
    EXPECT_TRUE(near(pixel(24, 20), transparent ? Rgb{0, 255, 0} : Rgb{0, 0, 0}, 0)) << transparent;
    EXPECT_TRUE(near(pixel(8, 32), {0, 255, 0}, 0));
    EXPECT_TRUE(near(pixel(40, 8), {0, 255, 0}, 0));
  }
  // Without decal scale the picture keeps its own 4 x 4 pixels, centred on the frame.
  texture->setTransparency(false);
  texture->setDecalScale(false);
  Stage s;
  s.root.createChild()->addDecal(texture);
  renderWhole(s.root, *s.camera);
  EXPECT_TRUE(near(pixel(33, 31), {255, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(35, 31), {0, 0, 0}, 0));
  EXPECT_TRUE(near(pixel(34, 34), {0, 0, 0}, 0));
}

TEST_F(SceneRender, TranslucentFaceOverAnother) {
  // Whatever order the tree holds them in, the translucent face blends over the solid one.
  for (bool translucentFirst : {true, false}) {
    Stage s;
    auto solid = quad(-5, -5, 5, 5, 2, {0, 0, 1, 1});
    auto glass = quad(-1, -1, 1, 1, 0, {1, 0, 0, 0.5f});
    for (auto& m : {solid, glass}) m->setQuality(Quality::UnlitFlat);
    Frame* a = s.root.createChild();
    Frame* b = s.root.createChild();
    (translucentFirst ? a : b)->addMesh(glass);
    (translucentFirst ? b : a)->addMesh(solid);
    renderWhole(s.root, *s.camera);
    EXPECT_TRUE(near(pixel(32, 32), {128, 0, 127}, 1)) << translucentFirst;
    EXPECT_TRUE(near(pixel(4, 4), {0, 0, 255}, 0));
  }
  // Two translucent faces: the nearer one is laid on last.
  Stage s;
  auto nearGlass = quad(-1, -1, 1, 1, 0, {1, 0, 0, 0.5f});
  auto farGlass = quad(-1, -1, 1, 1, 1, {0, 1, 0, 0.5f});
  for (auto& m : {nearGlass, farGlass}) m->setQuality(Quality::UnlitFlat);
  s.root.createChild()->addMesh(nearGlass);
  s.root.createChild()->addMesh(farGlass);
  renderWhole(s.root, *s.camera);
  EXPECT_TRUE(near(pixel(32, 32), {128, 64, 0}, 1));
}

TEST_F(SceneRender, SixteenAndThirtyTwoBitTargets) {
  const glm::vec3 colours[] = {{0x12 / 255.0f, 0x80 / 255.0f, 0xED / 255.0f},
                               {0x07 / 255.0f, 0x03 / 255.0f, 0xFC / 255.0f},
                               {1.0f, 0x41 / 255.0f, 0.0f}};
  // A 16-bit target keeps 5, 6 and 5 bits: each channel reads back as one of the values an
  // n-bit channel widens to, one step at most from the colour asked for (the driver may
  // round or cut off), where a 32-bit target gives the colour's bytes exactly.
  auto onLattice = [](int v, int bits) {
    int top = (1 << bits) - 1;
    for (int k = 0; k <= top; ++k)
      if (v == static_cast<int>(std::lround(k * 255.0 / top))) return true;
    return false;
  };
  for (int32_t bits : {16, 32}) {
    makeSurface(64, 64, bits);
    for (const glm::vec3& c : colours) {
      Stage s;
      auto wall = quad(-2, -2, 2, 2, 0, glm::vec4(c, 1.0f));
      wall->setQuality(Quality::UnlitFlat);
      s.root.createChild()->addMesh(wall);
      renderWhole(s.root, *s.camera);
      Rgb asked{byte(c.r), byte(c.g), byte(c.b)};
      Rgb got = pixel(10, 50);
      if (bits == 32) {
        EXPECT_TRUE(near(got, asked, 0));
        continue;
      }
      const int channelBits[3] = {5, 6, 5};
      for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(onLattice(got[i], channelBits[i])) << "channel " << i << " reads " << got[i];
        EXPECT_LT(std::abs(got[i] - asked[i]), 256 >> channelBits[i]) << "channel " << i;
      }
    }
  }
}

TEST_F(SceneRender, QualitiesMaterialsAndClipping) {
  // A roof: two faces meeting at a ridge along y at x = 0, lit from straight ahead.
  auto roof = [](Quality q) {
    std::string error;
    auto m = Mesh::build({{-2, -2, 1}, {-2, 2, 1}, {0, 2, 0}, {0, -2, 0}, {2, 2, 1}, {2, -2, 1}},
                         {Face{{0, 1, 2, 3}, glm::vec4(1), {}}, Face{{3, 2, 4, 5}, glm::vec4(1), {}}}, error);
    EXPECT_TRUE(m) << error;
    m->setQuality(q);
    return m;
  };
  auto lit = [](Stage& s) {
    Frame* sun = s.root.createChild();
    sun->addLight(std::make_shared<Light>(Light{LightType::Directional, glm::vec3(1.0f)}));
  };
  // Flat: each face one level (its normal is 2 / sqrt 5 towards the light). Gouraud: the
  // ridge's normal points straight at the light, so the faces brighten towards it.
  int flatLevel = byte(2.0f / std::sqrt(5.0f));
  for (Quality q : {Quality::Flat, Quality::Gouraud}) {
    Stage s;
    lit(s);
    s.root.createChild()->addMesh(roof(q));
    renderWhole(s.root, *s.camera);
    Rgb nearRidge = pixel(30, 32), farOut = pixel(13, 32);
    if (q == Quality::Flat) {
      EXPECT_TRUE(near(nearRidge, {flatLevel, flatLevel, flatLevel}, 1));
      EXPECT_TRUE(near(farOut, {flatLevel, flatLevel, flatLevel}, 1));
    } else {
      EXPECT_GT(nearRidge[0], 245);
      EXPECT_GT(nearRidge[0], farOut[0] + 10);
      EXPECT_GE(farOut[0], flatLevel - 1);
    }
  }
  // Wireframe: edges drawn, the inside of the faces left as it was.
  {
    Stage s;
    s.root.createChild()->addMesh(roof(Quality::Wireframe));
    renderWhole(s.root, *s.camera);
    EXPECT_TRUE(near(pixel(16, 32), {0, 0, 0}, 0));
    int onRidge = 0;
    for (int32_t y = 0; y < 64; ++y) onRidge += pixel(32, y)[0] > 0 || pixel(31, y)[0] > 0;
    EXPECT_GT(onRidge, 32);
  }
  // Emissive light shows without any light; a specular highlight only when the device has
  // highlights on.
  {
    Stage s;
    auto wall = grid(-2, -2, 2, 2, 0, 8, {0, 0, 0, 1});
    wall->setMaterial(Material{glm::vec3(0.5f, 0, 0), 0.0f, glm::vec3(1.0f)});
    s.root.createChild()->addMesh(wall);
    renderWhole(s.root, *s.camera);
    EXPECT_TRUE(near(pixel(32, 32), {128, 0, 0}, 1));
  }
  for (bool specular : {false, true}) {
    Stage s;
    lit(s);
    auto wall = grid(-2, -2, 2, 2, 0, 8, {0.5f, 0.5f, 0.5f, 1});
    wall->setMaterial(Material{glm::vec3(0.0f), 100.0f, glm::vec3(1.0f)});
    s.root.createChild()->addMesh(wall);
    renderer_.setSpecular(specular);
    renderWhole(s.root, *s.camera);
    // Seen and lit straight on, the middle gets the whole highlight; the corners, seen at a
    // slant, hardly any.
    EXPECT_TRUE(near(pixel(32, 32), specular ? Rgb{255, 255, 255} : Rgb{128, 128, 128}, 2)) << specular;
    EXPECT_TRUE(near(pixel(1, 1), {128, 128, 128}, 6)) << specular;
  }
  renderer_.setSpecular(false);
  // Front and back planes: a square nearer than the front or beyond the back is not drawn.
  for (float depth : {0.5f, 3.0f, 12.0f}) {
    Frame root;
    Frame* camera = root.createChild();
    auto wall = quad(-50, -50, 50, 50, depth, {1, 1, 1, 1});
    wall->setQuality(Quality::UnlitFlat);
    root.createChild()->addMesh(wall);
    Viewport v(0, 0, 64, 64);
    v.setCamera(camera);
    v.setBack(10.0f);
    renderer_.fill(v, 64, glm::vec3(0.0f));
    renderer_.render(v, root, 64);
    readBack();
    EXPECT_EQ(pixel(32, 32)[0], depth == 3.0f ? 255 : 0) << depth;
  }
}

TEST_F(SceneRender, HiddenFramesAndTheirChildrenAreNotDrawn) {
  Stage s;
  Frame* parent = s.root.createChild();
  Frame* child = parent->createChild();
  auto wall = quad(-2, -2, 2, 2, 0, {1, 1, 1, 1});
  wall->setQuality(Quality::UnlitFlat);
  child->addMesh(wall);
  renderWhole(s.root, *s.camera);
  EXPECT_TRUE(near(pixel(32, 32), {255, 255, 255}, 0));
  parent->setTraversal(kTraversePick);
  renderWhole(s.root, *s.camera);
  EXPECT_TRUE(near(pixel(32, 32), {0, 0, 0}, 0));
}

TEST_F(SceneRender, SolidsSharingStateCostOneBindAndADrawEach) {
  Stage s;
  std::string error;
  std::vector<uint8_t> white(4 * 4 * 4, 255);
  auto texture = Texture::create(Image{4, 4, white}, error);
  ASSERT_TRUE(texture) << error;
  for (int i = 0; i < 20; ++i) {
    auto m = quad(-0.1f, -0.1f, 0.1f, 0.1f, 0, {1, 1, 1, 1});
    m->setTexture(i % 2 ? texture : nullptr);
    Frame* f = s.root.createChild();
    f->setPosition(nullptr,
                   {static_cast<float>(i % 5) * 0.5f - 1.0f, static_cast<float>(i / 5) * 0.5f - 1.0f, 0});
    f->addMesh(m);
  }
  renderer_.resetStats();
  renderWhole(s.root, *s.camera);
  EXPECT_EQ(renderer_.stats().drawCalls, 20u);
  EXPECT_EQ(renderer_.stats().textureBinds, 1u);
  EXPECT_LE(renderer_.stats().stateChanges, 8u);
}

}  // namespace
}  // namespace quarn::gfx::test
