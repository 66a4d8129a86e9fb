// Races: the gate test in every orientation, the racer table, the race update and standings.

#include "world/races.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "core/engine_log.h"
#include "core/lookup_tables.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"

namespace quarn {
namespace {

constexpr int32_t kMetre = 512000;

int32_t metres(double m) { return static_cast<int32_t>(std::lround(m * kMetre)); }

class Races : public ::testing::Test {
 protected:
  Races() : memory_(std::make_unique<EngineMemory>()) {
    EngineLog log;
    EXPECT_EQ(loadLookupTables(*memory_, (test::studioDir() / "data").string() + "/", log), 4)
        << "the lookup tables are made by the quarn_data target";
    resetRace(memory(), race);
  }
  const EngineMemory& memory() const { return *memory_; }
  ElementRecord& record(int32_t i) { return elementTable(*memory_)[i]; }
  int32_t handle(int32_t i) { return elementHandle(*memory_, i); }
  // Element i at (x, z) metres with a radius in millimetres.
  void place(int32_t i, double x, double z, int32_t radius = 0, double y = 0) {
    record(i).position = {metres(x), metres(y), metres(z)};
    record(i).radius = radius;
  }
  bool inside(int32_t gate, int32_t i) { return insideCheckpoint(memory(), gate, record(i)); }
  void gate(double x1, double z1, double x2, double z2) {
    ASSERT_TRUE(addCheckpoint(memory(), race, metres(x1), metres(z1), metres(x2), metres(z2)));
  }

  RaceState race;
  std::unique_ptr<EngineMemory> memory_;
};

TEST_F(Races, GatesAlongAnAxisReachAsFarAsTheRadiusOnEitherSide) {
  gate(0, 0, 10, 0);
  gate(10, 0, 0, 0);   // the same gate, drawn the other way
  gate(0, 0, 0, -10);  // along z
  struct Case {
    double x, z;
    bool inAlongX, inAlongZ;
  };
  // An element of radius 1 m; for the z gate the coordinates are exchanged and z negated.
  for (const Case& c : {Case{5, 0.9, true, true}, Case{5, -0.9, true, true}, Case{5, 1.1, false, false},
                        Case{-0.1, 0, false, false}, Case{0, 0, true, true}, Case{10, 1, true, true},
                        Case{10.1, 0, false, false}}) {
    SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.z));
    place(0, c.x, c.z, 1000);
    EXPECT_EQ(inside(0, 0), c.inAlongX);
    EXPECT_EQ(inside(1, 0), c.inAlongX);
    place(0, c.z, -c.x, 1000);
    EXPECT_EQ(inside(2, 0), c.inAlongZ);
  }
}

TEST_F(Races, ASlantingGateActsAsTheSameGateTurnedOntoTheXAxis) {
  // Along the gate s metres from its first end, across it q metres, radius 1 m. The margins
  // (0.2 m) are far above what the 1/8-degree tables can shift.
  const double along[] = {-0.5, 0.5, 5, 9.5, 10.5};
  const double across[] = {-1.2, -0.8, 0, 0.8, 1.2};
  for (double degrees : {30.0, 45.0, 100.0, 135.0, 200.0, 290.0, 345.0}) {
    double a = degrees * M_PI / 180;
    double ux = std::cos(a), uz = std::sin(a);
    resetCheckpoints(memory(), race);
    gate(3, -4, 3 + 10 * ux, -4 + 10 * uz);
    for (double s : along) {
      for (double q : across) {
        SCOPED_TRACE(std::to_string(degrees) + " degrees, " + std::to_string(s) + " along, " +
                     std::to_string(q) + " across");
        place(0, 3 + s * ux - q * uz, -4 + s * uz + q * ux, 1000);
        EXPECT_EQ(inside(0, 0), s >= 0 && s <= 10 && std::abs(q) <= 1);
      }
    }
  }
}

TEST_F(Races, OnTheCentreLineOfADiagonalGateARadiusOfZeroIsEnough) {
  // 32.768 m makes the turned offset exact in the sine table's fixed point.
  gate(0, 0, 65.536, 65.536);
  place(0, 32.768, 32.768);
  EXPECT_TRUE(inside(0, 0));
  place(0, 70, 70);
  EXPECT_FALSE(inside(0, 0));
  place(0, -1, -1);
  EXPECT_FALSE(inside(0, 0));
}

TEST_F(Races, HeightBandsAndDegenerateGates) {
  gate(0, 0, 10, 0);
  ASSERT_TRUE(setCheckpointHeight(memory(), race, metres(2), metres(0)));
  for (double y : {-0.5, 2.5, 1000.0}) {
    place(0, 5, 0, 1000, y);
    EXPECT_FALSE(inside(0, 0)) << y;
  }
  place(0, 5, 0, 1000, 1);
  EXPECT_TRUE(inside(0, 0));

  // A reset brings the unlimited band back for every later gate.
  resetCheckpoints(memory(), race);
  EXPECT_FALSE(setCheckpointHeight(memory(), race, 0, 0));
  gate(0, 0, 10, 0);
  place(0, 5, 0, 1000, 4000);
  EXPECT_TRUE(inside(0, 0));

  // Ends that coincide are never passed; numbers outside the list are no gate.
  gate(5, 0, 5, 0);
  place(0, 5, 0, 1000000);
  EXPECT_FALSE(inside(1, 0));
  EXPECT_FALSE(inside(-1, 0));
  EXPECT_FALSE(inside(kGateCapacity, 0));
}

