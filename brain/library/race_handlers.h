#pragma once
// Races and checkpoints: brains lay out the gates and enter racers; the race update of each
// frame-loop pass moves racers through their gates (world/races.h), and brains read laps and
// standings back. No instruction here reports an error: full tables ignore additions, and
// questions about elements that do not race answer -1.

#include "brain/library/element_access.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Gate ends and heights in position units (kept in millimetres).
int32_t checkpointAdd(Engine*, int32_t x1, int32_t z1, int32_t x2, int32_t z2, int32_t);
int32_t checkpointHeightSet(Engine*, int32_t top, int32_t bottom, int32_t, int32_t, int32_t);
int32_t checkpointReset(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t);
// -1 when e stands inside gate k, else 0.
int32_t checkpoint(Engine*, int32_t e, int32_t k, int32_t, int32_t, int32_t);

int32_t raceOnHandler(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t raceOffHandler(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
// The laps completed: the lap count, less one while the racer has not yet passed gate 0 of its
// current lap. -1 for an element that does not race.
int32_t raceLap(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t raceLapSet(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t raceNextCheckpoint(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t raceNextCheckpointSet(Engine*, int32_t e, int32_t v, int32_t, int32_t, int32_t);
int32_t racePositionHandler(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kRaceBindings[] = {
    bind<&checkpointAdd>("checkpoint_add"),
    bind<&checkpointHeightSet>("checkpoint_height_set"),
    bind<&checkpointReset>("checkpoint_reset"),
    bind<&checkpoint>("checkpoint"),
    bind<&raceOnHandler>("race_on"),
    bind<&raceOffHandler>("race_off"),
    bind<&raceLap>("race_lap"),
    bind<&raceLapSet>("race_lap_set"),
    bind<&raceNextCheckpoint>("race_next_checkpoint"),
    bind<&raceNextCheckpointSet>("race_next_checkpoint_set"),
    bind<&racePositionHandler>("race_position"),
};

}  // namespace quarn::handlers
