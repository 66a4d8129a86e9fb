#pragma once
// Tracks: motion recorded frame by frame and played back into another element.
//
// A track is a sequence of 24-byte records, one per frame: the change of position x, y, z and
// of rotation x, y, z since the frame before, six little-endian 32-bit values. The first record
// of a recording holds the absolute position and rotation instead, which is why a looping
// playback starts again at the second record.
//
// Recording goes into the TrackBuffer arena, which lives as long as the program: every run
// appends to it until a brain starts it again. The record at the write cursor always holds the
// last absolute values, ready to be turned into a change by the next frame; what lies before
// the cursor is the recording.
//
// A TRACK element's slot holds the engine addresses of its first record and of the end of its
// records; its `track_cursor` is the next record to play. Slots, cursors and files all come
// from outside (a brain can write any record word, a file can hold anything), so every read
// checks that the record lies inside the track and inside engine memory.

#include <cstdint>
#include <span>
#include <string>

#include "core/engine_memory.h"
#include "world/element_record.h"
#include "world/resource_slot.h"
#include "world/warning_sink.h"

namespace quarn {

inline constexpr uint32_t kTrackRecordBytes = 24;
// The recording ends where the next record would no longer fit behind the one at the cursor.
inline constexpr uint32_t kTrackBufferBytes = 524288;
// A message counts whole seconds of 30 records.
inline constexpr uint32_t kTrackBytesPerSecond = 30 * kTrackRecordBytes;

struct TrackRecord {
  Vec3i move;  // position change (the absolute position in a recording's first record)
  Vec3i turn;  // rotation change (the absolute rotation in a recording's first record)
};
static_assert(sizeof(TrackRecord) == kTrackRecordBytes);

// The write cursor of the TrackBuffer, in bytes from its start.
struct TrackRecording {
  uint32_t cursor = 0;
};

// Appends one frame of the element's position and rotation. Nothing happens when the buffer
// has no room for it.
void recordTrackFrame(const EngineMemory& memory, TrackRecording& recording, const ElementRecord& element);
// The next recording starts at the beginning of the buffer.
void resetTrackRecording(TrackRecording& recording);
// The recorded bytes: from the start of the buffer to the cursor.
std::span<const uint8_t> recordedTrack(const EngineMemory& memory, const TrackRecording& recording);

// Free room for loaded tracks: engine addresses [next, end) inside one arena.
struct TrackSpace {
  uint32_t next = 0;
  uint32_t end = 0;
};

// Loads a track file into the space and points the slot at it (and tags it as a track's). The
// file's whole records are loaded; bytes after the last whole record are not. A file that
// cannot be read (missing, a folder) gives a track of one zero record; an empty file gives a
// track without records. A file larger than the free space keeps the records that fit, and
// says so. Answers the number of records loaded.
int32_t loadTrack(const EngineMemory& memory, const std::string& path, TrackSpace& space, ResourceSlot& slot,
                  const WarningSink& warn = {});

// Playing a track element `track` into the element `mover` (its velocity takes the position
// part of a record, its spin the rotation part). Each answers -1 at the end (or on wrapping
// round) and 0 otherwise; nothing happens, answering 0, when `track` is not a TRACK element.
// `track_play`: the record at the cursor, then the cursor moves on; at the end nothing is copied.
int32_t playTrack(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track);
// `track_play_loop`: at the end the cursor first goes back to the second record.
int32_t playTrackLoop(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track);
// `track_play_back`: the cursor steps back one record, which is copied negated; at the first
// record the cursor first wraps round to the end.
int32_t playTrackBack(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track);
// `track_play_reset`: the cursor goes to record n when the track has one; false otherwise.
bool resetTrackCursor(const EngineMemory& memory, ElementRecord& track, int32_t n);

}  // namespace quarn
