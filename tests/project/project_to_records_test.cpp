// A project file all the way into the element table: load, hand out slots, initialise records.
#include <gtest/gtest.h>

#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "world/element_handle.h"
#include "world/element_init.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

using test::ProjectFixture;

class ProjectToRecords : public ::testing::Test, public ProjectFixture {};

TEST_F(ProjectToRecords, HandWrittenFixtureBuildsItsRecords) {
  std::filesystem::copy_file(test::fixturePath("handwritten.prj"), dir / "projects/f.prj");
  test::writeFile(dir / "brains/walk.brn", "x\r\n");
  ASSERT_EQ(LoadProject(memory, st, project, context, path("projects/f.prj")), ProjectLoad::Loaded);
  // Only the first elementCount lines are handed on as elements.
  std::span<EngineString* const> lines(project.lines.data(), static_cast<size_t>(project.elementCount()));
  // One slot is assigned for each of the fixture's three elements.
  EXPECT_EQ(assignElementSlots(memory, st, lines, {}, context.warn), 3);
  ElementInitOptions options;
  options.warn = context.warn;
  // Brain parameters are skipped with a do-nothing callback, so the records show only what the
  // element lines set.
  options.applyBrainParameters = [](int32_t, ElementRecord&) {};
  initElements(memory, st, lines, options);
  // Fills the slots from elementCount on; slot 255, far past the three elements, is checked at the
  // end to hold position.x 10 after this call.
  fillRemainingRecords(memory, project.elementCount());

  // Records are read straight from the element table in engine memory, indexed like the project
  // lines.
  const ElementRecord* table = elementTable(memory);
  EXPECT_EQ(elementKindTag(memory, table[0]), kTagCamera);
  EXPECT_EQ(table[0].position.y, 768000);
  EXPECT_EQ(table[0].rotation.y, -46080);
  EXPECT_EQ(table[0].flags, kFlagOn | kFlagVisible | kFlagCollisions);

  EXPECT_EQ(elementKindTag(memory, table[1]), kTagVisual);
  EXPECT_EQ(table[1].position.z, 1280000);
  EXPECT_EQ(table[1].rotation.y, 23040);
  EXPECT_EQ(table[1].velocity.z, 51201);
  EXPECT_EQ(table[1].spin.y, 1024);
  EXPECT_EQ(table[1].credits, 100);
  EXPECT_EQ(table[1].element_id, 2u);
  EXPECT_EQ(table[1].radius, 1200);
  EXPECT_EQ(table[1].scale_z, 2000);

  EXPECT_EQ(elementKindTag(memory, table[2]), kTagSprite);
  EXPECT_EQ(table[2].position.x, 10);
  EXPECT_EQ(table[2].position.y, 20);
  EXPECT_EQ(table[2].clip.x2, 110);
  EXPECT_EQ(table[2].clip.extra_b, 4);
  EXPECT_EQ(table[2].scale_x, 1000);
  EXPECT_EQ(table[2].flags, kFlagOn | kFlagVisible | kFlagCollisions);
  EXPECT_EQ(table[2].element_id, 4u);
  EXPECT_EQ(table[255].position.x, 10);
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

}  // namespace
}  // namespace quarn
