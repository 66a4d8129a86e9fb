// Tracks and splines as brains use them, on every back end: recording a moving element step by
// step, playing a TRACK element's records into another element forward, in a loop and
// backward, and moving elements along spline slots.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/brain/world_brains.h"
#include "world/tracks.h"

namespace quarn::test {
namespace {

class TrackBrains : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  TrackBrains() : w(GetParam()) {}

  // Element 1 becomes a TRACK element holding these records (moves in x, turns in y), kept far
  // behind the brains' string literals in the pool.
  void makeTrack(const std::vector<int32_t>& xs) {
    EngineMemory& memory = w.engine().memory;
    const uint32_t at = memory.address(Arena::Pool) + (1u << 20);
    std::vector<TrackRecord> records;
    for (int32_t x : xs) records.push_back({{x, 0, 0}, {0, 10 * x, 0}});
    std::memcpy(memory.host(at, 1), records.data(), records.size() * sizeof(TrackRecord));
    w.setKind(1, kTagTrack);
    ResourceSlot& slot = resourceTable(memory)[1];
    slot.track.first_record = at;
    slot.track.end = at + static_cast<uint32_t>(records.size() * sizeof(TrackRecord));
    w.record(1).track_cursor = at;
  }

  // Runs element 0's brain `steps` times; answers its first variable after each run.
  std::vector<int32_t> runSteps(int steps) {
    std::vector<int32_t> r;
    for (int i = 0; i < steps; ++i) {
      EXPECT_EQ(w.run(0), BrainRunStatus::Returned);
      r.push_back(w.variable(1));
    }
    EXPECT_TRUE(w.errors().texts.empty()) << w.errors().texts[0];
    return r;
  }

  WorldBrains w;
};

TEST_P(TrackBrains, ThirtyStepsRecordOneSecondAndTwentyNineRecordNone) {
  ASSERT_TRUE(
      w.compile({"track_record(element)", "position_x_add(element, 5)", "rotation_y_add(element, -3)"}));
  w.record(0).position = {1000, 2000, 3000};
  for (int i = 0; i < 30; ++i) w.tick();
  std::span<const uint8_t> bytes = recordedTrack(w.engine().memory, w.world().trackRecording);
  ASSERT_EQ(bytes.size(), 720u);
  EXPECT_EQ(bytes.size() / kTrackBytesPerSecond, 1u);
  std::vector<TrackRecord> records(30);
  std::memcpy(records.data(), bytes.data(), bytes.size());
  EXPECT_EQ(records[0].move.x, 1000);
  EXPECT_EQ(records[0].move.z, 3000);
  EXPECT_EQ(records[29].move.x, 5);
  EXPECT_EQ(records[29].turn.y, -3);

  // A run appends to the recording until a brain starts it again.
  ASSERT_TRUE(w.compile({"track_record_reset()"}, 2));
  w.run(2);
  ASSERT_TRUE(w.compile({"track_record(element)"}, 3));
  for (int i = 0; i < 29; ++i) w.run(3);
  EXPECT_EQ(recordedTrack(w.engine().memory, w.world().trackRecording).size() / kTrackBytesPerSecond, 0u);
}

TEST_P(TrackBrains, APlayedTrackMovesTheElementWhoseBrainUpdatesIt) {
  makeTrack({512, 100, -50});
  ASSERT_TRUE(w.compile(
      {"var r", "r = track_play(element, element#1)", "velocity_update(element)", "spin_update(element)"}));
  EXPECT_EQ(runSteps(5), (std::vector<int32_t>{0, 0, 0, -1, -1}));
  // Past the end nothing is copied, so the last record's velocity and spin stay and the
  // element goes on with them.
  EXPECT_EQ(w.record(0).position.x, 512 + 100 - 50 - 2 * 50);
  EXPECT_EQ(w.record(0).rotation.y, 10 * (512 + 100 - 50 - 2 * 50));
}

TEST_P(TrackBrains, WithoutVelocityUpdateATrackOnlySetsVelocityAndSpin) {
  makeTrack({512});
  w.record(0).position = {7, 8, 9};
  ASSERT_TRUE(w.compile({"var r", "r = track_play(element, element#1)"}));
  EXPECT_EQ(runSteps(2), (std::vector<int32_t>{0, -1}));
  EXPECT_EQ(w.record(0).velocity.x, 512);
  EXPECT_EQ(w.record(0).spin.y, 5120);
  EXPECT_EQ(w.record(0).position.x, 7);
  EXPECT_EQ(w.record(0).rotation.y, 0);
}

TEST_P(TrackBrains, LoopAndBackwardPlayWrapRound) {
  makeTrack({1, 2, 3});
  ASSERT_TRUE(
      w.compile({"var r", "var s", "r = track_play_loop(element, element#1)", "s = velocity_x(element)"}));
  std::vector<int32_t> copied;
  std::vector<int32_t> results;
  for (int i = 0; i < 6; ++i) {
    results.push_back(runSteps(1)[0]);
    copied.push_back(w.variable(2));
  }
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, -1, 0, -1}));
  EXPECT_EQ(copied, (std::vector<int32_t>{1, 2, 3, 2, 3, 2}));

  ASSERT_TRUE(
      w.compile({"var r", "track_play_reset(element#1, 0)", "r = track_play_back(element, element#1)"}));
  EXPECT_EQ(runSteps(1), (std::vector<int32_t>{-1}));
  EXPECT_EQ(w.record(0).velocity.x, -3);
  EXPECT_EQ(w.record(0).spin.y, -30);
}

