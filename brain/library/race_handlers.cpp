/*
 * Carries the race and checkpoint instructions into world/races.h. The gate and entry instructions
 * forward to addCheckpoint, setCheckpointHeight, resetCheckpoints, raceOn or raceOff on
 * world(engine).race and answer 0. The lap and gate instructions look up the element's entry
 * through findRacer and read or write its lap and nextGate fields directly. Where an element has
 * no entry, the setters do nothing and the readers answer -1.
 */
#include "brain/library/race_handlers.h"

#include "world/races.h"
#include "world/units.h"

namespace quarn::handlers {

namespace {

// Answers null when findRacer finds no entry for e in the race.
RacerEntry* racer(Engine* engine, int32_t e) { return findRacer(engine->memory, world(engine).race, e); }

}  // namespace

int32_t checkpointAdd(Engine* engine, int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t) {
  addCheckpoint(engine->memory, world(engine).race, x1, z1, x2, z2);
  return 0;
}

int32_t checkpointHeightSet(Engine* engine, int32_t top, int32_t bottom, int32_t, int32_t, int32_t) {
  setCheckpointHeight(engine->memory, world(engine).race, top, bottom);
  return 0;
}

int32_t checkpointReset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  resetCheckpoints(engine->memory, world(engine).race);
  return 0;
}

int32_t checkpoint(Engine* engine, int32_t e, int32_t k, int32_t, int32_t, int32_t) {
  const ElementRecord* r = record(engine, e);
  // An unresolved handle answers 0 without consulting the gate.
  return r != nullptr && insideCheckpoint(engine->memory, k, *r) ? -1 : 0;
}

int32_t raceOnHandler(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  raceOn(engine->memory, world(engine).race, e);
  return 0;
}

int32_t raceOffHandler(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  raceOff(engine->memory, world(engine).race, e);
  return 0;
}

int32_t raceLap(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const RacerEntry* m = racer(engine, e);
  if (m == nullptr) return -1;
  // With a lap of 3, a nextGate of 0 answers 2 and a nextGate of 1 answers 3. The subtraction is
  // done in 64 bits before wrap32.
  return m->nextGate == 0 ? wrap32(static_cast<int64_t>(m->lap) - 1) : m->lap;
}

int32_t raceLapSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  // Any value is stored, negative ones included. A non-racer is ignored, and the answer is still
  // 0.
  if (RacerEntry* m = racer(engine, e)) m->lap = v;
  return 0;
}

int32_t raceNextCheckpoint(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  const RacerEntry* m = racer(engine, e);
  return m == nullptr ? -1 : m->nextGate;
}

int32_t raceNextCheckpointSet(Engine* engine, int32_t e, int32_t v, int32_t, int32_t, int32_t) {
  // The gate number is stored unchecked, so the next gate can be set past the last one laid out.
  if (RacerEntry* m = racer(engine, e)) m->nextGate = v;
  return 0;
}

int32_t racePositionHandler(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  return racePosition(engine->memory, world(engine).race, e);
}

}  // namespace quarn::handlers
