// The real quarn binary, started headless in a copy of the studio folder.

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct Studio : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile;

  Studio() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
  }
  test::ProcessResult run(const std::vector<std::string>& args = {}) {
    // A test run now steps the world until something ends it: two passes, unpaced.
    return test::runProgram(dir / "quarn", dir.path(), args,
                            {{"QUARN_LOG", logFile.string()}, {"QUARN_STEPS", "2"}, {"QUARN_FAST", "1"}});
  }
  std::string log() const { return test::readFile(logFile); }
};

TEST_F(Studio, TestRunWritesTheProofFile) {
  test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
  fs::create_directories(dir / "temp");
  test::writeFile(dir / "temp/wasok.dat", "stale");
  test::ProcessResult r = run();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(test::readFile(dir / "temp/wasok.dat"), "wasok\r\n");
  // Every piece of a test run is built: none says it is missing.
  EXPECT_EQ(log().find("is not available yet"), std::string::npos) << log();
  // The data files were all found.
  EXPECT_EQ(log().find("skipped"), std::string::npos) << log();
}

TEST_F(Studio, CommandLineParametersAreRead) {
  test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
  test::ProcessResult r = run({"/5", "/-2", "/x"});
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(log().find("Command-line parameters: 5, -2, 0"), std::string::npos) << log();
  EXPECT_TRUE(fs::exists(dir / "temp/wasok.dat"));
}

TEST_F(Studio, WithoutRunModeFileItIsTheGame) {
  test::ProcessResult r = run();
  EXPECT_EQ(r.exitCode, 0);
  // The studio folder holds no level001.prj.
  EXPECT_NE(log().find("Sub-project 001 not found, error!"), std::string::npos) << log();
  EXPECT_FALSE(fs::exists(dir / "temp/wasok.dat"));
}

TEST_F(Studio, MissingAndShortDataFilesAreSkippedAndLogged) {
  test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
  fs::remove(dir / "data/atan.bin");
  test::writeFile(dir / "data/font.fnt", "too short");
  test::writeFile(dir / "data/sinus.bin", std::string(1000, '\0'));
  test::ProcessResult r = run();
  EXPECT_EQ(r.exitCode, 0);
  std::string text = log();
  EXPECT_NE(text.find("atan.bin is missing or shorter than 2880 bytes; skipped"), std::string::npos) << text;
  EXPECT_NE(text.find("sinus.bin is missing or shorter than 115200 bytes; skipped"), std::string::npos) << text;
  EXPECT_NE(text.find("font.fnt is too short"), std::string::npos) << text;
  EXPECT_EQ(test::readFile(dir / "temp/wasok.dat"), "wasok\r\n");
}

TEST_F(Studio, GarbageRunModeFileFallsBackToDefaults) {
  struct Case {
    const char* bytes;
    const char* expectedLog;
  } cases[] = {
      {"\x01\x02garbage\xff", "Sub-project 001 not found"},  // RunMode line missing: 0
      {"p\r\nnot a number\r\n", "Sub-project 001 not found"},
      {"p\r\n11\r\n", "RunMode 11 names no task"},
      // A project that cannot be read starts as a new one, whose camera the editor shows.
      {"p\r\n3\r\n", "Compiling brains, please wait..."},
  };
  for (const Case& c : cases) {
    fs::remove(logFile);
    test::writeFile(dir / "runmode.ini", c.bytes);
    test::ProcessResult r = run();
    EXPECT_EQ(r.exitCode, 0) << c.bytes;
    EXPECT_NE(log().find(c.expectedLog), std::string::npos) << log();
  }
}

}  // namespace
}  // namespace quarn
