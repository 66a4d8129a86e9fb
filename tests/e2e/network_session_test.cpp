// Two real quarn processes on loopback (127.0.0.1 only) in one network session, and a copy
// that finds nobody and goes on alone. Every wait is bounded.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct Copy {
  test::ScratchDir dir;
  Copy(const std::string& networkIni) {
    test::copyStudio(dir.path());
    test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
    test::writeFile(dir / "netmode.ini", "");
    test::writeFile(dir / "network.ini", networkIni);
  }
  std::map<std::string, std::string> env(const std::string& steps) const {
    return {{"QUARN_LOG", (dir / "quarn.log").string()}, {"QUARN_STEPS", steps}};
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

uint16_t testPort() { return static_cast<uint16_t>(20000 + ::getpid() % 20000); }

TEST(NetworkE2e, TwoCopiesShareOneSession) {
  std::string port = std::to_string(testPort());
  Copy host("[Settings]\r\nMode=0\r\nPortNumber=" + port + "\r\nPlayerName=host\r\n");
  Copy guest("[Settings]\r\nConnection=1\r\nIPAddress=127.0.0.1\r\nMode=1\r\nTimeout=5\r\nPortNumber=" +
             port + "\r\nPlayerName=guest\r\n");
  // The host plays long enough (150 paced steps, 5 s) for the guest to join and play too.
  test::RunningProgram hosting(host.dir / "quarn", host.dir.path(), {}, host.env("150"));
  ASSERT_TRUE(hosting.started());
  test::ProcessResult g = test::runProgram(guest.dir / "quarn", guest.dir.path(), {}, guest.env("30"), 60);
  test::ProcessResult h = hosting.wait(60000);
  EXPECT_FALSE(g.timedOut);
  EXPECT_FALSE(h.timedOut);
  EXPECT_EQ(g.exitCode, 0);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_NE(host.log().find("Hosting a network session on port " + port), std::string::npos) << host.log();
  EXPECT_NE(guest.log().find("Joined a network session on port " + port), std::string::npos) << guest.log();
  EXPECT_TRUE(fs::exists(guest.dir / "temp/wasok.dat"));
}

TEST(NetworkE2e, NobodyToJoinAsksAndGoesOnAlone) {
  std::string port = std::to_string(testPort() + 1);
  Copy lonely("[Settings]\r\nMode=1\r\nTimeout=1\r\nPortNumber=" + port + "\r\n");
  test::ProcessResult r = test::runProgram(lonely.dir / "quarn", lonely.dir.path(), {}, lonely.env("2"), 60);
  EXPECT_EQ(r.exitCode, 0);
  std::string log = lonely.log();
  EXPECT_NE(log.find("Connection failed!"), std::string::npos) << log;
  EXPECT_NE(log.find("Could not connect, launch anyway?"), std::string::npos) << log;
  // OK, the default answer: the run goes on without a session.
  EXPECT_EQ(test::readFile(lonely.dir / "temp/wasok.dat"), "wasok\r\n");
}

}  // namespace
}  // namespace quarn
