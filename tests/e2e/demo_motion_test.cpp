// The demo project played headless for a number of steps: its brains move its elements, and
// the dump shows where they are.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// Every run takes four steps before its first frame, then one per pass.
constexpr int kPreRollSteps = 4;

nlohmann::json runDemo(const test::ScratchDir& dir, int passes) {
  test::copyStudio(dir.path());
  test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n1\r\n0\r\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_STEPS", std::to_string(passes)}},
                                           60, true);
  EXPECT_EQ(r.exitCode, 0);
  return nlohmann::json::parse(test::readFile(dir / "dump.json"));
}

int32_t word(const nlohmann::json& dump, int element, int index) {
  return dump["elements"][element]["words"][index].get<int32_t>();
}

TEST(DemoMotion, BrainsMoveTheElementsStepByStep) {
  test::ScratchDir dir;
  const int passes = 6;
  nlohmann::json dump = runDemo(dir, passes);
  ASSERT_EQ(dump["elements"].size(), 7u);
  for (const auto& m : dump["messages"])
    EXPECT_EQ(m.get<std::string>().find("Runtime Error"), std::string::npos) << m;
  const int steps = passes + kPreRollSteps;

  // The spinner: 30 rpm is 3072 angle units per step about y; 0.5 m/s is 8533 length units per
  // step along z, from x = 1 m.
  EXPECT_EQ(word(dump, 1, 7), 3072 * steps);
  EXPECT_EQ(word(dump, 1, 3), 512000);
  EXPECT_EQ(word(dump, 1, 5), 8533 * steps);

  // The ball falls from 2 m: each step adds -5575 to its velocity, then moves it.
  EXPECT_EQ(word(dump, 2, 10), -5575 * steps);
  EXPECT_EQ(word(dump, 2, 4), 1024000 - 5575 * steps * (steps + 1) / 2);

  // The camera (at x = 0, 1.5 m up, 6 m back) looks down and to the right at the spinner:
  // a positive pitch, and a heading between straight ahead (0) and +x (-46080).
  EXPECT_GT(word(dump, 0, 6), 0);
  EXPECT_LT(word(dump, 0, 7), 0);
  EXPECT_GT(word(dump, 0, 7), -46080);
  // Each element's brain ran once per step.
  for (int e = 0; e < 3; ++e) EXPECT_EQ(word(dump, e, 43), steps) << e;
}

TEST(DemoMotion, TheBallBouncesOffTheFloor) {
  test::ScratchDir dir;
  nlohmann::json dump = runDemo(dir, 60);
  // Falling alone it would be far below the floor by now, moving down ever faster.
  const int steps = 60 + kPreRollSteps;
  EXPECT_GE(word(dump, 2, 4), 0);
  EXPECT_LT(word(dump, 2, 4), 1024000);
  EXPECT_GT(word(dump, 2, 10), -5575 * steps);
}

}  // namespace
}  // namespace quarn
