/*
 * Tests readRunModeFile, which splits runmode.ini only at CR LF. The first line is the project
 * path and the second the run mode, and the later lines are reached through number(1..3), which
 * gives -1 for an absent line. Numbers skip leading spaces, take a minus sign and stop at the
 * first non-digit, so "  -12ab" reads -12 and "zz" reads 0. A missing file gives present false,
 * the defaults, and an unchanged string stack.
 */
#include "core/run_mode_file.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

// Each row gives the file bytes, the expected path and run mode, and numbers 1 to 3; a file with
// no CR LF at all is read entirely as the path.
TEST(RunModeFile, ReadsItsLines) {
  struct Case {
    const char* bytes;
    const char* path;
    int32_t runMode;
    int32_t n1, n2, n3;
  } cases[] = {
      {"./projects/demo.prj\r\n1\r\n7\r\n", "./projects/demo.prj", 1, 7, -1, -1},
      {"p\r\n13\r\n3\r\n4\r\n5\r\n", "p", 13, 3, 4, 5},
      {"p\r\n  -12ab\r\nzz\r\n", "p", -12, 0, -1, -1},  // garbage reads as 0
      {"only a path", "only a path", 0, -1, -1, -1},
      {"", "", 0, -1, -1, -1},
      {"p\n1\n2\n", "p\n1\n2\n", 0, -1, -1, -1},  // LF alone does not end a line
      {"p\r\n5", "p", 5, -1, -1, -1},              // no line end after the last line
  };
  // One folder and StringState serve every case; runmode.ini is rewritten before each read.
  test::ScratchDir dir;
  EngineMemory memory;
  StringState strings(memory);
  for (const Case& c : cases) {
    test::writeFile(dir / "runmode.ini", c.bytes);
    RunModeFile f = readRunModeFile((dir / "runmode.ini").string(), strings);
    EXPECT_TRUE(f.present);
    EXPECT_EQ(f.projectPath, c.path) << c.bytes;
    EXPECT_EQ(f.runMode, c.runMode) << c.bytes;
    EXPECT_EQ(f.number(1), c.n1) << c.bytes;
    EXPECT_EQ(f.number(2), c.n2) << c.bytes;
    EXPECT_EQ(f.number(3), c.n3) << c.bytes;
  }
}

TEST(RunModeFile, MissingFileGivesTheGameDefaults) {
  test::ScratchDir dir;
  EngineMemory memory;
  StringState strings(memory);
  // Free space is compared after the read, so a missing file must give back any string-stack space
  // it took.
  uint32_t freeBefore = strings.stack.freeBytes();
  RunModeFile f = readRunModeFile((dir / "runmode.ini").string(), strings);
  EXPECT_FALSE(f.present);
  EXPECT_EQ(f.projectPath, "");
  EXPECT_EQ(f.runMode, 0);
  EXPECT_EQ(f.number(1), -1);
  EXPECT_EQ(f.number(3), -1);
  EXPECT_EQ(strings.stack.freeBytes(), freeBefore);
}

TEST(RunModeFile, OverlongPathIsCutAtTheStringCapacity) {
  test::ScratchDir dir;
  EngineMemory memory;
  StringState strings(memory);
  // The 5000-character path comes back as 2044 characters, and the second line still gives run
  // mode 1, so the rest of the long line is dropped rather than read as the next line.
  test::writeFile(dir / "runmode.ini", std::string(5000, 'a') + "\r\n1\r\n");
  RunModeFile f = readRunModeFile((dir / "runmode.ini").string(), strings);
  EXPECT_EQ(f.projectPath.size(), 2044u);
  EXPECT_EQ(f.runMode, 1);
}

}  // namespace
}  // namespace quarn
