/*
 * Tests the process-wide request to leave, which signals, the window's close box, a quit event and
 * direct calls all set, keeping the first reason given. The fixture clears the request before and
 * after every test and puts back the default action for the three signals, so handlers installed
 * by one test never catch a signal in a later one. The death tests check that a second signal
 * while leaving ends the process by that signal. The event tests start only SDL's event queue, so
 * they can push events onto it and peek at what is left.
 */
#include "platform/leave_request.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/window_input.h"

namespace quarn {
namespace {

class LeaveRequest : public ::testing::Test {
 protected:
  void SetUp() override { clearLeaveRequest(); }
  void TearDown() override {
    clearLeaveRequest();
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) std::signal(sig, SIG_DFL);
  }
};

TEST_F(LeaveRequest, EachLeaveSignalAsksToLeaveAndTheProcessGoesOn) {
  installLeaveHandlers();
  for (auto [sig, name] :
       {std::pair{SIGINT, "SIGINT"}, std::pair{SIGTERM, "SIGTERM"}, std::pair{SIGHUP, "SIGHUP"}}) {
    // Needed on every round: the first reason is kept, so without this the previous signal's name
    // would still be reported.
    clearLeaveRequest();
    EXPECT_FALSE(leaveRequested());
    // std::raise does not return until the handler has finished, so the request can be checked on
    // the very next line.
    std::raise(sig);
    EXPECT_TRUE(leaveRequested()) << name;
    EXPECT_STREQ(leaveReason(), name);
  }
}

TEST_F(LeaveRequest, SdlIsToldToKeepItsOwnHandlersAway) {
  installLeaveHandlers();
  // The fallback passed is false, so this passes only if installLeaveHandlers really set the hint.
  EXPECT_TRUE(SDL_GetHintBoolean(SDL_HINT_NO_SIGNAL_HANDLERS, SDL_FALSE));
}

TEST_F(LeaveRequest, TheFirstReasonIsKept) {
  requestLeave("the window's close box");
  requestLeave("a quit event");
  EXPECT_TRUE(leaveRequested());
  EXPECT_STREQ(leaveReason(), "the window's close box");
}

using LeaveRequestDeathTest = LeaveRequest;

// Each std::exit(0) is reached only if the signal left the process running, and a normal exit does
// not satisfy KilledBySignal.
TEST_F(LeaveRequestDeathTest, ASignalWhileLeavingEndsTheProcessAtOnce) {
  // The threadsafe style runs the test binary again for each death statement, instead of forking
  // this process as it stands.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // After a signal, and after the close box: either way the program is already leaving.
  EXPECT_EXIT(
      {
        installLeaveHandlers();
        std::raise(SIGTERM);
        std::raise(SIGTERM);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGTERM), "");
  EXPECT_EXIT(
      {
        installLeaveHandlers();
        requestLeave("the window's close box");
        std::raise(SIGINT);
        std::exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

// The close box and a quit event come through the window's events.
class LeaveEvents : public LeaveRequest {
 protected:
  void SetUp() override {
    LeaveRequest::SetUp();
    // Only the events subsystem is started, which is enough to push and peek at events without a
    // window.
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
  }
  void TearDown() override {
    SDL_Quit();
    LeaveRequest::TearDown();
  }
};

TEST_F(LeaveEvents, CloseBoxAndQuitAskToLeaveOtherWindowEventsDoNot) {
  struct Case {
    Uint32 type;
    Uint8 windowEvent;
    const char* reason;  // nullptr: not a request to leave
  };
  const Case cases[] = {
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_CLOSE, "the window's close box"},
      {SDL_QUIT, 0, "a quit event"},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_FOCUS_LOST, nullptr},
      {SDL_WINDOWEVENT, SDL_WINDOWEVENT_HIDDEN, nullptr},
      {SDL_KEYDOWN, 0, nullptr},
  };
  for (const Case& c : cases) {
    clearLeaveRequest();
    WindowInput input;
    SDL_Event event{};
    event.type = c.type;
    // Other event types keep the zeroed window field from the value-initialised event.
    if (c.type == SDL_WINDOWEVENT) event.window.event = c.windowEvent;
    handleWindowEvent(input, event, false);
    // int{} makes the Uint8 print as a number rather than as a character.
    EXPECT_EQ(leaveRequested(), c.reason != nullptr) << c.type << " " << int{c.windowEvent};
    if (c.reason) {
      EXPECT_STREQ(leaveReason(), c.reason);
    }
  }
}

TEST_F(LeaveEvents, AWaitTakesOnlyTheCloseBoxOffTheQueue) {
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_A;
  SDL_Event close{};
  close.type = SDL_WINDOWEVENT;
  close.window.event = SDL_WINDOWEVENT_CLOSE;
  SDL_PushEvent(&key);
  SDL_PushEvent(&close);
  SDL_PushEvent(&key);
  // The queue holds key, close, key; only the middle event may be taken.
  takeLeaveEvents();
  EXPECT_TRUE(leaveRequested());
  // The keys stay for the next input poll; the close box is gone.
  SDL_Event left[4];
  // SDL_PEEKEVENT leaves the events queued, and the range from the first to the last type counts
  // every kind.
  int n = SDL_PeepEvents(left, 4, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT);
  ASSERT_EQ(n, 2);
  EXPECT_EQ(left[0].type, SDL_KEYDOWN);
  EXPECT_EQ(left[1].type, SDL_KEYDOWN);
}

}  // namespace
}  // namespace quarn
