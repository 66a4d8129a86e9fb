// Leaving the real binary the way a desktop user does: Ctrl+C, kill, a closed terminal, the
// window's close box, and all of these while a message box waits. Real pacing (no
// QUARN_FAST), so the program is caught in the middle of a run as a user would catch it.
//
// How soon a request is noticed is counted in passes, where the close box's script puts it
// (the signals take the same way out); the wall clock only waits, generously, for what a
// program ignoring the signal would never do: end by itself. A loaded machine may take
// seconds to shut a program down.

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// A camera and an element whose brain does not compile, so that the test run shows a box.
const char* kBrokenBrainProject =
    ";A brain error\r\n"
    "2\r\n"
    "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0.000|0."
    "000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|"
    "14815378\r\n"
    "Broken|./visuals/default_.v3d|./sounds/"
    "null_.wav|-|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|0|1|1."
    "000|1|0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n"
    "|0|\r\n"
    "@1\r\n"
    "goto nowhere\r\n";

struct Leaving : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, dumpFile;

  Leaving() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    dumpFile = dir / "dump.json";
    useProject("./projects/demo/demo.prj");
  }
  void useProject(const std::string& path) { test::writeFile(dir / "runmode.ini", path + "\r\n1\r\n0\r\n"); }
  std::map<std::string, std::string> env(std::map<std::string, std::string> extra = {}) {
    extra["QUARN_LOG"] = logFile.string();
    extra["QUARN_DUMP"] = dumpFile.string();
    return extra;
  }
  std::string log() const { return fs::exists(logFile) ? test::readFile(logFile) : ""; }
  // Waits up to a minute for the log to hold `text`.
  bool logShows(const std::string& text) const {
    for (auto end = Clock::now() + std::chrono::minutes(1); Clock::now() < end;) {
      if (log().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
  }
  // What a normal end of a test run leaves: the proof file and the run's dump.
  void expectNormalEnd() {
    EXPECT_EQ(fs::exists(dir / "temp/wasok.dat") ? test::readFile(dir / "temp/wasok.dat") : "", "wasok\r\n");
    ASSERT_TRUE(fs::exists(dumpFile));
    nlohmann::json dump = nlohmann::json::parse(test::readFile(dumpFile));
    EXPECT_EQ(dump["exit_request"], -1);  // ended as Esc ends a run: no exit message
  }
};

// The run has started its frame loop once the brains are compiled and a little time has passed.
constexpr const char* kRunStarted = "Compiling brains, please wait...";
constexpr auto kWhileRunning = std::chrono::milliseconds(300);
// A program that ignored the request would still be running (its run and its box never end).
constexpr int kEndsWithinMs = 60000;

TEST_F(Leaving, EachLeaveSignalEndsARunningDemoNormally) {
  struct Case {
    int sig;
    const char* name;
  };
  for (Case c : {Case{SIGTERM, "SIGTERM"}, Case{SIGINT, "SIGINT"}, Case{SIGHUP, "SIGHUP"}}) {
    SCOPED_TRACE(c.name);
    fs::remove(logFile);
    fs::remove(dumpFile);
    fs::remove(dir / "temp/wasok.dat");
    test::writeFile(dir / "temp.tmp", "a scratch copy left by an earlier run");
    test::RunningProgram program(dir / "quarn", dir.path(), {}, env(), true);
    ASSERT_TRUE(program.started());
    ASSERT_TRUE(logShows(kRunStarted)) << log();
    std::this_thread::sleep_for(kWhileRunning);
    program.signal(c.sig);
    test::ProcessResult r = program.wait(kEndsWithinMs);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    expectNormalEnd();
    EXPECT_NE(log().find(std::string("Asked to leave by ") + c.name), std::string::npos) << log();
    // The shutdown ran: it takes the program's scratch copy away.
    EXPECT_FALSE(fs::exists(dir / "temp.tmp"));
  }
}

TEST_F(Leaving, TheCloseBoxEndsTheRunInThePassItArrives) {
  fs::path script = dir / "script.txt";
  test::writeFile(script, "12 close\n");
  test::ProcessResult r =
      test::runProgram(dir / "quarn", dir.path(), {}, env({{"QUARN_SCRIPT", script.string()}}), 60, true);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  expectNormalEnd();
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dumpFile));
  EXPECT_EQ(dump["steps"], 12);
  EXPECT_NE(log().find("Asked to leave by the window's close box"), std::string::npos) << log();
  // The project load and the run share one loading notice.
  int loading = 0;
  for (const auto& m : dump["messages"]) loading += m == "Loading data, please wait...";
  EXPECT_EQ(loading, 1) << dump["messages"].dump();
}

