// The editor's single-purpose tools through the real binary, each opened by its RunMode on a
// copy of the studio and driven by a script; the files they write are read back.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct EditorTool : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, scriptFile;

  EditorTool() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    scriptFile = dir / "script.txt";
    fs::create_directories(dir / "shots");
  }
  void run(int runMode, const std::string& script, const std::string& project = "./projects/demo/demo.prj") {
    test::writeFile(dir / "runmode.ini", project + "\r\n" + std::to_string(runMode) + "\r\n0\r\n");
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_LOG", logFile.string()}, {"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}}, 60,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
  std::string log() const { return test::readFile(logFile); }
};

// The demo's elements: 0 camera, 1 and 2 visuals, 3 and 4 lights, 5 camera, 6 visual. Its cross
// map has 8 x 8 cells of 80 x 60 pixels; the cell of pair (a, b) is centred at
// (80 * (b + 1) + 40, 60 * (a + 1) + 30).
struct CollisionEditor : EditorTool {
  CollisionEditor() {
    // Element 2 becomes a sprite, a kind that never collides.
    std::string prj = test::readFile(dir / "projects/demo/demo.prj");
    const size_t ball = prj.find("Ball|");
    const size_t kind = prj.find("|0|0|11|0|0/1|", ball);
    prj.replace(kind, 14, "|0|0|5|0|0/1|");
    test::writeFile(dir / "projects/demo/demo.prj", prj);
  }
  std::string table() const { return test::readFile(dir / "projects/demo/demo.col"); }
};

TEST_F(CollisionEditor, ClicksStepCollidablePairsWithWrapAndLeaveOthersAlone) {
  run(2,
      "1 move 200 90\n1 press right\n1 release right\n"                                // camera / visual
      "1 move 280 90\n1 press left\n1 release left\n1 press right\n1 release right\n"  // camera / sprite
      "1 press right\n1 release right\n"                                               // sprite again
      "1 move 600 150\n1 press left\n1 release left\n1 press left\n1 release left\n"   // visual / visual
      "1 move 360 90\n1 press left\n1 release left\n"                                  // camera / light
      "1 move 120 90\n1 press left\n1 release left\n"                                  // the diagonal
      "1 move 200 90\n1 shot shots/collision.png\n1 tap ESC\n");
  const std::string col = table();
  ASSERT_EQ(col.size(), 65536u);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 1]), 11);  // 0 - 1 wraps to 11
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 2]), 0);   // camera / sprite: not supported
  EXPECT_EQ(static_cast<uint8_t>(col[1 * 256 + 6]), 2);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 3]), 0);  // camera / light
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 0]), 0);
  EXPECT_TRUE(fs::exists(dir / "shots/collision.png"));

  // The next session starts from the saved table: 11 + 1 wraps to 0.
  run(2, "1 move 200 90\n1 press left\n1 release left\n1 tap ESC\n");
  EXPECT_EQ(static_cast<uint8_t>(table()[1]), 0);
}

TEST_F(CollisionEditor, ATableOfTheWrongSizeIsReportedAndReplacedByAWholeOneOnSave) {
  test::writeFile(dir / "projects/demo/demo.col", std::string(1000, '\x05'));
  run(2, "1 move 600 150\n1 press left\n1 release left\n1 tap ESC\n");
  EXPECT_NE(log().find("demo.col"), std::string::npos) << log();
  const std::string col = table();
  ASSERT_EQ(col.size(), 65536u);
  EXPECT_EQ(static_cast<uint8_t>(col[1 * 256 + 6]), 1);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 1]), 0);
}

}  // namespace
}  // namespace quarn
