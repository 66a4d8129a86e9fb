// Brains of a test run on the real binary: they read scripted keys, typed text and the mouse,
// answer message boxes through the script, end the run with exit, and stop it with a
// run-time error.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// One camera whose brain is `brain`. Brain variables start with what the element line left in
// the record, so the brains below count their steps in global 0.
std::string projectWithBrain(const std::string& brain) {
  return ";Brain library\r\n"
         "1\r\n"
         "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0."
         "000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/"
         "1|4096/2/"
         "50/0|14815378\r\n"
         "|0|\r\n"
         "@0\r\n" +
         brain;
}

struct BrainLibraryRun : ::testing::Test {
  test::ScratchDir dir;

  BrainLibraryRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    test::writeFile(dir / "runmode.ini", "./projects/lib.prj\r\n1\r\n0\r\n");
  }
  nlohmann::json run(const std::string& brain, const std::string& script, int steps) {
    test::writeFile(dir / "projects/lib.prj", projectWithBrain(brain));
    test::writeFile(dir / "script.txt", script);
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                             {{"QUARN_LOG", (dir / "quarn.log").string()},
                                              {"QUARN_DUMP", (dir / "dump.json").string()},
                                              {"QUARN_SCRIPT", (dir / "script.txt").string()},
                                              {"QUARN_FAST", "1"},
                                              {"QUARN_STEPS", std::to_string(steps)}},
                                             60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return nlohmann::json::parse(test::readFile(dir / "dump.json"));
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

TEST_F(BrainLibraryRun, ABrainReadsKeysTypedTextAndTheMouseThenExitsToSubProject3) {
  const char* brain =
      "var s\r\n"
      "global_add(0, 1)\r\n"
      "if global(0) = 1\r\n"
      "s = str_create(40)\r\n"
      "global_set(6, s)\r\n"
      "endif\r\n"
      "s = global(6)\r\n"
      "if keyboard(\"left\")\r\n"
      "global_add(1, 1)\r\n"
      "endif\r\n"
      "global_set(2, mouse_x())\r\n"
      "global_set(3, mouse_y())\r\n"
      "str_input(s)\r\n"
      "global_set(4, str_comp(s, \"hi\", 1))\r\n"
      "global_set(7, str_len(s))\r\n"
      "global_set(5, scancode())\r\n"
      "if mouse_click() = 1 and keyboard(75) and mouse_x() = 120\r\n"
      "exit(3)\r\n"
      "endif\r\n";
  // Left arrow held from pass 3, the left button pressed in pass 5: the brain exits in pass 5.
  nlohmann::json dump = run(brain, "1 type hi\n2 move 120 90\n3 down LEFT\n5 press left\n", 20);
  EXPECT_EQ(dump["exit_request"], 3);
  EXPECT_EQ(dump["steps"], 5);
  const nlohmann::json& g = dump["globals"];
  EXPECT_EQ(g[1], 3);  // passes 3, 4 and 5 saw the key held
  EXPECT_EQ(g[2], 120);
  EXPECT_EQ(g[3], 90);
  EXPECT_EQ(g[4], 0);  // the typed text
  EXPECT_EQ(g[7], 2);
  EXPECT_EQ(g[5], 75);  // the left arrow's scan code
  EXPECT_NE(log().find("When compiled, exit to sub-project 3"), std::string::npos) << log();
}

TEST_F(BrainLibraryRun, MessageBoxesAreAnsweredByTheScriptAndAConstantTargetStopsTheRun) {
  const char* brain =
      "global_add(0, 1)\r\n"
      "if global(0) = 6\r\n"
      "global_set(1, msg_box(\"Save the game?\", 2, 2, 0))\r\n"
      "global_set(2, msg_box(\"Really?\", 3, 0, 2))\r\n"
      "endif\r\n"
      "if global(0) = 7\r\n"
      "str_copy(\"constant\", \"x\", 0, -1)\r\n"
      "global_set(3, 1)\r\n"
      "endif\r\n";
  // The first box gets its second button (No); the second, with nothing queued, its default
  // (the third button, Cancel).
  nlohmann::json dump = run(brain, "2 answer 2\n", 20);
  EXPECT_EQ(dump["globals"][1], 2);
  EXPECT_EQ(dump["globals"][2], 0);
  EXPECT_EQ(dump["globals"][3], 1);  // the brain ran on to its end
  EXPECT_EQ(dump["exit_request"], -2147483648LL);
  EXPECT_EQ(dump["steps"], 3);
  std::string messages = dump["messages"].dump();
  EXPECT_NE(messages.find("\"Save the game?\""), std::string::npos) << messages;
  EXPECT_NE(
      messages.find("Runtime Error: First parameter of STR_COPY() instruction must be a string variable, not "
                    "a constant string."),
      std::string::npos)
      << messages;
  EXPECT_EQ(log().find("When compiled"), std::string::npos);
}

}  // namespace
}  // namespace quarn
