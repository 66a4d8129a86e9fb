// Meshes refuse data they cannot draw safely; wraps give faces their texture coordinates.

#include "platform/gfx/mesh.h"

#include <cmath>
#include <limits>

#include "platform/gfx/quaternion.h"
#include "platform/gfx/wrap.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace quarn::gfx::test {
namespace {

TEST(Mesh, RefusesWhatItCannotDraw) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  const std::vector<glm::vec3> three = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}};
  struct Case {
    const char* name;
    std::vector<glm::vec3> vertices;
    std::vector<Face> faces;
    const char* message;  // a part of the message
  } cases[] = {
      {"no faces", three, {}, "at least one face"},
      {"vertex out of range", three, {Face{{0, 1, 3}, glm::vec4(1), {}}}, "names vertex 3 of 3"},
      {"huge index", three, {Face{{0, 0xFFFFFFFFu, 1}, glm::vec4(1), {}}}, "names vertex"},
      {"two corners", three, {Face{{0, 1}, glm::vec4(1), {}}}, "fewer than three"},
      {"NaN coordinate",
       {{0, 0, 0}, {0, nan, 0}, {1, 0, 0}},
       {Face{{0, 1, 2}, glm::vec4(1), {}}},
       "not a number"},
      {"infinite coordinate",
       {{inf, 0, 0}, {0, 1, 0}, {1, 0, 0}},
       {Face{{0, 1, 2}, glm::vec4(1), {}}},
       "not a number"},
      {"NaN colour", three, {Face{{0, 1, 2}, glm::vec4(1, nan, 1, 1), {}}}, "not a number"},
      {"uvs for other corners",
       three,
       {Face{{0, 1, 2}, glm::vec4(1), {{0, 0}}}},
       "another number of corners"},
      {"NaN uv", three, {Face{{0, 1, 2}, glm::vec4(1), {{0, 0}, {nan, 0}, {0, 1}}}}, "not a number"},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(Mesh::build(c.vertices, c.faces, error), nullptr) << c.name;
    EXPECT_NE(error.find(c.message), std::string::npos) << c.name << ": " << error;
  }
  std::string error;
  auto ok = Mesh::build(three, {Face{{0, 1, 2}, glm::vec4(1), {}}}, error);
  ASSERT_NE(ok, nullptr) << error;
  // Changes after building stay safe too.
  ok->setFaceColour(0, glm::vec4(nan));
  ok->setFaceColour(7, glm::vec4(0.5f));
  EXPECT_EQ(ok->faces()[0].colour, glm::vec4(1));
  EXPECT_FALSE(ok->translucent());
  ok->setFaceColour(0, glm::vec4(1, 1, 1, 0.5f));
  EXPECT_TRUE(ok->translucent());
}

TEST(Wrap, FlatCylinderAndSphereCoordinates) {
  struct Case {
    WrapKind kind;
    glm::vec3 point;
    glm::vec2 uv;
  } cases[] = {
      {WrapKind::Flat, {0.25f, -0.5f, 7}, {0.25f, 0.5f}},
      {WrapKind::Cylinder, {0, 0.5f, 1}, {0.5f, -0.5f}},  // straight ahead: the seam's opposite
      {WrapKind::Cylinder, {1, 0, 0}, {0.75f, 0}},        // a quarter turn round
      {WrapKind::Sphere, {0, 2, 0}, {0.5f, 0}},           // the top pole
      {WrapKind::Sphere, {0, 0, 3}, {0.5f, 0.5f}},        // the equator
      {WrapKind::Sphere, {-1, 0, 0}, {0.25f, 0.5f}},
  };
  for (const Case& c : cases) {
    Wrap w;
    w.kind = c.kind;
    glm::vec2 uv = wrapUv(w, c.point);
    EXPECT_NEAR(uv.x, c.uv.x, 1e-5f) << static_cast<int>(c.kind);
    EXPECT_NEAR(uv.y, c.uv.y, 1e-5f) << static_cast<int>(c.kind);
  }
  // Origin, scale and offset; and a wrap applied to a mesh writes every corner.
  Wrap w;
  w.origin = {1, 1, 0};
  w.scale = {2, 4};
  w.offset = {0.5f, 0.25f};
  glm::vec2 uv = wrapUv(w, {2, 0, 0});
  EXPECT_NEAR(uv.x, 2.5f, 1e-5f);
  EXPECT_NEAR(uv.y, 4.25f, 1e-5f);
  std::string error;
  auto m = Mesh::build({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {Face{{0, 1, 2}, glm::vec4(1), {}}}, error);
  ASSERT_TRUE(m) << error;
  applyWrap(w, *m);
  ASSERT_EQ(m->faces()[0].uvs.size(), 3u);
  EXPECT_NEAR(m->faces()[0].uvs[2].x, 0.5f, 1e-5f);
  w.kind = WrapKind::Chrome;
  applyWrap(w, *m);
  EXPECT_TRUE(m->chrome());
}

TEST(Quaternion, FromRotationAndProduct) {
  glm::quat quarterY = quaternionFromRotation({0, 2, 0}, glm::radians(90.0f));
  glm::vec3 x = quarterY * glm::vec3(1, 0, 0);
  EXPECT_NEAR(x.z, -1.0f, 1e-5f);  // x turns to -z, as the y rotation of the world's angles does
  glm::quat quarterX = quaternionFromRotation({1, 0, 0}, glm::radians(90.0f));
  glm::vec3 v = quaternionMultiply(quarterX, quarterY) * glm::vec3(1, 0, 0);  // y first, then x
  EXPECT_NEAR(v.y, 1.0f, 1e-5f);
  EXPECT_EQ(quaternionFromRotation({0, 0, 0}, 1.0f), glm::quat(1, 0, 0, 0));
}

TEST(Frame, PositionsAndOrientationsRelativeToAnyFrame) {
  Frame root;
  Frame* a = root.createChild();
  a->setPosition(nullptr, {10, 0, 0});
  a->setOrientation(nullptr, {1, 0, 0}, {0, 1, 0});  // a's forward is the world's +x
  Frame* b = root.createChild();
  b->setPosition(a, {0, 0, 5});  // five ahead of a
  EXPECT_NEAR(glm::length(b->position(&root) - glm::vec3(15, 0, 0)), 0.0f, 1e-5f);
  EXPECT_NEAR(glm::length(b->position(a) - glm::vec3(0, 0, 5)), 0.0f, 1e-5f);
  b->setOrientation(a, {0, 0, 1}, {0, 1, 0});  // facing where a faces
  glm::vec3 forward = b->rotation() * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
  // Moving under another parent keeps the transform relative to the parent; cycles refused.
  Frame* c = b->createChild();
  c->setPosition(nullptr, {1, 0, 0});
  EXPECT_FALSE(b->setParent(*c));
  EXPECT_FALSE(root.setParent(*a));
  EXPECT_TRUE(c->setParent(*a));
  EXPECT_EQ(c->parent(), a);
  EXPECT_TRUE(b->children().empty());
  EXPECT_NEAR(glm::length(c->position(&root) - glm::vec3(10, 0, -1)), 0.0f, 1e-5f);
}

}  // namespace
}  // namespace quarn::gfx::test
