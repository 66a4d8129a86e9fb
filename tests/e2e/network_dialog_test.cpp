// The network connection dialog driven by an automation script on real quarn processes
// (127.0.0.1 only): one copy hosts through it, a second searches for that host and joins; the
// error paths of the search (nobody at the port after `Timeout` attempts, an address that
// cannot be searched) in the dialog and from network.ini. Every wait is bounded.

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

// Where the dialog's parts lie on the 640 x 480 display.
constexpr const char* kPortField = "300 168";
constexpr const char* kAddressField = "300 144";
constexpr const char* kSearch = "176 351";
constexpr const char* kHost = "272 351";
constexpr const char* kJoin = "368 351";
constexpr const char* kCancel = "464 351";

std::string click(const char* where) {
  return std::string("0 move ") + where + "\n0 press left\n0 release left\n";
}

// A copy of the studio that plays the demo project in a network session chosen by the dialog
// (no network.ini), driven by `script`.
struct DialogCopy {
  test::ScratchDir dir;
  explicit DialogCopy(const std::string& script) {
    test::copyStudio(dir.path());
    test::writeFile(dir / "runmode.ini", "./projects/demo.prj\r\n1\r\n0\r\n");
    test::writeFile(dir / "netmode.ini", "");
    test::writeFile(dir / "dialog.txt", script);
  }
  std::map<std::string, std::string> env(const std::string& steps) const {
    return {{"QUARN_LOG", (dir / "quarn.log").string()},
            {"QUARN_STEPS", steps},
            {"QUARN_SCRIPT", (dir / "dialog.txt").string()}};
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
  bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }
};

