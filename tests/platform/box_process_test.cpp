// Message boxes in a process of their own: the request's bytes, the answer, and a box that
// gives way when the program is asked to leave. The box process is played by small shell
// commands, since a real box needs a display and a person.

#include "platform/box_process.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>

#include "platform/leave_request.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

using Clock = std::chrono::steady_clock;

DialogRequest sample() {
  DialogRequest r;
  r.caption = "Runtime Error";
  r.text = "line 1|line 2\nwith 12:34 and \0 a NUL";
  r.text += std::string(1, '\0') + "after";
  r.buttons = {"YES", "NO", ""};
  r.icon = DialogIcon::Warning;
  r.defaultButton = 1;
  r.barBreaksLines = true;
  return r;
}

TEST(BoxRequest, SurvivesTheTripWhole) {
  DialogRequest in = sample();
  DialogRequest out;
  ASSERT_TRUE(decodeBoxRequest(encodeBoxRequest(in), out));
  EXPECT_EQ(out.caption, in.caption);
  EXPECT_EQ(out.text, in.text);
  EXPECT_EQ(out.buttons, in.buttons);
  EXPECT_EQ(out.icon, in.icon);
  EXPECT_EQ(out.defaultButton, in.defaultButton);
  EXPECT_EQ(out.barBreaksLines, in.barBreaksLines);
}

TEST(BoxRequest, BytesThatAreNotAWholeRequestAreRefused) {
  std::string whole = encodeBoxRequest(sample());
  DialogRequest out;
  for (size_t cut = 0; cut < whole.size(); ++cut)
    EXPECT_FALSE(decodeBoxRequest(whole.substr(0, cut), out)) << "cut at " << cut;
  const std::string hostile[] = {
      whole + "x",                            // bytes after the request
      "quarn-box 2\n" + whole.substr(12),     // another version
      "quarn-box 1\n99999999999999999999:x",  // a length past the end
      "quarn-box 1\n0:0:2:17:",               // too many buttons
      "quarn-box 1\n0:1:a1:11:X1:41:01:0",    // an icon that does not exist
      "quarn-box 1\n0:1:a1:11:X1:11:51:0",    // default button past the end
      "quarn-box 1\n-1:",                     // a negative length
  };
  for (const std::string& bytes : hostile) EXPECT_FALSE(decodeBoxRequest(bytes, out)) << bytes;
}

class BoxProcess : public ::testing::Test {
 protected:
  void SetUp() override { clearLeaveRequest(); }
  void TearDown() override { clearLeaveRequest(); }
  static std::vector<std::string> shell(const std::string& script) { return {"/bin/sh", "-c", script}; }
  DialogRequest request = sample();
  test::ScratchDir dir;
};

TEST_F(BoxProcess, TheAnswerIsTheButtonTheProcessReports) {
  // The process reads the whole request (it does not answer before) and picks button 2.
  BoxResult r = showBoxInProcess(shell("cat > '" + (dir / "got").string() + "'; printf 2"), request);
  ASSERT_EQ(r.outcome, BoxOutcome::Answered) << r.error;
  EXPECT_EQ(r.answer, 2);
  EXPECT_EQ(test::readFile(dir / "got"), encodeBoxRequest(request));
  r = showBoxInProcess(shell("printf -- -1"), request);  // closed without a button
  ASSERT_EQ(r.outcome, BoxOutcome::Answered) << r.error;
  EXPECT_EQ(r.answer, -1);
}

TEST_F(BoxProcess, AProcessThatFailsOrAnswersNonsenseIsAFailure) {
  for (const char* script : {"exit 1", "printf 3", "printf two", "printf ''", "kill -9 $$"}) {
    BoxResult r = showBoxInProcess(shell(script), request);
    EXPECT_EQ(r.outcome, BoxOutcome::Failed) << script;
    EXPECT_FALSE(r.error.empty());
  }
  BoxResult r = showBoxInProcess({(dir / "no-such-program").string()}, request);
  EXPECT_EQ(r.outcome, BoxOutcome::Failed);
  EXPECT_NE(r.error.find("did not start"), std::string::npos) << r.error;
}

// Whether a process has ended: gone, or a zombie waiting for whoever adopted it to reap it.
bool ended(pid_t pid) {
  std::string stat = std::filesystem::exists("/proc/" + std::to_string(pid) + "/stat")
                         ? test::readFile("/proc/" + std::to_string(pid) + "/stat")
                         : "";
  size_t paren = stat.rfind(')');
  return paren == std::string::npos || stat.substr(paren + 2, 1) == "Z";
}

TEST_F(BoxProcess, AWaitingBoxAndWhatItStartedGoWhenTheProgramIsAskedToLeave) {
  // The box starts a process of its own, as SDL may; both must go.
  std::string pids = (dir / "pids").string();
  std::thread asker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    requestLeave("SIGTERM");
  });
  Clock::time_point start = Clock::now();
  BoxResult r = showBoxInProcess(shell("sleep 30 & echo $$ $! > '" + pids + "'; wait"), request);
  auto waited = Clock::now() - start;
  asker.join();
  EXPECT_EQ(r.outcome, BoxOutcome::GaveWay);
  EXPECT_GE(waited, std::chrono::milliseconds(200));
  EXPECT_LT(waited, std::chrono::seconds(5));
  std::istringstream in(test::readFile(pids));
  pid_t box = 0, started = 0;
  ASSERT_TRUE(in >> box >> started);
  EXPECT_TRUE(ended(box));
  for (auto end = Clock::now() + std::chrono::seconds(2); !ended(started) && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(ended(started));
}

TEST_F(BoxProcess, DialogsShowTheirBoxesThroughIt) {
  AutomationSettings desktop;  // no automation: a person answers
  EngineLog log;
  log.setEcho(false);
  Dialogs dialogs(desktop, log);
  dialogs.setBoxCommand(shell("cat > /dev/null; printf 1"));
  EXPECT_EQ(dialogs.show(request), 1);
  EXPECT_EQ(log.shownMessages().size(), 1u);
  dialogs.setBoxCommand(shell("sleep 30"));
  std::thread asker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    requestLeave("SIGINT");
  });
  EXPECT_EQ(dialogs.show(request), -1);
  asker.join();
}

}  // namespace
}  // namespace quarn
