// A project file on the real binary: loaded for a test run into the element table, its brains
// compiled, and written back by a task that saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Two elements: a camera 1.5 m up, and a shape 1 m to the right, turned 45 degrees, whose brain
// has an error.
const char* kProject =
    ";Two elements\r\n"
    "2\r\n"
    "Camera|.\\cameras\\default_.03d|.\\sounds\\null_.wav|-|0|1.5|-2|0|0|0|0.000|-90.000|0.000|0|0|0|0.000|0."
    "000|"
    "0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|"
    "14815378\r\n"
    "Broken|.\\visuals\\car.v3d|.\\sounds\\engine.wav|-|1|0|2.5|0|0|0|0|45|0|0|0|0|0|0|3|0|0|0|0|10|0|0|0|0|"
    "100|0|2|"
    "1.2|1|0|1/1/0/1020|11|0|0/1|0|0|0|1.000|1.000|2.000|0|0|0|0\r\n"
    "|0|\r\n"
    "@0\r\n"
    "var turn\r\n"
    "turn = 1\r\n"
    "@1\r\n"
    "goto nowhere\r\n";

struct ProjectRun : ::testing::Test {
  test::ScratchDir dir;
  ProjectRun() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    test::writeFile(dir / "projects/two.prj", kProject);
  }
  test::ProcessResult run(const std::string& runMode) {
    test::writeFile(dir / "runmode.ini", "./projects/two.prj\r\n" + runMode + "\r\n0\r\n");
    return test::runProgram(dir / "quarn", dir.path(), {},
                            {{"QUARN_LOG", (dir / "quarn.log").string()},
                             {"QUARN_DUMP", (dir / "dump.json").string()},
                             {"QUARN_FAST", "1"},
                             {"QUARN_STEPS", "2"}},
                            60, true);
  }
};

TEST_F(ProjectRun, TestRunBuildsTheElementTableAndReportsBrainErrors) {
  test::ProcessResult r = run("1");
  ASSERT_FALSE(r.timedOut);
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  ASSERT_EQ(dump["elements"].size(), 2u);
  EXPECT_EQ(dump["elements"][0]["name"], "Camera");
  EXPECT_EQ(dump["elements"][1]["name"], "Broken");
  // Words 3 and 4 are the position's x and y: 1500 mm of 512 units each.
  EXPECT_EQ(dump["elements"][0]["words"][4], 1500 * 512);
  EXPECT_EQ(dump["elements"][1]["words"][3], 1000 * 512);
  // Element 1's rotation y (word 7) of 45 degrees, in 1/512 degree.
  EXPECT_EQ(dump["elements"][1]["words"][7], 45 * 512);
  bool reported = false;
  for (const auto& m : dump["messages"])
    if (m.get<std::string>().find("'Broken' brain ERROR!|") != std::string::npos) reported = true;
  EXPECT_TRUE(reported) << dump["messages"].dump();
  EXPECT_EQ(test::readFile(dir / "temp/wasok.dat"), "wasok\r\n");
}

TEST_F(ProjectRun, SavingTaskWritesTheProjectBackWhole) {
  test::ProcessResult r = run("2");  // the collision channel editor: a task that saves
  ASSERT_EQ(r.exitCode, 0);
  std::string saved = test::readFile(dir / "projects/two.prj");
  EXPECT_NE(saved.find("Camera|./cameras/default_.03d|"), std::string::npos) << saved;
  EXPECT_NE(saved.find("@1\r\ngoto nowhere\r\n"), std::string::npos) << saved;
  EXPECT_TRUE(fs::exists(dir / "projects/two.col"));
  EXPECT_TRUE(fs::exists(dir / "data/quarn.ini"));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

TEST(DemoProject, TestRunsWithoutErrors) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n1\r\n0\r\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_STEPS", "3"}},
                                           60, true);
  ASSERT_EQ(r.exitCode, 0);
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  ASSERT_EQ(dump["elements"].size(), 7u);
  EXPECT_EQ(dump["elements"][1]["name"], "Spinner");
  for (const auto& m : dump["messages"]) EXPECT_EQ(m.get<std::string>().find("ERROR"), std::string::npos) << m;
}

}  // namespace
}  // namespace quarn
