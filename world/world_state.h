#pragma once
// What the world keeps for the project that runs, besides the element table: the last used
// element, the tick's counters, the motion stack's top, the boxes as the scene built them, the
// way out to the element sounds, the track recording, the spline slots, the race counts, the
// collision pairs and the ground maps.

#include <array>
#include <cstdint>
#include <functional>

#include "world/collision_pass.h"
#include "world/element_record.h"
#include "world/races.h"
#include "world/splines.h"
#include "world/ground_state.h"
#include "world/tick.h"
#include "world/tracks.h"

namespace quarn {

// Entries of 12 words (position, rotation, velocity, spin) in the motion stack arena.
inline constexpr uint32_t kMotionStackEntries = 128;
inline constexpr uint32_t kMotionEntryWords = 12;

// The sound system's side of the element instructions. Unset while element sounds are not
// part of the build; the instructions then say so in the log.
struct ElementSoundHooks {
  std::function<void(int32_t element)> start;       // `on`: play from the start
  std::function<void(int32_t element)> stop;        // `off` of a looping sound
  std::function<void(int32_t element)> listenFrom;  // `hearer`
};

struct WorldState {
  int32_t lastElement = 0;  // element count - 1
  TickState tick;
  uint32_t motionStackTop = 0;  // entries on the motion stack
  int32_t listener = 0;         // element number the sound is heard from
  // Each element's box before any scaling, as the scene build left it; scale changes rescale
  // the record's box from it.
  std::array<RecordBox, kElementCount> unscaledBoxes{};
  ElementSoundHooks sounds;
  TrackRecording trackRecording;  // kept from run to run: a run appends to the recording
  SplineSlots splines;
  RaceState race;
  CollisionState collisions;  // the pair list of the channel table
  GroundState ground;         // ground maps, the ground boundary and the volume
};

// A project starts: its last element, fresh tick counters, an empty motion stack, the sound heard
// from element 0, empty spline slots. The sound hooks and the track recording stay; the race
// tables live in their arenas and are reset with them (resetRace).
void startWorld(WorldState& world, int32_t lastElement);

// Keeps every record's box as it is now as its unscaled box.
void keepUnscaledBoxes(WorldState& world, const ElementRecord* table);

}  // namespace quarn