bool waitForLog(const DialogCopy& copy, const std::string& text, int millis) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
  while (std::chrono::steady_clock::now() < until) {
    if (copy.logHas(text)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

int occurrences(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

uint16_t testPort() { return static_cast<uint16_t>(20000 + (::getpid() + 7000) % 20000); }

TEST(NetworkDialogE2e, OneCopyHostsAndAnotherSearchesAndJoins) {
  const std::string port = std::to_string(testPort());
  DialogCopy host(click(kPortField) + "0 type " + port + "\n0 shot host-dialog.png\n" + click(kHost));
  // Join is refused until a search has found the session: the first click on it does nothing.
  // Enter searches while no session is listed.
  DialogCopy guest(click(kPortField) + "0 type " + port + "\n" + click(kJoin) + "0 tap RETURN\n" +
                   "0 shot guest-dialog.png\n" + click(kJoin));
  // The host plays long enough (15 s) for the guest to start and search even on a loaded machine.
  test::RunningProgram hosting(host.dir / "quarn", host.dir.path(), {}, host.env("450"));
  ASSERT_TRUE(hosting.started());
  ASSERT_TRUE(waitForLog(host, "Hosting a network session on port " + port, 20000)) << host.log();
  test::ProcessResult g = test::runProgram(guest.dir / "quarn", guest.dir.path(), {}, guest.env("30"), 60);
  test::ProcessResult h = hosting.wait(60000);
  EXPECT_FALSE(g.timedOut);
  EXPECT_FALSE(h.timedOut);
  EXPECT_EQ(g.exitCode, 0);
  EXPECT_EQ(h.exitCode, 0);
  EXPECT_TRUE(host.logHas("Network connection")) << host.log();
  EXPECT_TRUE(guest.logHas("Session found at 127.0.0.1:" + port)) << guest.log();
  EXPECT_TRUE(guest.logHas("Joined a network session on port " + port)) << guest.log();
  EXPECT_FALSE(guest.logHas("Could not connect, launch anyway?")) << guest.log();
  // Both played their run in the session.
  EXPECT_TRUE(fs::exists(guest.dir / "temp/wasok.dat"));
  EXPECT_TRUE(fs::exists(host.dir / "temp/wasok.dat"));
  // The dialog was drawn: its screenshots are real frames.
  EXPECT_GT(fs::file_size(host.dir / "host-dialog.png"), 1000u);
  EXPECT_GT(fs::file_size(guest.dir / "guest-dialog.png"), 1000u);
}

TEST(NetworkDialogE2e, SearchErrorsKeepTheDialogAndCancelGoesOnAlone) {
  const std::string port = std::to_string(testPort() + 1);
  // Nobody hosts at the port: the search finds nothing and Join stays refused. Then an address
  // that cannot be searched asks "Could not find host! Retry?": OK searches again, Cancel
  // gives up. Cancel ends the dialog; OK to "launch anyway?" (its first button) plays alone.
  std::string script = click(kPortField) + "0 type " + port + "\n" + click(kSearch) + click(kJoin) +
                       click(kAddressField) + "0 type .x\n" + click(kSearch) +
                       "0 tap RETURN\n0 tap DELETE\n" + click(kCancel);
  DialogCopy copy(script);
  test::ProcessResult r = test::runProgram(copy.dir / "quarn", copy.dir.path(), {}, copy.env("2"), 60);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = copy.log();
  EXPECT_NE(log.find("no session found at 127.0.0.1:" + port), std::string::npos) << log;
  EXPECT_EQ(log.find("Could not join session!"), std::string::npos) << log;  // Join was refused
  EXPECT_EQ(occurrences(log, "Could not find host! Retry?"), 2) << log;      // asked again after OK
  EXPECT_NE(log.find("not an address: 127.0.0.1.x"), std::string::npos) << log;
  EXPECT_NE(log.find("Could not connect, launch anyway?"), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, "Looking for a session"), 3) << log;  // two searches, one retry
  EXPECT_EQ(test::readFile(copy.dir / "temp/wasok.dat"), "wasok\r\n");
}

struct IniCase {
  const char* name;
  std::string ini;
  int retryQuestions;
  std::vector<const char*> said;
};

TEST(NetworkDialogE2e, NetworkIniSearchFailuresSayWhyAndGoOnAlone) {
  const std::string port = std::to_string(testPort() + 2);
  const std::vector<IniCase> cases = {
      {"nobody after two attempts",
       "[Settings]\r\nConnection=1\r\nIPAddress=127.0.0.1\r\nMode=1\r\nTimeout=2\r\nPortNumber=" + port +
           "\r\n",
       0,
       {"no session found at 127.0.0.1:", "Connection failed!"}},
      {"no search at all",
       "[Settings]\r\nMode=1\r\nTimeout=0\r\nPortNumber=" + port + "\r\n",
       0,
       {"no session found at 127.0.0.1:", "Connection failed!"}},
      {"an address that cannot be searched",
       "[Settings]\r\nConnection=1\r\nIPAddress=host.invalid!\r\nMode=1\r\nTimeout=2\r\nPortNumber=" + port +
           "\r\n",
       2,  // OK (the first button, taken under automation) retries, once per attempt
       {"not an address: host.invalid!", "Connection failed!"}},
  };
  for (const IniCase& c : cases) {
    SCOPED_TRACE(c.name);
    DialogCopy copy("");
    test::writeFile(copy.dir / "network.ini", c.ini);
    test::ProcessResult r = test::runProgram(copy.dir / "quarn", copy.dir.path(), {}, copy.env("2"), 60);
    EXPECT_EQ(r.exitCode, 0);
    const std::string log = copy.log();
    for (const char* text : c.said) EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
    EXPECT_EQ(occurrences(log, "Could not find host! Retry?"), c.retryQuestions) << log;
    EXPECT_EQ(log.find("Looking for a session"), std::string::npos) << log;  // network.ini: no dialog
    // OK to "launch anyway?" (its first button): the run goes on alone.
    EXPECT_TRUE(copy.logHas("Could not connect, launch anyway?")) << log;
    EXPECT_EQ(test::readFile(copy.dir / "temp/wasok.dat"), "wasok\r\n");
  }
}

}  // namespace
}  // namespace quarn
