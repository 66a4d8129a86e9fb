#include "world/tracks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

#include "core/game_folder_files.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/units.h"

namespace quarn {

static_assert(kTrackBufferBytes == arenaCapacity(Arena::TrackBuffer));

namespace {

// Far more than the track space can hold: a larger file is no track of ours.
constexpr size_t kMaxTrackFileBytes = size_t{64} << 20;

TrackRecord* bufferRecord(const EngineMemory& memory, uint32_t offset) {
  return memory.at<TrackRecord>(Arena::TrackBuffer, offset);
}

int32_t difference(int32_t now, int32_t before) { return wrap32(static_cast<int64_t>(now) - before); }
int32_t negated(int32_t v) { return wrap32(-static_cast<int64_t>(v)); }

// The records of a TRACK element, checked: both ends inside one arena, whole records between
// them. Empty for anything else.
struct TrackExtent {
  bool isTrack = false;
  uint32_t first = 0;
  uint32_t end = 0;
};

TrackExtent extentOf(const EngineMemory& memory, const ElementRecord& track) {
  const ResourceSlot* slot = resourceSlot(memory, track.current_frame);
  if (slot == nullptr || slot->kind_tag != kTagTrack) return {};
  uint32_t first = slot->track.first_record;
  uint32_t end = slot->track.end;
  if (end < first || (end - first) % kTrackRecordBytes != 0) return {true, first, first};
  if (end > first && memory.host(first, end - first) == nullptr) return {true, first, first};
  return {true, first, end};
}

// The cursor when it is on a record boundary of the track (the end included); a cursor that
// a brain moved anywhere else counts as being at the end, and is put there by the next play.
uint32_t cursorOf(const TrackExtent& t, uint32_t cursor) {
  if (cursor < t.first || cursor > t.end || (cursor - t.first) % kTrackRecordBytes != 0) return t.end;
  return cursor;
}

void copyRecord(const EngineMemory& memory, uint32_t at, ElementRecord& mover, bool negate) {
  TrackRecord r;
  std::memcpy(&r, memory.host(at, kTrackRecordBytes), kTrackRecordBytes);
  if (negate) {
    r.move = {negated(r.move.x), negated(r.move.y), negated(r.move.z)};
    r.turn = {negated(r.turn.x), negated(r.turn.y), negated(r.turn.z)};
  }
  mover.velocity = r.move;
  mover.spin = r.turn;
}

}  // namespace

void recordTrackFrame(const EngineMemory& memory, TrackRecording& recording, const ElementRecord& element) {
  uint32_t cursor = recording.cursor;
  // Both the record at the cursor and the one after it are written.
  if (cursor % kTrackRecordBytes != 0 || cursor > kTrackBufferBytes - 2 * kTrackRecordBytes) return;
  TrackRecord& here = *bufferRecord(memory, cursor);
  TrackRecord& next = *bufferRecord(memory, cursor + kTrackRecordBytes);
  if (cursor == 0) here = TrackRecord{};
  const int32_t now[6] = {element.position.x, element.position.y, element.position.z,
                          element.rotation.x, element.rotation.y, element.rotation.z};
  int32_t* hereWords = &here.move.x;
  int32_t* nextWords = &next.move.x;
  for (int i = 0; i < 6; ++i) {
    nextWords[i] = now[i];
    hereWords[i] = difference(now[i], hereWords[i]);
  }
  recording.cursor = cursor + kTrackRecordBytes;
}

void resetTrackRecording(TrackRecording& recording) { recording.cursor = 0; }

std::span<const uint8_t> recordedTrack(const EngineMemory& memory, const TrackRecording& recording) {
  uint32_t bytes = std::min(recording.cursor, kTrackBufferBytes);
  return {memory.base(Arena::TrackBuffer), bytes};
}

int32_t loadTrack(const EngineMemory& memory, const std::string& path, TrackSpace& space, ResourceSlot& slot,
                  const WarningSink& warn) {
  slot.kind_tag = kTagTrack;
  uint32_t room = space.end > space.next ? space.end - space.next : 0;
  uint32_t capacity = room - room % kTrackRecordBytes;
  uint8_t* dest = capacity == 0 ? nullptr : memory.host(space.next, capacity);
  if (dest == nullptr) capacity = 0;
  slot.track.first_record = slot.track.end = space.next;

  std::string bytes;
  if (readStoredFile(path, kMaxTrackFileBytes, bytes) != FileRead::Ok) {
    warnTo(warn, "track \"" + path + "\" cannot be read; it is played as one zero record");
    if (capacity == 0) return 0;
    std::memset(dest, 0, kTrackRecordBytes);
    slot.track.end = space.next += kTrackRecordBytes;
    return 1;
  }
  // Whole records only, so that the bytes of a cut last record never reach the space.
  size_t wholeInFile = bytes.size() - bytes.size() % kTrackRecordBytes;
  uint32_t whole = static_cast<uint32_t>(std::min<size_t>(wholeInFile, capacity));
  if (whole > 0) std::memcpy(dest, bytes.data(), whole);
  if (whole < wholeInFile) {
    warnTo(warn, "track \"" + path + "\" is larger than the " + std::to_string(capacity) +
                     " bytes free for tracks; only its first " + std::to_string(whole / kTrackRecordBytes) +
                     " records are played");
  } else if (size_t cut = bytes.size() % kTrackRecordBytes; cut != 0) {
    warnTo(warn, "track \"" + path + "\" ends inside a record; its last " + std::to_string(cut) +
                     " bytes are not played");
  }
  slot.track.end = space.next += whole;
  return static_cast<int32_t>(whole / kTrackRecordBytes);
}

int32_t playTrack(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track) {
  TrackExtent t = extentOf(memory, track);
  if (!t.isTrack) return 0;
  uint32_t cursor = cursorOf(t, track.track_cursor);
  if (cursor >= t.end) {
    track.track_cursor = t.end;
    return -1;
  }
  copyRecord(memory, cursor, mover, false);
  track.track_cursor = cursor + kTrackRecordBytes;
  return 0;
}

int32_t playTrackLoop(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track) {
  TrackExtent t = extentOf(memory, track);
  if (!t.isTrack) return 0;
  uint32_t cursor = cursorOf(t, track.track_cursor);
  int32_t result = 0;
  if (cursor >= t.end) {
    // The first record is the absolute start of a recording, not a step of it. A track of one
    // record has no second record to go back to.
    if (t.end - t.first < 2 * kTrackRecordBytes) {
      track.track_cursor = t.end;
      return -1;
    }
    cursor = t.first + kTrackRecordBytes;
    result = -1;
  }
  copyRecord(memory, cursor, mover, false);
  track.track_cursor = cursor + kTrackRecordBytes;
  return result;
}

int32_t playTrackBack(const EngineMemory& memory, ElementRecord& mover, ElementRecord& track) {
  TrackExtent t = extentOf(memory, track);
  if (!t.isTrack) return 0;
  uint32_t cursor = cursorOf(t, track.track_cursor);
  int32_t result = 0;
  if (cursor <= t.first) {
    cursor = t.end;
    result = -1;
  }
  if (cursor == t.first) {  // a track without records
    track.track_cursor = t.first;
    return -1;
  }
  cursor -= kTrackRecordBytes;
  copyRecord(memory, cursor, mover, true);
  track.track_cursor = cursor;
  return result;
}

bool resetTrackCursor(const EngineMemory& memory, ElementRecord& track, int32_t n) {
  TrackExtent t = extentOf(memory, track);
  if (!t.isTrack || n < 0) return false;
  uint64_t at = t.first + static_cast<uint64_t>(n) * kTrackRecordBytes;
  if (at >= t.end) return false;
  track.track_cursor = static_cast<uint32_t>(at);
  return true;
}

}  // namespace quarn
