// The network connection dialog driven by an automation script on real quarn processes
// (127.0.0.1 only): a copy searches a port where nobody hosts yet, goes on searching, and finds
// the session (by its name) that a second copy hosts there through its own dialog, then joins
// it; the error paths of the search (nobody at the port, an address that cannot be searched)
// in the dialog and from network.ini. Every wait is bounded and waits for a log line.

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
constexpr const char* kSessionField = "300 192";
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

std::string hostName() {
  char name[256] = {};
  gethostname(name, sizeof name - 1);
  return name[0] != 0 ? name : "Session";
}

TEST(NetworkDialogE2e, TheSearchGoesOnUntilAHostComesAndShowsItsName) {
  const std::string port = std::to_string(testPort());
  // The guest chooses the port before anybody hosts there; its search repeats until the host
  // has come. Join is refused while nothing is listed.
  DialogCopy guest(click(kPortField) + "0 type " + port + "\n" + click(kSearch) + click(kJoin) +
                   "0 wait Session found: \"\n0 shot guest-dialog.png\n" + click(kJoin));
  // The host names its session: the field holds the computer's name, the script adds to it.
  DialogCopy host(click(kPortField) + "0 type " + port + "\n" + click(kSessionField) + "0 type  race\n" +
                  "0 shot host-dialog.png\n" + click(kHost));
  auto guestEnv = guest.env("30");
  guestEnv["USER"] = "guestuser";
  test::RunningProgram joining(guest.dir / "quarn", guest.dir.path(), {}, guestEnv);
  ASSERT_TRUE(joining.started());
  ASSERT_TRUE(waitForLog(guest, "No session found at 127.0.0.1:" + port, 20000)) << guest.log();
  // The host plays long enough (15 s) for the guest to find it and play too.
  test::RunningProgram hosting(host.dir / "quarn", host.dir.path(), {}, host.env("450"));
  ASSERT_TRUE(hosting.started());
  test::ProcessResult g = joining.wait(60000);
  test::ProcessResult h = hosting.wait(60000);
  EXPECT_FALSE(g.timedOut);
  EXPECT_FALSE(h.timedOut);
  EXPECT_EQ(g.exitCode, 0);
  EXPECT_EQ(h.exitCode, 0);
  const std::string name = hostName() + " race";
  EXPECT_TRUE(
      host.logHas("Hosting a network session on port " + port + " named \"" + name + "\" as \"unknown\""))
      << host.log();
  // Searched more than once: the first search found nobody.
  EXPECT_GE(occurrences(guest.log(), "Network search at 127.0.0.1:" + port), 2) << guest.log();
  EXPECT_TRUE(guest.logHas("Session found: \"" + name + "\" at 127.0.0.1:" + port)) << guest.log();
  EXPECT_TRUE(guest.logHas("Joined a network session on port " + port + " as \"guestuser\"")) << guest.log();
  EXPECT_FALSE(guest.logHas("Could not join session!")) << guest.log();  // the early Join was refused
  EXPECT_FALSE(guest.logHas("Could not connect, launch anyway?")) << guest.log();
  // Each heard the other by the name it plays under.
  EXPECT_TRUE(host.logHas("Network: \"guestuser\" has joined")) << host.log();
  EXPECT_TRUE(guest.logHas("Network: \"unknown\" has joined")) << guest.log();
  // Both played their run in the session.
  EXPECT_TRUE(fs::exists(guest.dir / "temp/wasok.dat"));
  EXPECT_TRUE(fs::exists(host.dir / "temp/wasok.dat"));
  // The dialog was drawn: its screenshots are real frames.
  EXPECT_GT(fs::file_size(host.dir / "host-dialog.png"), 1000u);
  EXPECT_GT(fs::file_size(guest.dir / "guest-dialog.png"), 1000u);
}

TEST(NetworkDialogE2e, SearchErrorsKeepTheDialogAndCancelGoesOnAlone) {
  const std::string port = std::to_string(testPort() + 1);
  // Nobody hosts at the port: the search finds nothing and Join stays refused. Then another
  // address stops that search, and one that cannot be searched asks "Could not find host!
  // Retry?": OK searches again, Cancel stops the searching. Cancel ends the dialog; OK to
  // "launch anyway?" (its first button) plays alone.
  std::string script = click(kPortField) + "0 type " + port + "\n" + click(kSearch) + click(kJoin) +
                       click(kAddressField) + "0 type .x\n" + click(kSearch) + "0 answer 1\n0 answer 2\n" +
                       click(kCancel);
  DialogCopy copy(script);
  test::ProcessResult r = test::runProgram(copy.dir / "quarn", copy.dir.path(), {}, copy.env("2"), 60);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = copy.log();
  EXPECT_NE(log.find("No session found at 127.0.0.1:" + port), std::string::npos) << log;
  EXPECT_EQ(log.find("Could not join session!"), std::string::npos) << log;  // Join was refused
  EXPECT_EQ(occurrences(log, "Could not find host! Retry?"), 2) << log;      // asked again after OK
  EXPECT_NE(log.find("not an address: 127.0.0.1.x"), std::string::npos) << log;
  EXPECT_NE(log.find("Network search at 127.0.0.1.x:" + port + " stopped"), std::string::npos) << log;
  EXPECT_EQ(occurrences(log, "Network search at 127.0.0.1.x:" + port), 3) << log;  // two tries, the stop
  EXPECT_NE(log.find("Could not connect, launch anyway?"), std::string::npos) << log;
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
    EXPECT_EQ(log.find("Network search at"), std::string::npos) << log;  // network.ini: no dialog
    // OK to "launch anyway?" (its first button): the run goes on alone.
    EXPECT_TRUE(copy.logHas("Could not connect, launch anyway?")) << log;
    EXPECT_EQ(test::readFile(copy.dir / "temp/wasok.dat"), "wasok\r\n");
  }
}

}  // namespace
}  // namespace quarn
