// Pacing of the frame loop against a clock the test moves.

#include "app/frame_loop.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/engine.h"

namespace quarn {
namespace {

// Time moves only when the loop looks at it (spinning), yields, or when the work takes time.
struct FakeClock : PacingClock {
  uint32_t t = 0;
  uint32_t tickPerRead = 1;
  int yields = 0;
  uint32_t now() override {
    uint32_t v = t;
    t += tickPerRead;
    return v;
  }
  void yield() override {
    ++yields;
    t += 4;  // about a millisecond
  }
};

struct ScriptedWork : FrameLoopWork {
  FakeClock& clock;
  RunState& run;
  uint32_t stepTicks = 0;
  uint32_t drawTicks = 0;
  std::function<uint8_t(int32_t)> onStep;
  std::function<bool()> onLeaving;
  std::vector<int32_t> drawnPasses;
  std::vector<uint32_t> deadlineAtStep;  // the deadline each step was due at
  int32_t lastPass = 0;

  ScriptedWork(FakeClock& c, RunState& r) : clock(c), run(r) {}
  uint8_t step(int32_t pass) override {
    lastPass = pass;
    deadlineAtStep.push_back(run.nextDeadline);
    clock.t += stepTicks;
    return onStep ? onStep(pass) : 0;
  }
  void draw() override {
    drawnPasses.push_back(lastPass);
    clock.t += drawTicks;
  }
  bool leaving() override { return onLeaving && onLeaving(); }
};

struct FrameLoop : ::testing::Test {
  FakeClock clock;
  RunState run;
  ScriptedWork work{clock, run};
  FrameLoop() { run.nextDeadline = run.framePeriod; }
};

TEST_F(FrameLoop, OnTimeStepsWaitForTheirDeadlineAndAreAllDrawn) {
  work.onStep = [&](int32_t pass) { return pass == 10 ? uint8_t{1} : uint8_t{0}; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 10);
  EXPECT_EQ(c.drawn, 9);  // the pass that read Esc is not drawn
  // Step n starts once the deadline of step n - 1 has passed: steps are 150 ticks apart.
  for (size_t i = 0; i < work.deadlineAtStep.size(); ++i) EXPECT_EQ(work.deadlineAtStep[i], 150u * (i + 1));
  EXPECT_GT(clock.yields, 0);  // most of the waiting gave the processor away
  EXPECT_GE(clock.t, 9u * 150);
}

TEST_F(FrameLoop, LateStepsAreNotDrawnAndNoStepIsDropped) {
  // Each step takes 400 ticks, far longer than the frame period of 150.
  work.stepTicks = 400;
  work.onStep = [&](int32_t pass) { return pass == 30 ? uint8_t{1} : uint8_t{0}; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 30);
  EXPECT_EQ(c.drawn, 0);
  // Game time still advanced one period per step: the deadline moved 150 ticks each pass.
  for (size_t i = 0; i < work.deadlineAtStep.size(); ++i) EXPECT_EQ(work.deadlineAtStep[i], 150u * (i + 1));
}

TEST_F(FrameLoop, ASlowDrawStillStepsThirtyTimesPerSecondOfClockTime) {
  work.drawTicks = 225;  // 50 ms per drawn frame
  work.onStep = [&](int32_t) { return clock.t >= 4500 * 10 ? uint8_t{1} : uint8_t{0}; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  // Ten seconds of clock time: 300 steps (give or take the one in progress), about half drawn.
  EXPECT_NEAR(c.passes, 300, 1);
  EXPECT_LT(c.drawn, c.passes * 2 / 3);
  EXPECT_GT(c.drawn, c.passes / 3);
  // A drawn frame makes the next step late, and a late step is not drawn.
  for (size_t i = 1; i < work.drawnPasses.size(); ++i)
    EXPECT_GE(work.drawnPasses[i] - work.drawnPasses[i - 1], 2);
}

TEST_F(FrameLoop, AnExitRequestEndsThePassThatSetsItUndrawn) {
  work.onStep = [&](int32_t pass) {
    if (pass == 3) run.exitRequest = 7;
    return uint8_t{0};
  };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 3);
  EXPECT_EQ(work.drawnPasses, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(run.passes, 3);
}

TEST_F(FrameLoop, ARequestToLeaveEndsTheLoopWithoutWaitingForTheDeadline) {
  // At 15 steps a second a deadline is 300 ticks away; the request comes 40 ticks into the
  // wait after pass 3, and the loop ends there rather than at the deadline, undrawn.
  run.framePeriod = 300;
  run.nextDeadline = 300;
  uint32_t askedAt = 0;
  work.onStep = [&](int32_t pass) {
    if (pass == 3) askedAt = clock.t + 40;
    return uint8_t{0};
  };
  work.onLeaving = [&] { return askedAt != 0 && clock.t >= askedAt; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 3);
  EXPECT_EQ(work.drawnPasses, (std::vector<int32_t>{1, 2}));
  EXPECT_LT(clock.t, askedAt + 10);  // noticed within a yield or two
  EXPECT_LT(clock.t, 900u);          // well before pass 3's deadline
}

TEST_F(FrameLoop, ARequestToLeaveEndsTheFastLoopInThePassThatFindsIt) {
  work.onLeaving = [&] { return work.lastPass == 4; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {true, -1});
  EXPECT_EQ(c.passes, 4);
  EXPECT_EQ(work.drawnPasses, (std::vector<int32_t>{1, 2, 3}));
}

TEST_F(FrameLoop, PassLimitAndFastMode) {
  FrameLoopCounts c = runFrameLoop(run, clock, work, {true, 5});
  EXPECT_EQ(c.passes, 5);
  EXPECT_EQ(work.drawnPasses, (std::vector<int32_t>{1, 2, 3, 4}));  // the last pass ends as Esc would
  EXPECT_EQ(clock.yields, 0);
  EXPECT_LT(clock.t, 150u);  // no waiting at all
  EXPECT_EQ(runFrameLoop(run, clock, work, {true, 0}).passes, 0);
}

TEST_F(FrameLoop, WorkThatRestartsPacingIsNotCaughtUp) {
  // A pause in pass 2 lasts two seconds and then sets the next deadline one period on, as the
  // blocking boxes do; the passes after it are on time and drawn.
  work.onStep = [&](int32_t pass) {
    if (pass == 2) {
      clock.t += 9000;
      run.nextDeadline = clock.t + run.framePeriod;
    }
    return pass == 6 ? uint8_t{1} : uint8_t{0};
  };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 6);
  EXPECT_EQ(c.drawn, 5);
}

TEST_F(FrameLoop, AFrameRateChangeTakesEffectAtOnce) {
  work.onStep = [&](int32_t pass) {
    if (pass == 1) run.framePeriod = 4500 / 60;
    return pass == 5 ? uint8_t{1} : uint8_t{0};
  };
  runFrameLoop(run, clock, work, {});
  EXPECT_EQ(work.deadlineAtStep, (std::vector<uint32_t>{150, 225, 300, 375, 450}));
}

TEST_F(FrameLoop, PacingHoldsAcrossTheWrapOfTheClock) {
  clock.t = 0xFFFFFFFFu - 400;
  run.nextDeadline = clock.t + run.framePeriod;
  work.onStep = [&](int32_t pass) { return pass == 8 ? uint8_t{1} : uint8_t{0}; };
  FrameLoopCounts c = runFrameLoop(run, clock, work, {});
  EXPECT_EQ(c.passes, 8);
  EXPECT_EQ(c.drawn, 7);  // on time throughout, and no endless wait at the wrap
  EXPECT_LT(clock.t, 8u * 150 + 100);
  EXPECT_TRUE(tickLater(5, 0xFFFFFFF0u));
  EXPECT_FALSE(tickLater(0xFFFFFFF0u, 5));
}

}  // namespace
}  // namespace quarn
