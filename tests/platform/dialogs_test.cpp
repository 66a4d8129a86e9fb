/*
 * Tests Dialogs under automation, where no box appears. show answers with the request's default
 * button or the next queued answer. Each box shown is logged as "caption: message", both in
 * EngineLog's shownMessages and in the log file. A pending leave request makes show return -1
 * without using up the queue. With boxesWait set, a box blocks until a window close event arrives.
 * A notice is logged only when its text changes. The last test checks that the main window title
 * is padded to 32 characters.
 */
#include "platform/dialogs.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/leave_request.h"
#include "platform/main_window.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

struct AutomatedDialogs : ::testing::Test {
  test::ScratchDir dir;
  AutomationSettings automation;
  EngineLog log;
  // Each fixture logs into its own scratch folder with echo off, so the file and shownMessages can
  // be checked without console output.
  AutomatedDialogs() {
    automation.logFile = (dir / "log.txt").string();
    log = EngineLog(automation.logFile);
    log.setEcho(false);
  }
};

TEST_F(AutomatedDialogs, AnswerWithTheDefaultOrTheScriptedButtonAndAreLogged) {
  Dialogs dialogs(automation, log);
  DialogRequest request{"Caption", "Really?", {"YES", "NO"}, DialogIcon::Warning, 0};
  EXPECT_EQ(dialogs.show(request), 0);
  dialogs.queueAnswer(1);
  EXPECT_EQ(dialogs.show(request), 1);
  EXPECT_EQ(dialogs.show(request), 0);  // the queue is used up
  ASSERT_EQ(log.shownMessages().size(), 3u);
  EXPECT_EQ(log.shownMessages()[0], "Caption: Really?");
  EXPECT_NE(test::readFile(dir / "log.txt").find("Caption: Really?"), std::string::npos);
}

TEST_F(AutomatedDialogs, ValueBoxAndErrorBoxTexts) {
  Dialogs dialogs(automation, log);
  std::string extra(2000, 'e');
  // The 2000-character extra text is cut to 1023 characters and joined to the message after a
  // newline.
  valueBox(dialogs, 80000, "Warning! Internal string memory low.", &extra);
  EXPECT_EQ(log.shownMessages().back(),
            "Value: 80000\nWarning! Internal string memory low.\n" + std::string(1023, 'e'));
  std::string empty;
  valueBox(dialogs, 1.5, "x", &empty);
  EXPECT_EQ(log.shownMessages().back(), "Value: 1.5\nx");
  // errorBox formats printf style. The shown text is the window title and two separator
  // characters, then the message cut to 255 characters with CR LF after it.
  errorBox(dialogs, "code %d: %s", 7, std::string(400, 'z').c_str());
  const std::string& shown = log.shownMessages().back();
  EXPECT_EQ(shown.substr(0, sizeof "kelp-demo" - 1), "kelp-demo");
  std::string text = shown.substr(std::string(kWindowTitle).size() + 2);
  EXPECT_EQ(text.size(), 255u + 2u);  // cut to 255 characters, then CR LF
  EXPECT_EQ(text.substr(0, 9), "code 7: z");
  EXPECT_EQ(text.substr(255), "\r\n");
}

TEST_F(AutomatedDialogs, NoBoxIsShownOnceTheProgramIsLeaving) {
  Dialogs dialogs(automation, log);
  DialogRequest request{"", "Save?", {"YES", "NO"}, DialogIcon::None, 0};
  dialogs.queueAnswer(1);
  requestLeave("the window's close box");
  EXPECT_EQ(dialogs.show(request), -1);  // closed without a button, not the queued answer
  clearLeaveRequest();
  EXPECT_EQ(dialogs.show(request), 1);  // the answer is still there for the next box
}

TEST_F(AutomatedDialogs, AWaitingBoxGivesWayToARequestToLeave) {
  automation.boxesWait = true;
  Dialogs dialogs(automation, log);
  DialogRequest request{"", "Brain error", {"OK"}, DialogIcon::None, 0};
  dialogs.queueAnswer(0);
  EXPECT_EQ(dialogs.show(request), 0);  // a scripted answer still answers at once
  // The events subsystem must be up so that the pushed close event reaches the waiting box.
  ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  clearLeaveRequest();
  auto start = std::chrono::steady_clock::now();
  // After 200 ms a close event is pushed from another thread. show must block at least that long,
  // then return -1 and leave the request set. The 5-second bound catches a box that never wakes.
  std::thread closer([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // The close box, as the window system sends it while the box is up.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    SDL_PushEvent(&close);
  });
  int answer = dialogs.show(request);
  auto waited = std::chrono::steady_clock::now() - start;
  closer.join();
  EXPECT_EQ(answer, -1);
  EXPECT_TRUE(leaveRequested());
  EXPECT_GE(waited, std::chrono::milliseconds(200));  // it did wait for the close box
  EXPECT_LT(waited, std::chrono::seconds(5));
  clearLeaveRequest();
  SDL_Quit();
}

TEST_F(AutomatedDialogs, ANoticeAlreadyUpIsNotShownAgain) {
  Dialogs dialogs(automation, log);
  EXPECT_TRUE(dialogs.showNotice("Loading data, please wait..."));
  // The same text while it is already up returns false and is not logged again.
  EXPECT_FALSE(dialogs.showNotice("Loading data, please wait..."));
  EXPECT_TRUE(dialogs.showNotice("Compiling brains, please wait..."));
  EXPECT_TRUE(dialogs.showNotice(""));  // taken down
  EXPECT_TRUE(dialogs.showNotice("Loading data, please wait..."));
  EXPECT_EQ(log.shownMessages(),
            (std::vector<std::string>{"Loading data, please wait...", "Compiling brains, please wait...",
                                      "Loading data, please wait..."}));
}

TEST(MainWindowTitle, IsTheNameAndTwentyThreeSpaces) {
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  MainWindow window;
  std::string error;
  ASSERT_TRUE(window.open(640, 480, error)) << error;
  std::string title = SDL_GetWindowTitle(window.window());
  // 9 characters of name plus 23 spaces make the 32 characters.
  EXPECT_EQ(title.size(), 32u);
  EXPECT_EQ(title, "kelp-demo" + std::string(23, ' '));
  window.close();
  SDL_Quit();
}

}  // namespace
}  // namespace quarn