TEST_P(TrackBrains, AResetBeyondTheLastRecordLeavesTheCursor) {
  makeTrack({1, 2, 3});
  ASSERT_TRUE(w.compile({"var r", "track_play_reset(element#1, 1)", "track_play_reset(element#1, 3)",
                         "track_play_reset(element#1, -1)", "r = track_play(element, element#1)"}));
  runSteps(1);
  EXPECT_EQ(w.record(0).velocity.x, 2);
  // An element that is no track is never played, nor has its cursor moved.
  w.record(2).track_cursor = 77;
  ASSERT_TRUE(w.compile({"var r", "r = track_play(element, element#2)", "track_play_reset(element#2, 0)"}));
  w.record(0).velocity = {};
  EXPECT_EQ(runSteps(1), (std::vector<int32_t>{0}));
  EXPECT_EQ(w.record(0).velocity.x, 0);
  EXPECT_EQ(w.record(2).track_cursor, 77u);
}

TEST_P(TrackBrains, SplinesMoveElementsAlongTheirKeys) {
  w.record(3).position = {512000, 0, -512000};
  ASSERT_TRUE(
      w.compile({"var r", "var s", "spline_key_set(4, 0, 0, 0, 0)", "spline_key_add(4, element#3, 10)",
                 "spline_key_set(4, 0, 1mt, 0, 20)", "spline(4, element#1, 1, 5)",
                 "r = spline_pos_z(4, 1, 15)", "s = spline_pos_y(4, 1, 15)"}));
  runSteps(1);
  EXPECT_EQ(w.record(1).position.x, 256000);
  EXPECT_EQ(w.record(1).position.z, -256000);
  EXPECT_EQ(w.variable(1), -256000);
  EXPECT_EQ(w.variable(2), 256000);

  // A smooth path through three keys bends away from the straight one between them.
  ASSERT_TRUE(w.compile({"var r", "var s", "r = spline_pos_x(4, 1, 7)", "s = spline_pos_x(4, 0, 7)"}));
  runSteps(1);
  EXPECT_EQ(w.variable(1), 358400);
  EXPECT_NE(w.variable(2), 358400);

  // Slots outside 0..49 do nothing.
  w.record(2).position = {1, 2, 3};
  ASSERT_TRUE(w.compile({"var r", "spline_key_remove(4, 10)", "spline(4, element#1, 1, 5)",
                         "spline_key_set(50, 9, 9, 9, 0)", "spline(50, element#2, 1, 0)",
                         "r = spline_pos_x(-1, 1, 0)"}));
  runSteps(1);
  EXPECT_EQ(w.record(1).position.x, 0);
  EXPECT_EQ(w.record(1).position.y, 128000);
  EXPECT_EQ(w.record(2).position.x, 1);
  EXPECT_EQ(w.variable(1), 0);
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, TrackBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
