#pragma once
// Tracks and splines: recording an element's motion into the track buffer, playing a TRACK
// element's records into another element's velocity and spin, and the 50 spline slots whose
// keyed positions move elements along straight or smooth paths.

#include "brain/library/element_access.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Appends e's position and rotation to the recording.
int32_t trackRecord(Engine*, int32_t e, int32_t, int32_t, int32_t, int32_t);
int32_t trackRecordReset(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t);
// The next record of track t into e's velocity and spin: -1 at the end (or, for the loop and
// backward forms, on wrapping round), else 0.
int32_t trackPlay(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
int32_t trackPlayLoop(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
int32_t trackPlayBack(Engine*, int32_t e, int32_t t, int32_t, int32_t, int32_t);
// Track t plays record n next, when it has one.
int32_t trackPlayReset(Engine*, int32_t t, int32_t n, int32_t, int32_t, int32_t);

// Spline keys: e's position, or the given one, at `time` in slot `index` (0..49).
int32_t splineKeyAdd(Engine*, int32_t index, int32_t e, int32_t time, int32_t, int32_t);
int32_t splineKeySet(Engine*, int32_t index, int32_t x, int32_t y, int32_t z, int32_t time);
int32_t splineKeyRemove(Engine*, int32_t index, int32_t time, int32_t, int32_t, int32_t);
// e moves to the slot's position at `time`: along straight lines for mode 1, a smooth curve
// for any other mode.
int32_t spline(Engine*, int32_t index, int32_t e, int32_t mode, int32_t time, int32_t);
// One coordinate of the same position (0 for an index outside 0..49).
int32_t splinePosX(Engine*, int32_t index, int32_t mode, int32_t time, int32_t, int32_t);
int32_t splinePosY(Engine*, int32_t index, int32_t mode, int32_t time, int32_t, int32_t);
int32_t splinePosZ(Engine*, int32_t index, int32_t mode, int32_t time, int32_t, int32_t);

inline constexpr HandlerBinding kTrackBindings[] = {
    bind<&trackRecord>("track_record"),
    bind<&trackRecordReset>("track_record_reset"),
    bind<&trackPlay>("track_play"),
    bind<&trackPlayLoop>("track_play_loop"),
    bind<&trackPlayBack>("track_play_back"),
    bind<&trackPlayReset>("track_play_reset"),
    bind<&splineKeyAdd>("spline_key_add"),
    bind<&splineKeySet>("spline_key_set"),
    bind<&splineKeyRemove>("spline_key_remove"),
    bind<&spline>("spline"),
    bind<&splinePosX>("spline_pos_x"),
    bind<&splinePosY>("spline_pos_y"),
    bind<&splinePosZ>("spline_pos_z"),
};

}  // namespace quarn::handlers
