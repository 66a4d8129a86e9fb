// Project files through the real binary, as a user meets them across several runs: working
// brain files left by an earlier run, element lines too long for their brain path, brains that
// end in blank lines, and editor tasks that end without saving.

#include <gtest/gtest.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// An element line with every numeric field 0 and kind 11 (a visual).
std::string elementLine(const std::string& name, const std::string& brain = "-",
                        const std::string& aspect = "./visuals/default_.v3d") {
  // The name, aspect, sound and brain fill fields 1 to 4, and the loop adds fields 5 to 35 as
  // zeros. That puts kind 11 in field 36, so a change to the loop bounds shifts every field after
  // it.
  std::string line = name + "|" + aspect + "|./sounds/null_.wav|" + brain;
  for (int f = 5; f <= 35; ++f) line += "|0";
  return line + "|11|0|0/1";
}

// Each test gets its own scratch copy of the studio, so files that one test's runs write or
// overwrite never reach another test.
struct ProjectFiles : ::testing::Test {
  test::ScratchDir dir;
  ProjectFiles() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
  }
  // The project runs in the given run mode. It plays two steps with QUARN_FAST set and must finish
  // within the 60 passed to runProgram.
  test::ProcessResult run(const std::string& project, int runMode) {
    test::writeFile(dir / "runmode.ini",
                    "./projects/" + project + "\r\n" + std::to_string(runMode) + "\r\n0\r\n");
    // The old dump is removed first, so a run that writes none cannot pass by leaving the previous
    // run's messages in place.
    fs::remove(dir / "dump.json");
    return test::runProgram(dir / "quarn", dir.path(), {},
                            {{"QUARN_LOG", (dir / "quarn.log").string()},
                             {"QUARN_DUMP", (dir / "dump.json").string()},
                             {"QUARN_FAST", "1"},
                             {"QUARN_STEPS", "2"}},
                            60, true);
  }
  // The file is parsed again on each call, so it always reflects the latest run. The messages are
  // then turned back into text so a test can search them for a substring.
  std::string messages() {
    return nlohmann::json::parse(test::readFile(dir / "dump.json"))["messages"].dump();
  }
  std::string project(const std::string& name) { return test::readFile(dir / "projects" / name); }
};

// What an earlier run of another project leaves behind: working brain files 1.bra, 2.bra, ...
void leaveForeignBrains(const fs::path& brains) {
  // Each file holds the word "foreign", which the saved project is later checked not to contain.
  fs::create_directories(brains);
  for (int i = 1; i <= 4; ++i)
    test::writeFile(brains / (std::to_string(i) + ".bra"), "; foreign brain\r\nvelocity_update(element)\r\n");
}

