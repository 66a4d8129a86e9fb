// The world step on the real binary: brains run each step, and a brain that cannot go on ends
// the run with a "Runtime Error" box.

#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Two visuals, on, without brain parameters; element 0 runs brain0, element 1 brain1.
std::string twoElements(const std::string& brain0, const std::string& brain1) {
  const std::string fields =
      "|./visuals/default_.v3d|./sounds/"
      "null_.wav|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|1.000|1|"
      "0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n";
  return ";World step\r\n2\r\nFirst" + fields + "Second" + fields + "|0|\r\n@0\r\n" + brain0 + "@1\r\n" +
         brain1;
}

nlohmann::json run(const test::ScratchDir& dir, const std::string& project, int steps) {
  test::copyStudio(dir.path());
  fs::create_directories(dir / "projects");
  test::writeFile(dir / "projects/step.prj", project);
  test::writeFile(dir / "runmode.ini", "./projects/step.prj\r\n1\r\n0\r\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_STEPS", std::to_string(steps)}},
                                           60, true);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  return nlohmann::json::parse(test::readFile(dir / "dump.json"));
}

bool hasMessage(const nlohmann::json& dump, const std::string& part) {
  for (const auto& m : dump["messages"])
    if (m.get<std::string>().find(part) != std::string::npos) return true;
  return false;
}

TEST(WorldStep, AnEndlessLoopEndsTheRunWithARuntimeError) {
  test::ScratchDir dir;
  nlohmann::json dump = run(dir, twoElements("top:\r\ngoto top\r\n", "var n\r\nn = n + 1\r\n"), 50);
  EXPECT_EQ(dump["exit_request"], INT_MIN);
  EXPECT_TRUE(hasMessage(dump, "Runtime Error")) << dump["messages"].dump();
  EXPECT_TRUE(hasMessage(dump, "'First' does not come back")) << dump["messages"].dump();
  // The stop came in the first step: the element after the stuck one never ran.
  EXPECT_EQ(dump["elements"][1]["words"][255], 0);
}

// The element-state instructions on a project the real loader built: `type` reads the kind of a
// loaded visual, and a disabled element keeps its on bit but its brain stops running.
TEST(WorldStep, ADisabledElementStopsRunningItsBrain) {
  test::ScratchDir dir;
  const std::string brain0 =
      "var n\r\nvar k\r\nvar f\r\nn = n + 1\r\nk = type(element#1)\r\nf = animation_frame(element#1)\r\n"
      "if n = 3\r\ndisable(element#1)\r\nendif\r\n";
  nlohmann::json dump = run(dir, twoElements(brain0, "var m\r\nm = m + 1\r\n"), 10);
  ASSERT_FALSE(hasMessage(dump, "Runtime Error")) << dump["messages"].dump();
  const auto& first = dump["elements"][0]["words"];
  const auto& second = dump["elements"][1]["words"];
  EXPECT_GT(first[255].get<int>(), 3);
  EXPECT_EQ(first[254], 9);  // a visual
  EXPECT_EQ(first[253], 1);
  // Element 1 ran in steps 1 and 2 only: element 0 disabled it in step 3 before its turn.
  EXPECT_EQ(second[255], 2);
  EXPECT_EQ(second[22].get<int64_t>() & 0x3, 0x3);  // still on, and disabled
}

}  // namespace
}  // namespace quarn
