// Arbitrary bytes as a track file, loaded into a room of arbitrary size and then played with
// arbitrary operations (forward, loop, backward, reset to any record, a cursor moved anywhere).
// Only whole records of the file may be loaded, none past the room; every record played must
// be one of the file's; the cursor must stay on a record boundary of the track.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "world/element_handle.h"
#include "world/tracks.h"
#include "fuzz/fuzz_check.h"

namespace {

using quarn::fuzz::check;

constexpr uint32_t kGuard = 64;
constexpr uint8_t kGuardByte = 0xA5;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  if (size < 2) return 0;
  static const std::filesystem::path file = [] {
    auto d = std::filesystem::temp_directory_path() / ("quarn-track-reader-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(d);
    return d / "t.i3d";
  }();
  static EngineMemory memory;

  // The first two bytes choose the room (not always a whole number of records); the rest is
  // the file, and its bytes also drive the playing.
  const uint32_t room = (data[0] % 64) * kTrackRecordBytes + data[1] % kTrackRecordBytes;
  std::string_view content(reinterpret_cast<const char*>(data + 2), size - 2);
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
  }

  uint8_t* pool = memory.base(Arena::Pool);
  std::memset(pool, kGuardByte, kGuard + room + kGuard);
  TrackSpace space{memory.address(Arena::Pool) + kGuard, memory.address(Arena::Pool) + kGuard + room};
  ResourceSlot& slot = resourceTable(memory)[1];
  slot = ResourceSlot{};
  int32_t n = loadTrack(memory, file.string(), space, slot);

  const uint32_t expected = static_cast<uint32_t>(std::min<size_t>(content.size(), room) / kTrackRecordBytes);
  check(n >= 0 && static_cast<uint32_t>(n) == expected);
  check(slot.track.end - slot.track.first_record == expected * kTrackRecordBytes);
  check(space.next == slot.track.end);
  check(std::memcmp(pool + kGuard, content.data(), expected * kTrackRecordBytes) == 0);
  for (uint32_t i = 0; i < kGuard; ++i) check(pool[i] == kGuardByte);
  for (uint32_t i = kGuard + expected * kTrackRecordBytes; i < kGuard + room + kGuard; ++i)
    check(pool[i] == kGuardByte);

  ElementRecord& mover = elementTable(memory)[0];
  ElementRecord& track = elementTable(memory)[1];
  mover = ElementRecord{};
  track = ElementRecord{};
  track.current_frame = track.first_frame = slotAddress(memory, 1);
  track.track_cursor = slot.track.first_record;
  const uint32_t first = slot.track.first_record;
  bool moved = false;  // the cursor was last set to an arbitrary value

  for (size_t i = 0; i < content.size() && i < 256; ++i) {
    const uint8_t b = static_cast<uint8_t>(content[i]);
    int32_t result = 0;
    bool copied = false;
    switch (b % 5) {
      case 0:
        result = playTrack(memory, mover, track);
        copied = result == 0;
        break;
      case 1:
        result = playTrackLoop(memory, mover, track);
        // Wrapping round copies the second record.
        copied = result == 0 || track.track_cursor == first + 2 * kTrackRecordBytes;
        break;
      case 2:
        result = playTrackBack(memory, mover, track);
        break;
      case 3:
        if (!resetTrackCursor(memory, track, static_cast<int32_t>(b / 5) - 8) && moved) continue;
        break;
      default:
        // A brain may write any word of the record, the cursor included.
        std::memcpy(&track.track_cursor, data + (i % (size - 1)), std::min<size_t>(4, size - i % (size - 1)));
        moved = true;
        continue;
    }
    moved = false;
    check(result == 0 || result == -1);
    const uint32_t cursor = track.track_cursor;
    check(cursor >= first && cursor <= slot.track.end && (cursor - first) % kTrackRecordBytes == 0);
    // A forward play copies the record just behind the new cursor, as the file holds it.
    if (copied && cursor > first) {
      check(std::memcmp(&mover.velocity, content.data() + (cursor - first - kTrackRecordBytes), 12) == 0);
    }
  }
  return 0;
}