// Each project has a camera element 0 and an element 1, Lost, with no brain of its own. Every case
// leaves some brain sections missing or unreadable, so a stale working file could fill the gap.
TEST_F(ProjectFiles, AnElementWithoutABrainNeverGetsAStaleWorkingFile) {
  struct Case {
    const char* what;
    std::string text;
    const char* firstMissing;  // the working brain file the compiler reports first
  } cases[] = {
      {"no brain section", ";\r\n2\r\n" + elementLine("Cam") + "\r\n" + elementLine("Lost") + "\r\n|0|\r\n",
       "1.bra"},
      {"brain section ends early",
       ";\r\n2\r\n" + elementLine("Cam") + "\r\n" + elementLine("Lost") + "\r\n|0|\r\n@0\r\n; mine\r\n",
       "2.bra"},
      {"brain source that does not exist",
       ";\r\n2\r\n" + elementLine("Cam") + "\r\n" + elementLine("Lost", "./brains/nowhere.brn") +
           "\r\n|0|\r\n@0\r\n; mine\r\n@1\r\n",
       "2.bra"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The stale files are written again before each case, because the previous case's runs may
    // have replaced or removed them.
    leaveForeignBrains(dir / "brains");
    test::writeFile(dir / "projects/p.prj", c.text);
    ASSERT_EQ(run("p.prj", 1).exitCode, 0);
    EXPECT_NE(messages().find("Brain not found (" + std::string(c.firstMissing) + ")"), std::string::npos)
        << messages();

    ASSERT_EQ(run("p.prj", 2).exitCode, 0);  // a task that saves
    std::string saved = project("p.prj");
    // The saved project must not take the stale text into Lost's brain, yet it must still keep a
    // @1 section for Lost.
    EXPECT_EQ(saved.find("foreign"), std::string::npos) << saved;
    EXPECT_NE(saved.find("\r\n@1\r\n"), std::string::npos) << saved;
  }
}

TEST_F(ProjectFiles, LongElementLinesKeepTheirBrainAndTheirPlaceOverSaves) {
  struct Case {
    const char* what;
    std::string line;
  } cases[] = {
      {"name of 2013 characters", elementLine(std::string(2013, 'n'))},
      {"name of 5000 characters", elementLine(std::string(5000, 'n'))},
      {"aspect path of 3000 characters",
       elementLine("Big", "-", "./visuals/" + std::string(3000, 'a') + ".v3d")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    test::writeFile(dir / "projects/long.prj",
                    ";\r\n2\r\n" + elementLine("Cam") + "\r\n" + c.line +
                        "\r\n|0|\r\n@0\r\n; camera\r\n@1\r\n; my brain\r\nvar x\r\n");
    // The project is saved twice, so the second save works on what the first one wrote.
    for (int save = 0; save < 2; ++save) ASSERT_EQ(run("long.prj", 2).exitCode, 0);
    std::string saved = project("long.prj");
    EXPECT_EQ(saved.find("./cameras/default_.03d"), std::string::npos) << "replaced by the default project";
    // The camera line still comes directly after the element count of 2, so the long line neither
    // took the camera's place nor added or dropped an element.
    EXPECT_NE(saved.find("\r\n2\r\nCam|"), std::string::npos) << saved.substr(0, 200);
    EXPECT_NE(saved.find("@1\r\n; my brain\r\nvar x\r\n"), std::string::npos)
        << saved.substr(saved.find('@'));

    // A play run afterwards must load both elements and report no missing brain.
    ASSERT_EQ(run("long.prj", 1).exitCode, 0);
    nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
    EXPECT_EQ(dump["elements"].size(), 2u);
    EXPECT_EQ(messages().find("not found"), std::string::npos) << messages();
  }
}

TEST_F(ProjectFiles, EveryBrainKeepsItsBlankLinesOverSaves) {
  const std::string text = ";\r\n3\r\n" + elementLine("A") + "\r\n" + elementLine("B") + "\r\n" +
                           elementLine("C") +
                           "\r\n|1|\r\n@0\r\n; a\r\n\r\n\r\n@1\r\n\r\n; b\r\n\r\n@2\r\n; c\r\n\r\n";
  test::writeFile(dir / "projects/blank.prj", text);
  // The saved text must match the original byte for byte after each save. This includes the blank
  // lines that lead, follow or repeat in each brain.
  for (int save = 0; save < 2; ++save) {
    ASSERT_EQ(run("blank.prj", 2).exitCode, 0);
    EXPECT_EQ(project("blank.prj"), text);
  }
}

// Run mode 15 ends without anything picked, so the demo project must be left unchanged. Neither a
// demo.col beside it nor data/quarn.ini may be created.
TEST_F(ProjectFiles, BackgroundImageWithNothingPickedSavesNothing) {
  const std::string text = test::readFile(dir / "projects/demo/demo.prj");
  ASSERT_EQ(run("demo/demo.prj", 15).exitCode, 0);
  EXPECT_EQ(test::readFile(dir / "projects/demo/demo.prj"), text);
  EXPECT_FALSE(fs::exists(dir / "projects/demo/demo.col"));
  EXPECT_FALSE(fs::exists(dir / "data/quarn.ini"));
}

}  // namespace
}  // namespace quarn
