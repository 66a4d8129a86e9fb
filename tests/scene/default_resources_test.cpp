// The default resources the data generator writes, read back through the engine's own readers:
// what a new or substituted camera, visual, background, ground map and flat shape get.

#include <gtest/gtest.h>

#include <cstring>

#include "platform/gfx/mesh.h"
#include "platform/picture_file.h"
#include "project/ground_map_file.h"
#include "scene/visual_resources.h"
#include "tests/scene/mesh_checks.h"
#include "tests/support/test_support.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

int32_t wordAt(const std::string& bytes, size_t word) {
  int32_t v;
  std::memcpy(&v, bytes.data() + word * 4, 4);
  return v;
}

TEST(DefaultResources, CameraIsItsSlotAndCameraData) {
  std::string camera = test::readFile(test::studioDir() / "cameras/default_.03d");
  ASSERT_EQ(camera.size(), 64u + 112u);
  EXPECT_EQ(static_cast<uint32_t>(wordAt(camera, 0)), kTagCamera);
  const size_t data = 16;  // words
  EXPECT_EQ(wordAt(camera, data + 0), 0);
  EXPECT_EQ(wordAt(camera, data + 2), 640);
  EXPECT_EQ(wordAt(camera, data + 3), 480);
  EXPECT_EQ(wordAt(camera, data + 12), -128);  // field factor: a power of two, negative
}

TEST(DefaultResources, DefaultVisualLoadsWholeAndFacesOutwards) {
  std::string base = test::studioDir().string() + "/";
  std::vector<ResourceSlot> table(kSlotCount);
  VisualResources visuals;
  std::vector<std::string> warnings;
  VisualLoadContext context{base, [&](std::string_view w) { warnings.emplace_back(w); }};
  // Named directly, and standing in for a missing visual.
  for (std::string aspect : {base + "visuals/default_.v3d", base + "visuals/gone.v3d"}) {
    SCOPED_TRACE(aspect);
    visuals.clear();
    ASSERT_EQ(loadVisualSlots(visuals, table.data(), 0, 0, aspect, context), 1);
    const VisualPartResource* part = visuals.visualPart(0);
    EXPECT_EQ(part->problem, "");
    EXPECT_EQ(part->settings.model, base + "visuals/default_.3ds");
    ASSERT_TRUE(part->texture);
    EXPECT_EQ(part->texture->width, 64);
    EXPECT_TRUE(part->texture->indexed);
    std::string problem;
    std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(*part, problem);
    ASSERT_TRUE(mesh) << problem;
    EXPECT_EQ(mesh->faces().size(), 12u);
    EXPECT_EQ(test::outwardShare(*mesh), 1.0);
    EXPECT_NEAR(mesh->radius(), std::sqrt(0.75f), 1e-3);  // a cube one metre wide
  }
  EXPECT_EQ(warnings.size(), 1u);  // only the missing visual is reported
}

TEST(DefaultResources, PicturesAndGroundMapRead) {
  std::string problem;
  auto background = readPicture((test::studioDir() / "bckgrnds/default_.pcx").string(), &problem);
  ASSERT_TRUE(background) << problem;
  EXPECT_TRUE(background->indexed);
  EXPECT_EQ(background->width, 640);
  EXPECT_EQ(background->height, 480);
  EXPECT_NE(background->argbAt(0, 0), background->argbAt(0, 479));  // a gradient, not a fill

  auto error = readPicture((test::studioDir() / "data/error.pcx").string(), &problem);
  ASSERT_TRUE(error) << problem;
  EXPECT_EQ(error->width, error->height);  // flat shapes take square pictures
  EXPECT_NE(error->argbAt(0, 0), error->argbAt(8, 0));

  auto map = readGroundMap((test::studioDir() / "grndmaps/default_.m3d").string(), &problem);
  ASSERT_TRUE(map) << problem;
  EXPECT_EQ(map->extent, 1000000);
  EXPECT_EQ(map->triangleCount(), 2);
  for (int32_t w = 0; w < 9; w += 3) EXPECT_EQ(map->triangle(0)[w + 1], 0);  // flat at height 0
}

}  // namespace
}  // namespace quarn
