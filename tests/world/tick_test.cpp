// The tick's own work, with the brains replaced by a recorder.

#include "world/tick.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace quarn {
namespace {

// Stands in for the brains. pick answers 7 only on its first call and 0 after that. runBrain logs
// every index it is given and reports a stop when it reaches stopAt.
struct RecordingHooks : TickHooks {
  int32_t pick() override {
    ++picks;
    return picks == 1 ? 7 : 0;
  }
  bool runBrain(int32_t index) override {
    ran.push_back(index);
    return index != stopAt;
  }
  int picks = 0;
  int32_t stopAt = -1;
  std::vector<int32_t> ran;
};

struct Tick : ::testing::Test {
  Tick() {
    // Every element starts on and joined, so any element the tick skips keeps kFlagJoined.
    for (ElementRecord& r : table) r.flags = kFlagOn | kFlagJoined;
  }
  std::array<ElementRecord, kElementCount> table{};
  TickState state;
  RecordingHooks hooks;
};

TEST_F(Tick, ClearsTheJoinedBitOfTheProjectsElementsOnly) {
  // The second argument is the last index, inclusive: 4 covers elements 0 to 4.
  tick(table.data(), 4, state, hooks);
  for (int i = 0; i <= 4; ++i) EXPECT_EQ(table[i].flags, kFlagOn) << i;
  EXPECT_EQ(table[5].flags, kFlagOn | kFlagJoined);
  EXPECT_EQ(hooks.ran, (std::vector<int32_t>{0, 1, 2, 3, 4}));
}

TEST_F(Tick, RunsOnlyElementsThatAreOnAndEnabled) {
  table[1].flags = 0;
  table[2].flags = kFlagOn | kFlagDisabled;
  table[3].flags = kFlagDisabled;
  tick(table.data(), 4, state, hooks);
  EXPECT_EQ(hooks.ran, (std::vector<int32_t>{0, 4}));
}

TEST_F(Tick, CountsTicksAndTheNetworkStartCountdown) {
  for (int i = 0; i < 5; ++i) tick(table.data(), 0, state, hooks);
  EXPECT_EQ(state.counter, 5u);
  EXPECT_EQ(state.networkStartCountdown, 0);
}

TEST_F(Tick, RefreshesThePickOnlyWhenAskedAndKeepsTheLastNonZeroResult) {
  tick(table.data(), 0, state, hooks);
  EXPECT_EQ(hooks.picks, 0);
  state.pickRequest = true;
  tick(table.data(), 0, state, hooks);
  // pickRequest is still set on the second tick, so pick runs twice. Its second answer of 0 leaves
  // pickResult at 7.
  tick(table.data(), 0, state, hooks);
  EXPECT_EQ(hooks.picks, 2);
  EXPECT_EQ(state.pickResult, 7);
}

TEST_F(Tick, AStoppedRunRunsNoMoreBrainsButStillCountsTheTick) {
  hooks.stopAt = 1;
  // A stop at element 1 ends the brain loop, so 2 and 3 never run, yet the tick is still counted.
  tick(table.data(), 3, state, hooks);
  EXPECT_EQ(hooks.ran, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(state.counter, 1u);
}

TEST_F(Tick, ALastElementBeyondTheTableIsLimitedToIt) {
  // A last index of 100000 is limited to the table, so each of its kElementCount elements runs
  // once.
  tick(table.data(), 100000, state, hooks);
  EXPECT_EQ(hooks.ran.size(), static_cast<size_t>(kElementCount));
}

}  // namespace
}  // namespace quarn
