// Races and checkpoints as brains use them, on every back end: brains lay out the gates and
// enter racers, the race update runs between steps as the frame loop runs it, and brains read
// laps and standings back. Then every track and race handler with hostile arguments.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <span>
#include <string>
#include <vector>

#include "brain/library/race_handlers.h"
#include "brain/library/track_handlers.h"
#include "tests/brain/world_brains.h"
#include "world/races.h"

namespace quarn::test {
namespace {

// Each test gets a fresh world for its back end, with the race reset in the constructor before any
// brain runs.
class RaceBrains : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  RaceBrains() : w(GetParam()) { resetRace(w.engine().memory, w.world().race); }

  // The race update comes before the tick, as in the frame loop, so a brain reads laps and gates
  // that already reflect the positions set before this step.
  void step() {
    updateRace(w.engine().memory, w.world().race);
    w.tick();
  }
  // gtest streams the message only on failure, so the first error text is read only when the list
  // is not empty.
  void runOnce(int32_t element = 0) {
    EXPECT_EQ(w.run(element), BrainRunStatus::Returned);
    EXPECT_TRUE(w.errors().texts.empty()) << w.errors().texts[0];
  }

  WorldBrains w;
};

// The gate runs along x from 0 to 10 mt. Element 1 at 0.9 mt from it counts; element 2 at 1.1 mt
// does not; element 3, 0.1 mt before the gate's start, does not either; -5 is no element.
TEST_P(RaceBrains, AGateReachesAsFarAsTheRadius) {
  w.record(1).radius = 1000;
  w.record(2).radius = 1000;
  w.record(3).radius = 1000;
  ASSERT_TRUE(
      w.compile({"var r", "var s", "var t", "var u", "checkpoint_add(0, 0, 10mt, 0)",
                 "position_set(element#1, 5mt, 0, 0.9mt)", "position_set(element#2, 5mt, 0, 1.1mt)",
                 "position_set(element#3, -0.1mt, 0, 0)", "r = checkpoint(element#1, 0)",
                 "s = checkpoint(element#2, 0)", "t = checkpoint(element#3, 0)", "u = checkpoint(-5, 0)"}));
  runOnce();
  // -1 means the element is at the gate, 0 that it is not.
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(w.variable(2), 0);
  EXPECT_EQ(w.variable(3), 0);
  EXPECT_EQ(w.variable(4), 0);
}

// Element 1 lies on the diagonal and inside the 2 mt band; element 2 is on the diagonal but 3 mt
// up; element 3 is past the gate's far end.
TEST_P(RaceBrains, ADiagonalGateAndAHeightBand) {
  ASSERT_TRUE(w.compile({"var r", "var s", "var t", "checkpoint_add(0, 0, 65.536mt, 65.536mt)",
                         "checkpoint_height_set(2mt, 0)", "position_set(element#1, 32.768mt, 1mt, 32.768mt)",
                         "position_set(element#2, 32.768mt, 3mt, 32.768mt)",
                         "position_set(element#3, 70mt, 1mt, 70mt)", "r = checkpoint(element#1, 0)",
                         "s = checkpoint(element#2, 0)", "t = checkpoint(element#3, 0)"}));
  runOnce();
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(w.variable(2), 0);
  EXPECT_EQ(w.variable(3), 0);
}

TEST_P(RaceBrains, ThreeGatesMakeALap) {
  // Element 0 sets the race up in its first step and reads its racer's lap and next gate.
  ASSERT_TRUE(w.compile({"var r", "var s", "var started", "if started = 0", "checkpoint_add(0, 0, 0, 10mt)",
                         "checkpoint_add(20mt, 0, 20mt, 10mt)", "checkpoint_add(40mt, 0, 40mt, 10mt)",
                         "race_on(element#1)", "started = 1", "endif", "r = race_lap(element#1)",
                         "s = race_next_checkpoint(element#1)"}));
  w.record(1).radius = 500;
  // Traced with radius 500: at x 10 no gate is passed (lap -1); at 0 gate 0 starts lap 0; 20 and
  // 40 pass gates 1 and 2; at 30 nothing; at 0 gate 0 again makes lap 1; at 20 gate 1 is next
  // passed.
  const int32_t xs[] = {10, 0, 20, 40, 30, 0, 20};  // metres; z is always 5 m
  std::vector<int32_t> laps;
  std::vector<int32_t> next;
  // This first step only runs the set-up block, before the racer is placed on the track.
  step();
  for (int32_t x : xs) {
    w.record(1).position = {x * 512000, 0, 5 * 512000};
    step();
    laps.push_back(w.variable(1));
    next.push_back(w.variable(2));
  }
  EXPECT_EQ(next, (std::vector<int32_t>{0, 1, 2, 0, 0, 1, 2}));
  EXPECT_EQ(laps, (std::vector<int32_t>{-1, 0, 0, 0, 0, 1, 1}));
}

// Elements 1 and 2 are each 5 m from the middle of gate 1 and share place 2; element 4, on lap 3,
// leads; element 3, 20 m off, takes place 4, since place 3 is skipped after the tie; element 5 is
// no racer.
TEST_P(RaceBrains, StandingsShareAPlaceOnATie) {
  w.record(1).position = {45 * 512000, 0, 5 * 512000};
  w.record(2).position = {50 * 512000, 0, 10 * 512000};
  w.record(3).position = {30 * 512000, 0, 5 * 512000};
  ASSERT_TRUE(w.compile({"var a",
                         "var b",
                         "var c",
                         "var d",
                         "var e",
                         "checkpoint_add(0, 0, 0, 10mt)",
                         "checkpoint_add(50mt, 0, 50mt, 10mt)",
                         "race_on(element#1)",
                         "race_on(element#2)",
                         "race_on(element#3)",
                         "race_on(element#4)",
                         "race_next_checkpoint_set(element#1, 1)",
                         "race_next_checkpoint_set(element#2, 1)",
                         "race_next_checkpoint_set(element#3, 1)",
                         "race_lap_set(element#4, 3)",
                         "a = race_position(element#1)",
                         "b = race_position(element#2)",
                         "c = race_position(element#3)",
                         "d = race_position(element#4)",
                         "e = race_position(element#5)"}));
  runOnce();
  EXPECT_EQ(w.variable(1), 2);
  EXPECT_EQ(w.variable(2), 2);
  EXPECT_EQ(w.variable(3), 4);
  EXPECT_EQ(w.variable(4), 1);
  EXPECT_EQ(w.variable(5), -1);
}

// Each of elements 0 to 255 is entered twice, yet the count stops at kMaxRacers: element 254 is in
// (next gate 0) and element 255 is refused (-1).
TEST_P(RaceBrains, The256thRacerIsRefused) {
  ASSERT_TRUE(
      w.compile({"var r", "var s", "var i", "i = 0", "again:", "race_on(element_index(first_element(), i))",
                 "race_on(element_index(first_element(), i))", "i = i + 1", "if i < 256", "goto again",
                 "endif", "r = race_next_checkpoint(element_index(first_element(), 255))",
                 "s = race_next_checkpoint(element_index(first_element(), 254))"}));
  runOnce();
  EXPECT_EQ(w.world().race.racerCount, kMaxRacers);
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(w.variable(2), 0);

  // Taking one out makes room again; a second race_off changes nothing.
  ASSERT_TRUE(w.compile({"var r", "race_off(element)", "race_off(element)", "race_on(element#255)",
                         "r = race_next_checkpoint(element#255)"}));
  runOnce();
  EXPECT_EQ(w.world().race.racerCount, kMaxRacers);
  EXPECT_EQ(w.variable(1), 0);
}

// Setting a lap or gate does not enter a non-racer, so its questions still answer -1, and
// checkpoint_reset leaves no racers.
TEST_P(RaceBrains, QuestionsAboutNonRacersAnswerMinusOne) {
  ASSERT_TRUE(
      w.compile({"var r", "var s", "var t", "race_lap_set(element#1, 5)",
                 "race_next_checkpoint_set(element#1, 5)", "r = race_lap(element#1)",
                 "s = race_next_checkpoint(element#1)", "t = race_position(-1)", "checkpoint_reset()"}));
  runOnce();
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(w.variable(2), -1);
  EXPECT_EQ(w.variable(3), -1);
  EXPECT_EQ(w.world().race.racerCount, 0);
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, RaceBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

// Every track, spline, race and checkpoint handler with values no brain should pass: loose-frame
// handles, numbers that are no element, indices and counts far out of range. None may change an
// element or reach outside its tables.
TEST(TrackAndRaceHandlers, HostileArgumentsChangeNoElement) {
  WorldBrains w(BrainBackendKind::Interp);
  resetRace(w.engine().memory, w.world().race);
  const int32_t base = w.handle(0);
  // Negative loose-frame-like values, the integer limits, a misaligned handle (base + 3), one a
  // whole table's width before the table and one just past its end.
  const int32_t hostile[] = {-1,    INT_MIN, 0,        1,           50,
                             12345, INT_MAX, base + 3, base - 1024, base + kElementCount * kRecordBytes};
  const auto* table = reinterpret_cast<const uint8_t*>(elementTable(w.engine().memory));
  // A byte snapshot of the whole element table, compared after each call, so any write by any
  // handler is caught.
  const std::vector<uint8_t> before(table, table + kElementCount * kRecordBytes);
  for (std::span<const HandlerBinding> module : {std::span<const HandlerBinding>(handlers::kTrackBindings),
                                                 std::span<const HandlerBinding>(handlers::kRaceBindings)}) {
    for (const HandlerBinding& b : module) {
      for (int32_t v : hostile) {
        SCOPED_TRACE(std::string(b.name) + " " + std::to_string(v));
        // The same hostile value fills all five argument slots at once.
        b.handler(&w.engine(), v, v, v, v, v);
        ASSERT_TRUE(std::equal(before.begin(), before.end(), table));
        // Without an engine a handler answers 0 and touches nothing.
        EXPECT_EQ(b.handler(nullptr, v, v, v, v, v), 0);
      }
    }
  }
  EXPECT_EQ(w.world().race.racerCount, 0);
  // Even after checkpoint handlers took hostile values, no racer was entered and the gate count
  // stays within its capacity.
  EXPECT_LE(w.world().race.gateCount, kGateCapacity);
}

}  // namespace
}  // namespace quarn::test