TEST_F(Leaving, ASignalEndsAProgramWhoseMessageBoxWaits) {
  fs::create_directories(dir / "projects");
  test::writeFile(dir / "projects/broken.prj", kBrokenBrainProject);
  useProject("./projects/broken.prj");
  test::RunningProgram program(dir / "quarn", dir.path(), {}, env({{"QUARN_BOX_WAIT", "1"}}), true);
  ASSERT_TRUE(logShows("dialog waits for an answer that automation does not give")) << log();
  // The box holds the program: nothing moves on while it waits.
  std::this_thread::sleep_for(kWhileRunning);
  EXPECT_EQ(log().find("dialog closed"), std::string::npos);
  program.signal(SIGTERM);
  test::ProcessResult r = program.wait(kEndsWithinMs);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  expectNormalEnd();
  EXPECT_NE(log().find("dialog closed without an answer: the program is leaving"), std::string::npos)
      << log();
}

TEST_F(Leaving, ASecondCopyWaitingForTheFirstToEndLeavesAtOnce) {
  // The first copy holds the folder, its box waiting; the second waits its turn to start.
  fs::create_directories(dir / "projects");
  test::writeFile(dir / "projects/broken.prj", kBrokenBrainProject);
  useProject("./projects/broken.prj");
  test::RunningProgram first(dir / "quarn", dir.path(), {}, env({{"QUARN_BOX_WAIT", "1"}}), true);
  ASSERT_TRUE(logShows("dialog waits for an answer that automation does not give")) << log();
  fs::path secondLog = dir / "second.log";
  // Its looking starts after it was started and lasts five seconds: ending sooner than five
  // seconds after its start, however slowly a busy machine started it, it did not look on.
  Clock::time_point spawned = Clock::now();
  test::RunningProgram second(dir / "quarn", dir.path(), {}, {{"QUARN_LOG", secondLog.string()}}, true);
  ASSERT_TRUE(second.catches(SIGTERM, 30000));
  auto caught = Clock::now() - spawned;
  std::this_thread::sleep_for(kWhileRunning);
  second.signal(SIGTERM);
  test::ProcessResult r = second.wait(kEndsWithinMs);
  auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - spawned).count();
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  EXPECT_LT(took, 5000) << "its handler was in place "
                        << std::chrono::duration_cast<std::chrono::milliseconds>(caught).count()
                        << " ms after it was started";
  EXPECT_NE(test::readFile(secondLog).find("Asked to leave by SIGTERM"), std::string::npos)
      << test::readFile(secondLog);
  first.signal(SIGTERM);
  EXPECT_EQ(first.wait(kEndsWithinMs).exitCode, 0);
}

TEST(GameFolder, AFolderWithoutItsFirstSubProjectSaysSoAndEndsWithTheEndScreen) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  fs::path logFile = dir / "quarn.log";
  test::ProcessResult r =
      test::runProgram(dir / "quarn", dir.path(), {}, {{"QUARN_LOG", logFile.string()}}, 60, true);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  std::string log = test::readFile(logFile);
  EXPECT_NE(log.find("Sub-project 001 not found, error!"), std::string::npos) << log;
  EXPECT_NE(log.find("end_.bmp"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir / "temp/wasok.dat"));
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// The program started as a box process (a message box on a desktop) must end by itself when
// it cannot read its request or cannot show the box, so that the program falls back to
// showing the box itself instead of waiting for a box that never appears.
TEST(MessageBoxProcess, EndsWithAFailureWhenItCannotShowTheBox) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  const char* requests[] = {
      "not a request",
      // A whole request: no caption, the text "a", one button "X", no icon, default 0, no bars.
      "quarn-box 1\n0:1:a1:11:X1:01:01:0",
  };
  for (const char* request : requests) {
    SCOPED_TRACE(request);
    test::writeFile(dir / "request", request);
    test::ProcessResult r =
        test::runProgram("/bin/sh", dir.path(), {"-c", "exec ./quarn --message-box < request"},
                         {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}}, 20, true);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 1);
  }
}

}  // namespace
}  // namespace quarn