TEST_F(Races, TheGateListHoldsAThousandGates) {
  for (int32_t i = 0; i < kGateCapacity; ++i) ASSERT_TRUE(addCheckpoint(memory(), race, 0, 0, 512, 0));
  EXPECT_FALSE(addCheckpoint(memory(), race, 0, 0, 512, 0));
  EXPECT_EQ(race.gateCount, kGateCapacity);
  EXPECT_EQ(gateTable(memory())[kGateCapacity - 1].x2, 1);
}

TEST_F(Races, TheRacerTableTakesEachElementOnceAndAtMost255) {
  EXPECT_TRUE(raceOn(memory(), race, handle(3)));
  EXPECT_FALSE(raceOn(memory(), race, handle(3)));
  EXPECT_FALSE(raceOn(memory(), race, handle(3) + 4));  // no element
  EXPECT_FALSE(raceOn(memory(), race, -5));             // a loose frame
  EXPECT_EQ(race.racerCount, 1);
  for (int32_t i = 0; i < kElementCount; ++i) raceOn(memory(), race, handle(i));
  EXPECT_EQ(race.racerCount, kMaxRacers);
  EXPECT_EQ(findRacer(memory(), race, handle(255)), nullptr);
  EXPECT_EQ(racerTable(memory())[kRacerEntries - 1].element, 0u);

  EXPECT_TRUE(raceOff(memory(), race, handle(3)));
  EXPECT_FALSE(raceOff(memory(), race, handle(3)));
  EXPECT_TRUE(raceOn(memory(), race, handle(255)));
}

TEST_F(Races, ThreeGatesMakeALapAndARacerPassesOneGatePerPass) {
  gate(0, 0, 0, 10);
  gate(20, 0, 20, 10);
  gate(40, 0, 40, 10);
  ASSERT_TRUE(raceOn(memory(), race, handle(1)));
  const RacerEntry& m = *findRacer(memory(), race, handle(1));
  place(1, 0, 5, 500);
  updateRace(memory(), race);
  EXPECT_EQ(m.nextGate, 1);
  updateRace(memory(), race);  // still inside gate 0, but gate 1 is next
  EXPECT_EQ(m.nextGate, 1);
  place(1, 20, 5, 500);
  updateRace(memory(), race);
  place(1, 40, 5, 500);
  updateRace(memory(), race);
  EXPECT_EQ(m.nextGate, 0);
  EXPECT_EQ(m.lap, 1);
}

TEST_F(Races, WithoutGatesNoRacerAdvances) {
  ASSERT_TRUE(raceOn(memory(), race, handle(0)));
  place(0, 0, 0, 100000);
  for (int i = 0; i < 5; ++i) updateRace(memory(), race);
  EXPECT_EQ(findRacer(memory(), race, handle(0))->nextGate, 0);
  EXPECT_EQ(findRacer(memory(), race, handle(0))->lap, 0);
}

TEST_F(Races, StandingsCountLapsThenGatesThenDistanceToTheNextGate) {
  gate(0, 0, 0, 10);    // centre (0, 5)
  gate(50, 0, 50, 10);  // centre (50, 5)
  for (int32_t i = 1; i <= 5; ++i) ASSERT_TRUE(raceOn(memory(), race, handle(i)));
  auto set = [&](int32_t i, int32_t lap, int32_t next, double x, double z) {
    RacerEntry* m = findRacer(memory(), race, handle(i));
    m->lap = lap;
    m->nextGate = next;
    place(i, x, z);
  };
  set(1, 2, 0, 0, 0);    // most laps
  set(2, 1, 1, 45, 5);   // 5 m from gate 1
  set(3, 1, 1, 50, 10);  // 5 m from gate 1: shares second place
  set(4, 1, 1, 30, 5);   // 20 m from gate 1
  set(5, 1, 0, 0, 6);    // on gate 0, an earlier gate
  std::vector<int32_t> places;
  for (int32_t i = 1; i <= 5; ++i) places.push_back(racePosition(memory(), race, handle(i)));
  EXPECT_EQ(places, (std::vector<int32_t>{1, 2, 2, 4, 5}));
  EXPECT_EQ(racePosition(memory(), race, handle(6)), -1);

  // Moving an entry (race_off of the first) does not change anyone's place.
  ASSERT_TRUE(raceOff(memory(), race, handle(1)));
  EXPECT_EQ(racerTable(memory())[0].element, static_cast<uint32_t>(handle(5)));
  places.clear();
  for (int32_t i = 2; i <= 5; ++i) places.push_back(racePosition(memory(), race, handle(i)));
  EXPECT_EQ(places, (std::vector<int32_t>{1, 1, 3, 4}));
}

TEST_F(Races, AResetEmptiesBothTables) {
  gate(0, 0, 10, 0);
  ASSERT_TRUE(setCheckpointHeight(memory(), race, 512, 0));
  ASSERT_TRUE(raceOn(memory(), race, handle(2)));
  resetRace(memory(), race);
  EXPECT_EQ(race.gateCount, 0);
  EXPECT_EQ(race.racerCount, 0);
  EXPECT_EQ(findRacer(memory(), race, handle(2)), nullptr);
  EXPECT_EQ(racerTable(memory())[0].element, 0u);
  EXPECT_EQ(gateTable(memory())[0].top, kUnlimitedTop);
  EXPECT_EQ(gateTable(memory())[0].bottom, kUnlimitedBottom);
  EXPECT_EQ(gateTable(memory())[0].x2, 0);
}

}  // namespace
}  // namespace quarn
