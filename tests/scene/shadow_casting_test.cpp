// Shadows flattened onto a plane along a light's rays, without a device: where the points land
// and when a light casts nothing.

#include "scene/shadow_casting.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

namespace quarn {
namespace {

glm::vec3 flatten(const glm::mat4& m, const glm::vec3& p) {
  glm::vec4 h = m * glm::vec4(p, 1.0f);
  return glm::vec3(h) / h.w;
}

bool same(const glm::vec3& a, const glm::vec3& b) { return glm::all(glm::epsilonEqual(a, b, 1e-4f)); }

TEST(ShadowCasting, PointsLandOnThePlaneAlongTheRays) {
  glm::vec4 ground;
  ASSERT_TRUE(planeThrough({0, -1, 0}, {0, 5, 0}, ground));  // y = -1, the normal's length ignored
  EXPECT_EQ(ground, glm::vec4(0, 1, 0, 1));
  EXPECT_FALSE(planeThrough({0, 0, 0}, {0, 0, 0}, ground));
  // A point light 3 m above the origin: (1, 1, 0) is thrown twice as far out on y = -1.
  glm::mat4 point = flatteningMatrix({0, 1, 0, 1}, {0, 3, 0, 1});
  EXPECT_TRUE(same(flatten(point, {1, 1, 0}), {2, -1, 0}));
  EXPECT_TRUE(same(flatten(point, {0, 0, 0}), {0, -1, 0}));
  // Rays going down and to +x at 45 degrees: each point moves by its height above the plane.
  glm::mat4 parallel = flatteningMatrix({0, 1, 0, 1}, {1, -1, 0, 0});
  EXPECT_TRUE(same(flatten(parallel, {0, 1, 0}), {2, -1, 0}));
  EXPECT_TRUE(same(flatten(parallel, {0, 0, 5}), {1, -1, 5}));
}

struct Cast {
  gfx::Frame root;
  gfx::Frame* source = root.createChild();
  gfx::Frame* lightFrame = root.createChild();
  gfx::Frame* shadowFrame = root.createChild();
  std::shared_ptr<gfx::Light> light = std::make_shared<gfx::Light>();
  ShadowFrame shadow;

  Cast() {
    std::string error;
    source->addMesh(gfx::Mesh::build({{-0.5f, 0, 0}, {0, 1, 0}, {0.5f, 0, 0}},
                                     {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}}, error));
    lightFrame->setPosition(nullptr, {0, 4, 0});
    shadow.source = source;
    shadow.frame = shadowFrame;
    shadow.lightFrame = lightFrame;
    shadow.light = light;
    shadow.plane = {0, 1, 0, 1};  // y = -1
    shadowFrame->addMesh(gfx::Mesh::build({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}},
                                          {gfx::Face{{0, 1, 2}, glm::vec4(1, 0, 0, 0.25f), {}}}, error));
  }
  const std::vector<glm::vec3>& vertices() const { return shadowFrame->meshes().at(0)->vertices(); }
};

TEST(ShadowCasting, ACastShadowFollowsItsSourceAndKeepsItsColour) {
  Cast c;
  ASSERT_TRUE(castShadow(c.shadow));
  ASSERT_EQ(c.vertices().size(), 3u);
  for (const glm::vec3& v : c.vertices()) EXPECT_NEAR(v.y, -1.0f, 1e-4f);
  // From 4 m up, the top at 1 m falls straight below the light; the base corners 5/4 out.
  EXPECT_TRUE(same(c.vertices()[0], {-0.625f, -1, 0}));
  EXPECT_TRUE(same(c.vertices()[1], {0, -1, 0}));
  EXPECT_EQ(c.shadowFrame->meshes()[0]->faces()[0].colour, glm::vec4(1, 0, 0, 0.25f));
  // Nothing moved: the meshes stay; the source moved: they are made again where it went.
  const gfx::Mesh* before = c.shadowFrame->meshes()[0].get();
  ASSERT_TRUE(castShadow(c.shadow));
  EXPECT_EQ(c.shadowFrame->meshes()[0].get(), before);
  c.source->setPosition(nullptr, {2, 0, 0});
  ASSERT_TRUE(castShadow(c.shadow));
  // The top, now at (2, 1, 0), 3 m below the light: 5/3 of the way out on the plane.
  EXPECT_TRUE(same(c.vertices()[1], {2.0f * 5.0f / 3.0f, -1, 0}));
}

TEST(ShadowCasting, LightsThatCastNothing) {
  struct Case {
    const char* name;
    void (*change)(Cast&);
  } cases[] = {
      {"ambient", [](Cast& c) { c.light->type = gfx::LightType::Ambient; }},
      {"the top level with a point light",
       [](Cast& c) {
         c.lightFrame->setPosition(nullptr, {3, 1, 0});
       }},
      {"a point light below the source",
       [](Cast& c) {
         c.lightFrame->setPosition(nullptr, {0, 0.5f, 0});
       }},
      {"a point light in the plane",
       [](Cast& c) {
         c.lightFrame->setPosition(nullptr, {0, -1, 0});
       }},
      {"rays along the plane",
       [](Cast& c) {
         c.light->type = gfx::LightType::Directional;
         c.lightFrame->setOrientation(nullptr, {1, 0, 0}, {0, 1, 0});
       }},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Cast c;
    k.change(c);
    EXPECT_FALSE(castShadow(c.shadow));
  }
  // Straight down, a directional light casts the shape as it is.
  Cast down;
  down.light->type = gfx::LightType::Directional;
  down.lightFrame->setOrientation(nullptr, {0, -1, 0}, {0, 0, 1});
  ASSERT_TRUE(castShadow(down.shadow));
  EXPECT_TRUE(same(down.vertices()[0], {-0.5f, -1, 0}));
  EXPECT_TRUE(same(down.vertices()[1], {0, -1, 0}));
}

}  // namespace
}  // namespace quarn
