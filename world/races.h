#pragma once
// Races: a list of checkpoint gates and a table of racers, each racer an element with its lap
// count and the gate it must pass next. Once per frame-loop pass the race update moves every
// racer that stands inside its next gate on to the following one; after the last gate it
// starts a new lap at gate 0.
//
// A gate is the vertical band over the ground segment (x1, z1)-(x2, z2), between a bottom and
// a top height, all in millimetres. An element is inside it when its position lies over the
// segment (between its ends, along it) and no further from the segment's line than its own
// radius, and its height lies in the band.
//
// Both tables live in their arenas for the whole process; the counts live in RaceState. Every
// input comes from brains, so every index and handle is checked: a full table ignores further
// additions, a handle that names no element is never a racer.

#include <cstdint>

#include "core/engine_memory.h"
#include "world/element_record.h"
#include "world/table_geometry.h"

namespace quarn {

inline constexpr int32_t kGateCapacity = 1000;
inline constexpr int32_t kRacerEntries = 256;
// One entry of the table is never used, so at most 255 elements race at once.
inline constexpr int32_t kMaxRacers = kRacerEntries - 1;
inline constexpr int32_t kUnlimitedTop = INT32_MAX;
inline constexpr int32_t kUnlimitedBottom = INT32_MIN;

// Six words per gate, in the arena's order; millimetres.
struct Gate {
  int32_t x1, z1, x2, z2;
  int32_t top, bottom;
};
static_assert(sizeof(Gate) == 24);

struct RacerEntry {
  uint32_t element;  // the element's handle
  int32_t lap;
  int32_t nextGate;
  int32_t unused;
};
static_assert(sizeof(RacerEntry) == 16);

struct RaceState {
  int32_t gateCount = 0;
  int32_t racerCount = 0;
};

// The two arenas as host arrays.
Gate* gateTable(const EngineMemory& memory);
RacerEntry* racerTable(const EngineMemory& memory);

// Every gate takes the unlimited height band and zero ends, and the count becomes 0.
void resetCheckpoints(const EngineMemory& memory, RaceState& race);
// The state of a run that starts: no gates, no racers, every entry of both tables cleared.
void resetRace(const EngineMemory& memory, RaceState& race);

// Appends a gate whose ends are given in position units (1/512 mm); its height band stays as
// the entry held it. False when the list is full.
bool addCheckpoint(const EngineMemory& memory, RaceState& race, int32_t x1, int32_t z1, int32_t x2,
                   int32_t z2);
// Top and bottom (position units) of the last gate added; false when none was.
bool setCheckpointHeight(const EngineMemory& memory, const RaceState& race, int32_t top, int32_t bottom);

// Whether the element stands inside the gate. A gate whose ends coincide is never passed.
bool insideGate(const TrigTables& tables, const Gate& gate, const ElementRecord& element);
// The same for gate number `gate` of the list (any of the 1000 entries, used or not); false
// for a number outside 0..999.
bool insideCheckpoint(const EngineMemory& memory, int32_t gate, const ElementRecord& element);

// The racer entry of an element handle, or nullptr when it does not race.
RacerEntry* findRacer(const EngineMemory& memory, const RaceState& race, int32_t handle);
// Makes the element a racer at lap 0 before gate 0. False when the handle names no element,
// the element races already, or 255 elements race.
bool raceOn(const EngineMemory& memory, RaceState& race, int32_t handle);
// The last entry takes the removed one's place. False when the element did not race.
bool raceOff(const EngineMemory& memory, RaceState& race, int32_t handle);

// One pass: each racer inside its next gate moves on by one gate; past the last gate it goes
// back to gate 0 and its lap count grows by one.
void updateRace(const EngineMemory& memory, const RaceState& race);

// The racer's place in the standings, 1 for the leader; -1 when the element does not race.
// A racer is ahead of another with more laps, then with a later next gate, then nearer (in
// millimetres on the ground) to the centre of the other's next gate. Equal racers share a place.
int32_t racePosition(const EngineMemory& memory, const RaceState& race, int32_t handle);

}  // namespace quarn
