/*
 * Tests inserting an element line into a project of at most 256 lines. The new line goes in at a
 * position, later lines move up one, element references to moved lines are renumbered, and
 * collision-table rows and columns move with them. Positions out of range and full projects are
 * refused with a warning.
 */
#include "project/element_insert.h"

#include <gtest/gtest.h>

#include "project/collision_file.h"
#include "tests/project/project_fixture.h"
#include "world/element_line.h"

namespace quarn {
namespace {

using test::ProjectFixture;

TEST(RenumberElementReferences, OnlyElementReferencesAtOrAfterThePositionMove) {
  struct Case {
    const char* before;
    int32_t position;
    const char* after;
  };
  // After a leading count, the string holds groups of type/value/tag. Only values of type 1 at or
  // past the position go up by one; other types, values that are not numbers, "0" and empty text
  // come back unchanged.
  const Case cases[] = {
      {"1/1/5/1020", 3, "1/1/6/1020"},
      {"1/1/3/1020", 3, "1/1/4/1020"},  // at the position
      {"1/1/2/1020", 3, "1/1/2/1020"},  // before it
      {"1/2/5/1020", 3, "1/2/5/1020"},  // an integer parameter
      {"1/3/5.5/1020", 3, "1/3/5.5/1020"},
      {"2/1/0/1020/1/7/1016", 0, "2/1/1/1020/1/8/1016"},
      {"3/4/90/1020/1/4/1016/7/abc/1012", 4, "3/4/90/1020/1/5/1016/7/abc/1012"},
      {"1/1/x/1020", 0, "1/1/x/1020"},  // not a number: left alone
      {"0", 0, "0"},
      {"", 0, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(renumberElementReferences(c.before, c.position), c.after) << c.before;
}

class InsertTest : public ::testing::Test, public ProjectFixture {
 protected:
  // Each line is "eN", then 33 zero fields and field 35 "1/1/5/1020", a reference to element 5,
  // then kind 11. Calling it again overwrites the first `count` lines and resets lastElement.
  void setUp(int count) {
    for (int e = 0; e < count; ++e) {
      std::string line = "e" + std::to_string(e);
      for (int f = 2; f <= 34; ++f) line += "|0";
      line += "|1/1/5/1020|11";
      assign(project.line(e), line);
    }
    project.lastElement = count - 1;
  }
};

TEST_F(InsertTest, InsertBeforeElementThreeRenumbersEveryElement) {
  setUp(6);
  // The table has 256 by 256 bytes, and the pair a-b sits at a * 256 + b.
  uint8_t* table = collisionTable(memory);
  table[1 * 256 + 4] = 7;  // pair 1-4
  table[0 * 256 + 2] = 5;  // pair 0-2, before the position
  table[3 * 256 + 5] = 9;  // pair 3-5
  table[2 * 256 + 255] = 1;

  ASSERT_TRUE(InsertElementLine(memory, st, project, "new|x", 3));
  EXPECT_EQ(project.lastElement, 6);
  EXPECT_EQ(field(3, 1), "new");
  EXPECT_EQ(field(2, 1), "e2");
  EXPECT_EQ(field(4, 1), "e3");
  EXPECT_EQ(field(6, 1), "e5");
  EXPECT_EQ(field(3, 2), "x");  // the new line itself is not renumbered
  // The new line "new|x" has no field 35, so only the old lines are checked.
  for (int e : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(field(e, 35), "1/1/6/1020") << e;

  // Indices at or past 3 go up one: 1-4 becomes 1-5 and 3-5 becomes 4-6, while 0-2 stays. Row and
  // column 3 are cleared for the new element, and column 255 moves past the table's edge.
  EXPECT_EQ(table[1 * 256 + 5], 7);
  EXPECT_EQ(table[1 * 256 + 4], 0);
  EXPECT_EQ(table[0 * 256 + 2], 5);
  EXPECT_EQ(table[4 * 256 + 6], 9);
  EXPECT_EQ(table[2 * 256 + 255], 0);  // the last column drops off
  for (int k = 0; k < 256; ++k) {
    EXPECT_EQ(table[3 * 256 + k], 0) << k;
    EXPECT_EQ(table[k * 256 + 3], 0) << k;
  }
}

TEST_F(InsertTest, InsertAtTheEndAndIntoAFullProject) {
  setUp(2);
  ASSERT_TRUE(InsertElementLine(memory, st, project, "last", 2));
  EXPECT_EQ(field(2, 1), "last");
  EXPECT_EQ(field(0, 35), "1/1/6/1020");

  setUp(256);
  EXPECT_FALSE(InsertElementLine(memory, st, project, "x", 0, context.warn));
  EXPECT_EQ(project.lastElement, 255);
  EXPECT_EQ(field(0, 1), "e0");
  EXPECT_TRUE(warned("already holds 256 elements"));
  setUp(3);
  // 4 lies past lastElement + 1 = 3, and -1 lies below 0. Both are refused and the project is
  // unchanged.
  EXPECT_FALSE(InsertElementLine(memory, st, project, "x", 4, context.warn));
  EXPECT_FALSE(InsertElementLine(memory, st, project, "x", -1, context.warn));
  EXPECT_EQ(project.lastElement, 2);
}

TEST_F(InsertTest, FillingTheProjectKeepsEveryLineDistinct) {
  setUp(1);
  // Each insert at 0 pushes the earlier lines down, so line k ends up holding n(255 - k) and e0
  // ends at 255.
  for (int i = 1; i < 256; ++i)
    ASSERT_TRUE(InsertElementLine(memory, st, project, "n" + std::to_string(i), 0));
  EXPECT_EQ(project.lastElement, 255);
  EXPECT_EQ(field(0, 1), "n255");
  EXPECT_EQ(field(255, 1), "e0");
  // Each index names a string of its own, so writing one line never changes another.
  assign(project.line(10), "changed");
  EXPECT_EQ(field(11, 1), "n244");
}

}  // namespace
}  // namespace quarn
