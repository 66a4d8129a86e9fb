// The tick running real brains: who runs, in which order, and what the timer counts.

#include <gtest/gtest.h>

#include "tests/brain/world_brains.h"

namespace quarn::test {
namespace {

// The world has elements 0..3, on and visible, all sharing the empty brain.
class TickBrains : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  TickBrains() : w(GetParam(), 3) {}
  WorldBrains w;
};

TEST_P(TickBrains, ADisabledElementNeitherRunsNorCountsItsTimer) {
  ASSERT_TRUE(w.compile({"var n", "n = n + 1"}, 2));
  // A disabled element 2 is skipped: its brain does not run (ran is 0, 1, 3 each tick), and its
  // timer stays 5 while element 1's counts both ticks.
  w.record(2).flags |= kFlagDisabled;
  w.record(2).timer = 5;
  w.tick();
  w.tick();
  EXPECT_EQ(w.record(2).timer, 5);
  EXPECT_EQ(w.variable(1, 2), 0);
  EXPECT_EQ(w.record(1).timer, 2);
  EXPECT_EQ(w.ran, (std::vector<int32_t>{0, 1, 3, 0, 1, 3}));
  EXPECT_EQ(w.world().tick.counter, 2u);
}

// Element 1 switches on element 0 (one below) and element 3 (two above). Element 3 still runs this
// tick because it comes later, while element 0 waits for the next tick.
TEST_P(TickBrains, AnElementSwitchedOnRunsInTheSameTickOnlyWhenItComesLater) {
  w.record(0).flags &= ~kFlagOn;
  w.record(3).flags &= ~kFlagOn;
  ASSERT_TRUE(w.compile({"on(element#-1)", "on(element#2)"}, 1));
  w.tick();
  EXPECT_EQ(w.ran, (std::vector<int32_t>{1, 2, 3}));
  EXPECT_EQ(w.record(3).timer, 1);
  EXPECT_EQ(w.record(0).timer, 0);
  w.tick();
  EXPECT_EQ(w.record(0).timer, 1);
}

// Element 1 joins as a child each tick. Element 0, earlier, reads bit 8 as 0, element 2, later,
// reads it set, and once element 1 is off the bit is gone.
TEST_P(TickBrains, TheJoinedBitIsSeenOnlyByLaterBrainsOfTheSameTick) {
  ASSERT_TRUE(w.compile({"var seen", "seen = state(element#1, 8)"}, 0));
  ASSERT_TRUE(w.compile({"child_rot(element, element#1, 0, 0, 0)"}, 1));
  ASSERT_TRUE(w.compile({"var seen", "seen = state(element#-1, 8)"}, 2));
  w.tick();
  EXPECT_EQ(w.variable(1, 0), 0);
  EXPECT_EQ(w.variable(1, 2), 8);
  w.record(1).flags &= ~kFlagOn;  // no more joins: the bit is gone at the next tick
  w.tick();
  EXPECT_EQ(w.variable(1, 2), 0);
}

// velocity_update adds 512 in x and -1024 in z per tick, 5120 and -10240 after 10 ticks. Gravity
// grows y velocity by -10 per tick after the move, so y sums 0 to -90, giving -450.
TEST_P(TickBrains, BrainsMoveTheirElementsStepByStep) {
  w.record(1).velocity = {512, 0, -1024};
  ASSERT_TRUE(w.compile({"velocity_update(element)", "gravity(element, 0, -10, 0)"}, 1));
  for (int i = 0; i < 10; ++i) w.tick();
  EXPECT_EQ(w.record(1).position.x, 5120);
  EXPECT_EQ(w.record(1).position.z, -10240);
  EXPECT_EQ(w.record(1).position.y, -10 * 9 / 2 * 10);
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, TickBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
