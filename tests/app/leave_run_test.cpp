// A request to leave the program (a signal, the close box) reaching a run, the waits and a game.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "app/game_player.h"
#include "app/run_pipeline.h"
#include "app/run_tasks.h"
#include "platform/input_waits.h"
#include "platform/leave_request.h"
#include "platform/run_control.h"
#include "tests/app/engine_fixture.h"

namespace quarn {
namespace {

using Clock = std::chrono::steady_clock;

// A world whose brains do nothing but what a test asks in a given step.
struct QuietWorld : RunWorld {
  int32_t steps = 0;
  std::function<void(Engine&, int32_t)> onStep;
  void saveSettings(Engine&) override {}
  void restoreSettings(Engine&) override {}
  void loadData(Engine&) override {}
  void initialiseObjects(Engine&) override {}
  void compileBrains(Engine&) override {}
  void startSounds(Engine&) override {}
  void worldStep(Engine& e) override {
    ++steps;
    if (onStep) onStep(e, steps);
  }
  void drawFrame(Engine&) override {}
  void resetFrameRedraw(Engine&) override {}
  void raceUpdate(Engine&) override {}
  void proximityPairs(Engine&) override {}
  void tearDownScene(Engine&) override {}
  void closeVideoWindow(Engine&) override {}
};

class LeaveRun : public test::EngineFixture {
 protected:
  void SetUp() override {
    clearLeaveRequest();
    EngineFixture::SetUp();
  }
  void TearDown() override {
    clearLeaveRequest();
    EngineFixture::TearDown();
  }
  void run() {
    TickPacingClock clock(*engine);
    runProject(*engine, world, clock);
  }
  // Input held down by the devices (not by a script), which only a person could let go.
  void holdKeyAndButton() {
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.scancode = SDL_SCANCODE_A;
    SDL_PushEvent(&key);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&button);
    pumpWindowEvents(platform().input);
  }
  QuietWorld world;
};

TEST_F(LeaveRun, InAnEditorTaskTheRunEndsAsEscEndsIt) {
  engine->automation.fast = false;  // real pacing, as a user's run has
  world.onStep = [](Engine&, int32_t step) {
    if (step == 6) requestLeave("the window's close box");  // the second pass of the loop
  };
  run();
  EXPECT_EQ(engine->run.passes, 2);
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  EXPECT_FALSE(engine->run.inProgress);
  EXPECT_FALSE(engine->running);
  EXPECT_TRUE(engine->run.leaveNoted);
  size_t before = engine->log.shownMessages().size();
  reportExitRequest(*engine);
  EXPECT_EQ(engine->log.shownMessages().size(), before);
}

TEST_F(LeaveRun, InAGameTheRunLeavesAsAfterExitMinusThree) {
  engine->standAlone = true;
  world.onStep = [](Engine& e, int32_t step) {
    if (step == 7) {
      e.run.exitRequest = 2;  // a brain asks for the next sub-project in the same pass
      requestLeave("SIGTERM");
    }
  };
  run();
  EXPECT_EQ(engine->run.passes, 3);
  EXPECT_EQ(engine->run.exitRequest, kExitToSystem);
}

TEST_F(LeaveRun, AGameAskedToLeaveLooksForNoSubProjectAndHasNoEndScreen) {
  engine->standAlone = true;
  playGame(*engine);  // an empty folder: sub-project 1 is missing
  EXPECT_TRUE(shown("Sub-project 001 not found, error!"));
  EXPECT_NE(engine->run.exitRequest, kExitToSystem);

  engine->log = EngineLog();
  engine->log.setEcho(false);
  requestLeave("SIGHUP");
  playGame(*engine);
  EXPECT_FALSE(shown("Sub-project 001 not found, error!"));
  EXPECT_EQ(engine->run.exitRequest, kExitToSystem);
}

TEST_F(LeaveRun, WaitsThatNobodyEndsGiveWayToARequestToLeave) {
  engine->automation.fast = false;
  struct Case {
    const char* name;
    std::function<void(Engine&)> wait;
  };
  const Case cases[] = {
      {"wait keys released", waitKeysReleased},
      {"wait mouse released", waitMouseReleased},
      {"wait click", waitClick},
      {"wait any input", waitAnyInput},
      {"pause", [](Engine& e) { pauseRun(e); }},
  };
  holdKeyAndButton();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    clearLeaveRequest();
    Clock::time_point start = Clock::now();
    std::atomic<Clock::rep> asked{0};
    std::thread asker([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      asked = (Clock::now() - start).count();
      requestLeave("SIGINT");
    });
    c.wait(*engine);
    auto waited = Clock::now() - start;
    asker.join();
    EXPECT_GE(waited, std::chrono::milliseconds(100));  // held input kept it waiting till then
    // And it noticed at once. It looks every millisecond; the bound is for a machine so busy
    // that the waiting thread is left without the processor for a while.
    EXPECT_LT(waited - Clock::duration(asked.load()), std::chrono::seconds(2));
  }
  // Nothing let the input go: only the request ended the waits.
  EXPECT_TRUE(platform().input.keyHeld[SDL_SCANCODE_A]);
  EXPECT_EQ(platform().mouse.buttons, kMouseLeft);
}

}  // namespace
}  // namespace quarn
