// The real binary driven the way tests drive it: QUARN_SCRIPT, QUARN_STEPS, QUARN_FAST,
// QUARN_DUMP and QUARN_LOG on a headless test run.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// The few dump fields these tests read, taken from the JSON text without a JSON library (the
// dump is one line: "key":value pairs).
int64_t dumpNumber(const std::string& dump, const std::string& key) {
  size_t at = dump.find("\"" + key + "\":");
  if (at == std::string::npos) return INT64_MIN;
  return std::stoll(dump.substr(at + key.size() + 3));
}

uint32_t bigEndian32(const std::string& bytes, size_t at) {
  uint32_t v = 0;
  for (size_t i = 0; i < 4; ++i) v = v << 8 | static_cast<uint8_t>(bytes[at + i]);
  return v;
}

struct TestRun : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, dumpFile, scriptFile;

  TestRun() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    dumpFile = dir / "dump.json";
    scriptFile = dir / "script.txt";
    test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
  }
  test::ProcessResult run(std::map<std::string, std::string> env) {
    env["QUARN_LOG"] = logFile.string();
    env["QUARN_DUMP"] = dumpFile.string();
    return test::runProgram(dir / "quarn", dir.path(), {}, env, 60, true);
  }
  std::string log() const { return test::readFile(logFile); }
  std::string dump() const { return test::readFile(dumpFile); }
};

TEST_F(TestRun, ScriptedEscEndsTheRunInThePassThatReadsIt) {
  // Three keys in the queue at once: one is read per pass, so Esc takes effect in pass 3.
  test::writeFile(scriptFile, "# keys first, then Esc\n1 tap A\n1 tap B\n1 tap ESC\n");
  test::ProcessResult r = run({{"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_EQ(dumpNumber(dump(), "steps"), 3) << dump();
  EXPECT_EQ(dumpNumber(dump(), "exit_request"), -1);
  EXPECT_EQ(log().find("When compiled"), std::string::npos);  // Esc shows no exit message
  EXPECT_EQ(test::readFile(dir / "temp/wasok.dat"), "wasok\r\n");
}

TEST_F(TestRun, StepLimitEndsTheRunAsEscWould) {
  for (auto [steps, fast] : {std::pair{"7", "1"}, std::pair{"12", "0"}}) {
    fs::remove(dumpFile);
    test::ProcessResult r = run({{"QUARN_STEPS", steps}, {"QUARN_FAST", fast}});
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(dumpNumber(dump(), "steps"), std::stoll(steps)) << dump();
    EXPECT_EQ(dumpNumber(dump(), "exit_request"), -1);
  }
  // The dump has all of its fields, the globals in full.
  std::string d = dump();
  for (const char* key :
       {"\"exit_request\":", "\"steps\":", "\"globals\":[", "\"elements\":[", "\"messages\":["})
    EXPECT_NE(d.find(key), std::string::npos) << key;
  EXPECT_NE(d.find("\"Loading data, please wait...\""), std::string::npos);
}

TEST_F(TestRun, AShotWritesThePresentedFrameAsPng) {
  test::writeFile(scriptFile, "2 shot shots/first.png\n3 tap ESC\n");
  fs::create_directories(dir / "shots");
  test::ProcessResult r = run({{"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  std::string png = test::readFile(dir / "shots/first.png");
  ASSERT_GT(png.size(), 33u) << log();
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian32(png, 16), 640u);  // the window, in which the frame fills 640 x 480
  EXPECT_EQ(bigEndian32(png, 20), 480u);
  EXPECT_EQ(dumpNumber(dump(), "steps"), 3);
}

TEST_F(TestRun, AScriptLineThatCannotBeReadStopsTheProgram) {
  test::writeFile(scriptFile, "1 tap A\n\n2 press sideways\n");
  test::ProcessResult r = run({{"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 2);
  EXPECT_NE(log().find(scriptFile.string() + ":3: unknown mouse button 'sideways'"), std::string::npos)
      << log();
  EXPECT_FALSE(fs::exists(dir / "temp/wasok.dat"));  // nothing ran
  fs::remove(logFile);
  test::ProcessResult missing = run({{"QUARN_SCRIPT", (dir / "none.txt").string()}});
  EXPECT_EQ(missing.exitCode, 2);
  EXPECT_NE(log().find("none.txt: the script file cannot be read"), std::string::npos) << log();
}

TEST_F(TestRun, ADumpThatCannotBeWrittenIsReportedAndTheRunEndsNormally) {
  dumpFile = dir / "no/such/folder/dump.json";
  test::ProcessResult r = run({{"QUARN_STEPS", "2"}, {"QUARN_FAST", "1"}});
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_NE(log().find("The run dump could not be written to " + dumpFile.string()), std::string::npos)
      << log();
  EXPECT_EQ(test::readFile(dir / "temp/wasok.dat"), "wasok\r\n");
}

}  // namespace
}  // namespace quarn
