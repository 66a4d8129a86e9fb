// Picking through a viewport pixel: the nearest pickable face wins.

#include "platform/gfx/pick.h"
#include "tests/platform/gfx/gfx_fixture.h"

namespace quarn::gfx::test {
namespace {

TEST(ScenePick, NearerOfTwoOverlappingFrames) {
  for (bool nearFirst : {true, false}) {
    Frame root;
    Frame* camera = root.createChild();
    camera->setPosition(nullptr, {0, 0, -2});
    Frame* a = root.createChild();
    Frame* b = root.createChild();
    Frame* nearFrame = nearFirst ? a : b;
    Frame* farFrame = nearFirst ? b : a;
    nearFrame->setPosition(nullptr, {0, 0, 1});
    farFrame->setPosition(nullptr, {0, 0, 3});
    farFrame->setScale({3, 3, 3});
    // Built without a GL context: picking works on the mesh data alone.
    std::string error;
    std::vector<glm::vec3> v = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
    std::vector<Face> faces = {Face{{0, 1, 2}, glm::vec4(1), {}}, Face{{0, 2, 3}, glm::vec4(1), {}}};
    auto square = Mesh::build(v, faces, error);
    ASSERT_TRUE(square) << error;
    nearFrame->addMesh(square);
    farFrame->addMesh(square);

    Viewport view(0, 0, 64, 64);
    view.setCamera(camera);
    view.setBack(100);
    PickHit hit = pick(view, root, 34, 34);  // right of and below the centre: face 1
    EXPECT_EQ(hit.frame, nearFrame);
    EXPECT_EQ(hit.face, 1);
    EXPECT_NEAR(hit.distance, 3.0f, 0.01f);
    hit = pick(view, root, 30, 29);  // left of and above the centre: face 0
    EXPECT_EQ(hit.frame, nearFrame);
    EXPECT_EQ(hit.face, 0);

    // With field 0.5 the near square (depth 3) ends at pixel 53; the far one, three times
    // larger at depth 5, fills the view.
    hit = pick(view, root, 58, 32);
    EXPECT_EQ(hit.frame, farFrame);

    nearFrame->setTraversal(kTraverseRender);  // drawn but not pickable
    EXPECT_EQ(pick(view, root, 34, 34).frame, farFrame);
    farFrame->setTraversal(0);
    EXPECT_EQ(pick(view, root, 34, 34).frame, nullptr);
    nearFrame->setTraversal(kTraversePick);
    // Beyond the back plane nothing is found; outside the viewport neither.
    view.setBack(2.5f);
    EXPECT_EQ(pick(view, root, 34, 34).frame, nullptr);
    view.setBack(100);
    EXPECT_EQ(pick(view, root, 34, 34).frame, nearFrame);
    EXPECT_EQ(pick(view, root, 64, 34).frame, nullptr);
    EXPECT_EQ(pick(view, root, -1, 34).frame, nullptr);
  }
}

TEST(ScenePick, ThroughARotatedAndScaledParent) {
  Frame root;
  Frame* camera = root.createChild();
  Frame* holder = root.createChild();
  holder->setPosition(nullptr, {0, 0, 10});
  holder->setOrientation(nullptr, {1, 0, 0}, {0, 1, 0});  // turned a quarter to the right
  holder->setScale({2, 2, 2});
  Frame* item = holder->createChild();
  item->setPosition(nullptr, {0, 0, 0});
  std::string error;
  // A square in the holder's x = 0 plane, which the turn brings to face the camera.
  auto square = Mesh::build({{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}},
                            {Face{{0, 1, 2, 3}, glm::vec4(1), {}}}, error);
  ASSERT_TRUE(square) << error;
  item->addMesh(square);
  Viewport view(0, 0, 64, 64);
  view.setCamera(camera);
  view.setBack(100);
  view.setField(0.2f);  // 2 units either side at depth 10
  PickHit hit = pick(view, root, 32, 32);
  EXPECT_EQ(hit.frame, item);
  EXPECT_NEAR(hit.point.z, 10.0f, 0.01f);
  // Scaled by 2 the square fills the view; without the scale, pixels near the edge miss.
  EXPECT_EQ(pick(view, root, 2, 2).frame, item);
  holder->setScale({1, 1, 1});
  EXPECT_EQ(pick(view, root, 2, 2).frame, nullptr);
}

}  // namespace
}  // namespace quarn::gfx::test
