#include "world/races.h"

#include <cstdlib>
#include <cstring>

#include "world/element_handle.h"
#include "world/units.h"

namespace quarn {

namespace {

constexpr int32_t kRightAngle = kHalfTurn / 2;

constexpr Gate kDefaultGate{0, 0, 0, 0, kUnlimitedTop, kUnlimitedBottom};

// Position units to millimetres, as every coordinate a brain gives a gate is taken.
constexpr int32_t toMillimetres(int32_t v) { return v >> 9; }

// An offset along the gate, in position units: inside when it lies between the two ends.
constexpr bool alongGate(int64_t offset, int64_t length) { return offset >= 0 && offset <= length; }

// The heading of a ground vector in millimetres, as direction_xz finds it: 0 along +z, a right
// angle less than that along +x, from the arctangent table of the tangent x 1024.
int32_t headingOf(const int32_t* arctan, int32_t dx, int32_t dz) {
  int64_t ratio = dx == 0 ? 0 : std::llabs(static_cast<int64_t>(dz) * 1024 / dx);
  return tableHeading(arctan, dx, dz, ratio, 1);
}

double groundDistanceSquared(const ElementRecord& e, int64_t cx, int64_t cz) {
  double dx = static_cast<double>((e.position.x >> 9) - cx);
  double dz = static_cast<double>((e.position.z >> 9) - cz);
  return dx * dx + dz * dz;
}

}  // namespace

Gate* gateTable(const EngineMemory& memory) { return memory.at<Gate>(Arena::RaceCheckpoints); }
RacerEntry* racerTable(const EngineMemory& memory) { return memory.at<RacerEntry>(Arena::Racers); }

static_assert(kGateCapacity * sizeof(Gate) <= arenaCapacity(Arena::RaceCheckpoints));
static_assert(kRacerEntries * sizeof(RacerEntry) <= arenaCapacity(Arena::Racers));

void resetCheckpoints(const EngineMemory& memory, RaceState& race) {
  Gate* gates = gateTable(memory);
  for (int32_t i = 0; i < kGateCapacity; ++i) gates[i] = kDefaultGate;
  race.gateCount = 0;
}

void resetRace(const EngineMemory& memory, RaceState& race) {
  resetCheckpoints(memory, race);
  std::memset(racerTable(memory), 0, kRacerEntries * sizeof(RacerEntry));
  race.racerCount = 0;
}

bool addCheckpoint(const EngineMemory& memory, RaceState& race, int32_t x1, int32_t z1, int32_t x2,
                   int32_t z2) {
  if (race.gateCount < 0 || race.gateCount >= kGateCapacity) return false;
  Gate& g = gateTable(memory)[race.gateCount++];
  g.x1 = toMillimetres(x1);
  g.z1 = toMillimetres(z1);
  g.x2 = toMillimetres(x2);
  g.z2 = toMillimetres(z2);
  return true;
}

bool setCheckpointHeight(const EngineMemory& memory, const RaceState& race, int32_t top, int32_t bottom) {
  if (race.gateCount <= 0 || race.gateCount > kGateCapacity) return false;
  Gate& g = gateTable(memory)[race.gateCount - 1];
  g.top = toMillimetres(top);
  g.bottom = toMillimetres(bottom);
  return true;
}

// Everything is worked in 64 bits, so no coordinate a brain can give wraps round into a gate.
bool insideGate(const TrigTables& tables, const Gate& gate, const ElementRecord& element) {
  int32_t y = toMillimetres(element.position.y);
  if (y > gate.top || y < gate.bottom) return false;
  int64_t px = element.position.x;
  int64_t pz = element.position.z;
  int64_t ax = static_cast<int64_t>(gate.x1) * 512;
  int64_t az = static_cast<int64_t>(gate.z1) * 512;
  int64_t dx = (static_cast<int64_t>(gate.x2) - gate.x1) * 512;
  int64_t dz = (static_cast<int64_t>(gate.z2) - gate.z1) * 512;
  int64_t r = static_cast<int64_t>(element.radius) * 512;

  if (dx == 0 && dz == 0) return false;
  if (dx == 0) {
    if (dz < 0) {
      az += dz;
      dz = -dz;
    }
    return alongGate(pz - az, dz) && std::llabs(px - ax) <= r;
  }
  if (dz == 0) {
    if (dx < 0) {
      ax += dx;
      dx = -dx;
    }
    return alongGate(px - ax, dx) && std::llabs(pz - az) <= r;
  }

  // A slanting gate is turned about its first end until it lies along +x, and the element's
  // offset from that end with it. The heading counts from +z, so the turn is the heading
  // negated less a right angle (turned by the negated heading alone, the gate would lie along
  // +z, and nothing could ever pass it).
  auto gx = static_cast<int32_t>(gate.x2 - static_cast<int64_t>(gate.x1));
  auto gz = static_cast<int32_t>(gate.z2 - static_cast<int64_t>(gate.z1));
  int32_t turn = normalizeAngle(-headingOf(tables.arctan, gx, gz) - kRightAngle);
  AnglePair along = rotatePair(tables.sine, gx, gz, turn);
  AnglePair offset = rotatePair(tables.sine, static_cast<int32_t>((px - ax) >> 9),
                                static_cast<int32_t>((pz - az) >> 9), turn);
  int64_t length = static_cast<int64_t>(along.p) * 512;
  return alongGate(static_cast<int64_t>(offset.p) * 512, length) &&
         std::llabs(static_cast<int64_t>(offset.q) * 512) <= r;
}

bool insideCheckpoint(const EngineMemory& memory, int32_t gate, const ElementRecord& element) {
  if (gate < 0 || gate >= kGateCapacity) return false;
  return insideGate(trigTables(memory), gateTable(memory)[gate], element);
}

RacerEntry* findRacer(const EngineMemory& memory, const RaceState& race, int32_t handle) {
  RacerEntry* racers = racerTable(memory);
  for (int32_t i = 0; i < race.racerCount && i < kRacerEntries; ++i)
    if (racers[i].element == static_cast<uint32_t>(handle)) return &racers[i];
  return nullptr;
}

bool raceOn(const EngineMemory& memory, RaceState& race, int32_t handle) {
  if (elementRecord(memory, handle) == nullptr) return false;
  if (race.racerCount < 0 || race.racerCount >= kMaxRacers) return false;
  if (findRacer(memory, race, handle) != nullptr) return false;
  racerTable(memory)[race.racerCount++] = RacerEntry{static_cast<uint32_t>(handle), 0, 0, 0};
  return true;
}

bool raceOff(const EngineMemory& memory, RaceState& race, int32_t handle) {
  RacerEntry* entry = findRacer(memory, race, handle);
  if (entry == nullptr) return false;
  RacerEntry* racers = racerTable(memory);
  *entry = racers[race.racerCount - 1];
  racers[race.racerCount - 1] = RacerEntry{};
  --race.racerCount;
  return true;
}

void updateRace(const EngineMemory& memory, const RaceState& race) {
  RacerEntry* racers = racerTable(memory);
  TrigTables tables = trigTables(memory);
  Gate* gates = gateTable(memory);
  for (int32_t i = 0; i < race.racerCount && i < kRacerEntries; ++i) {
    RacerEntry& m = racers[i];
    const ElementRecord* e = elementRecord(memory, static_cast<int32_t>(m.element));
    if (e == nullptr || m.nextGate < 0 || m.nextGate >= kGateCapacity) continue;
    if (!insideGate(tables, gates[m.nextGate], *e)) continue;
    m.nextGate = wrap32(static_cast<int64_t>(m.nextGate) + 1);
    if (m.nextGate >= race.gateCount) {
      m.nextGate = 0;
      m.lap = wrap32(static_cast<int64_t>(m.lap) + 1);
    }
  }
}

// A next gate outside the list (a brain may set any number) is measured from the ground origin,
// as the centre of an unused entry would be.
int32_t racePosition(const EngineMemory& memory, const RaceState& race, int32_t handle) {
  const RacerEntry* m = findRacer(memory, race, handle);
  if (m == nullptr) return -1;
  int64_t cx = 0;
  int64_t cz = 0;
  if (m->nextGate >= 0 && m->nextGate < kGateCapacity) {
    const Gate& g = gateTable(memory)[m->nextGate];
    cx = (static_cast<int64_t>(g.x1) + g.x2) >> 1;
    cz = (static_cast<int64_t>(g.z1) + g.z2) >> 1;
  }
  const ElementRecord* e = elementRecord(memory, handle);
  if (e == nullptr) return -1;
  int64_t own = nearestRoot(groundDistanceSquared(*e, cx, cz));
  int32_t place = 1;
  const RacerEntry* racers = racerTable(memory);
  for (int32_t i = 0; i < race.racerCount && i < kRacerEntries; ++i) {
    const RacerEntry& o = racers[i];
    if (&o == m) continue;
    bool ahead = o.lap > m->lap || (o.lap == m->lap && o.nextGate > m->nextGate);
    if (!ahead && o.lap == m->lap && o.nextGate == m->nextGate) {
      const ElementRecord* other = elementRecord(memory, static_cast<int32_t>(o.element));
      ahead = other != nullptr && nearestRoot(groundDistanceSquared(*other, cx, cz)) < own;
    }
    if (ahead) ++place;
  }
  return place;
}

}  // namespace quarn
