// Tracks: recording into the track buffer, loading track files of any shape into a TRACK
// element, and playing them forward, in a loop and backward.

#include "world/tracks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

// Lays the records out as a track file's bytes, exactly as they sit in memory.
std::string recordBytes(const std::vector<TrackRecord>& records) {
  std::string bytes(records.size() * sizeof(TrackRecord), '\0');
  std::memcpy(bytes.data(), records.data(), bytes.size());
  return bytes;
}

// Record n moves (n, 2n, -n) and turns (10n, 0, -10n), so velocity.x after playing tells which
// record was used, and its sign tells the direction.
TrackRecord sample(int32_t n) { return {{n, 2 * n, -n}, {10 * n, 0, -10 * n}}; }

std::vector<TrackRecord> samples(int32_t count) {
  std::vector<TrackRecord> r;
  for (int32_t i = 1; i <= count; ++i) r.push_back(sample(i));
  return r;
}

class Tracks : public ::testing::Test {
 protected:
  Tracks() : memory_(std::make_unique<EngineMemory>()) {}

  const EngineMemory& memory() const { return *memory_; }
  ElementRecord& record(int32_t i) { return elementTable(*memory_)[i]; }
  ResourceSlot& slot(int32_t i) { return resourceTable(*memory_)[i]; }

  // Element 1 becomes a TRACK element holding the file's records, loaded into the pool.
  int32_t loadIntoElement1(const std::string& path, uint32_t room = 1 << 20) {
    // The records may fill the pool from its start up to `room` bytes.
    TrackSpace space{memory_->address(Arena::Pool), memory_->address(Arena::Pool) + room};
    int32_t n =
        loadTrack(*memory_, path, space, slot(1), [this](std::string_view w) { warnings.emplace_back(w); });
    // The element's frames are set to its resource slot's address. The cursor is set only after
    // loadTrack, because the slot's first_record is set by that load.
    record(1).current_frame = record(1).first_frame = slotAddress(*memory_, 1);
    record(1).track_cursor = slot(1).track.first_record;
    return n;
  }
  int32_t loadIntoElement1(const std::vector<TrackRecord>& records) {
    test::writeFile(dir / "t.i3d", recordBytes(records));
    return loadIntoElement1((dir / "t.i3d").string());
  }
  // The cursor's distance from the first record, counted in whole records.
  uint32_t recordsPlayed() const {
    return (elementTable(*memory_)[1].track_cursor - resourceTable(*memory_)[1].track.first_record) /
           kTrackRecordBytes;
  }

  test::ScratchDir dir;
  std::vector<std::string> warnings;
  std::unique_ptr<EngineMemory> memory_;
};

TEST_F(Tracks, RecordingKeepsTheStartAbsoluteAndThenTheChanges) {
  TrackRecording rec;
  ElementRecord e{};
  for (int32_t frame = 0; frame < 30; ++frame) {
    e.position = {1000 + frame * 5, 7, -frame};
    e.rotation = {0, 90 * frame, 184319};
    recordTrackFrame(memory(), rec, e);
  }
  std::span<const uint8_t> bytes = recordedTrack(memory(), rec);
  // 30 records of 24 bytes each.
  ASSERT_EQ(bytes.size(), 720u);
  EXPECT_EQ(bytes.size() / kTrackBytesPerSecond, 1u);
  std::vector<TrackRecord> got(30);
  std::memcpy(got.data(), bytes.data(), bytes.size());
  EXPECT_EQ(got[0].move.x, 1000);
  EXPECT_EQ(got[0].move.y, 7);
  EXPECT_EQ(got[0].turn.z, 184319);
  for (int i = 1; i < 30; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(got[i].move.x, 5);
    EXPECT_EQ(got[i].move.y, 0);
    EXPECT_EQ(got[i].move.z, -1);
    EXPECT_EQ(got[i].turn.y, 90);
    EXPECT_EQ(got[i].turn.z, 0);
  }
  // The record after the recording holds the last absolute values, for the next frame.
  const auto* pending = memory().at<TrackRecord>(Arena::TrackBuffer, 720);
  EXPECT_EQ(pending->move.x, 1000 + 29 * 5);

  resetTrackRecording(rec);
  // 29 frames, one fewer than the 30 recorded above, give under one second of track.
  for (int32_t frame = 0; frame < 29; ++frame) recordTrackFrame(memory(), rec, e);
  EXPECT_EQ(recordedTrack(memory(), rec).size() / kTrackBytesPerSecond, 0u);
}

TEST_F(Tracks, AFullBufferStopsRecordingWithoutWritingPastIt) {
  TrackRecording rec;
  ElementRecord e{};
  e.position = {-1, -1, -1};
  for (int32_t frame = 0; frame < 22000; ++frame) {
    e.rotation.y = frame;
    recordTrackFrame(memory(), rec, e);
  }
  // The record at the cursor and the one after it must both fit: 21844 records are recorded,
  // the 21845th holds the last absolute values.
  EXPECT_EQ(recordedTrack(memory(), rec).size(), 21844u * kTrackRecordBytes);
  // Scans every byte from the end of the track buffer up to 64 bytes into the MotionStack arena;
  // all must still be zero after the buffer overflowed.
  const uint8_t* after = memory().base(Arena::TrackBuffer) + arenaCapacity(Arena::TrackBuffer);
  const uint8_t* motionStack = memory().base(Arena::MotionStack);
  for (const uint8_t* p = after; p < motionStack + 64; ++p) ASSERT_EQ(*p, 0) << "byte " << (p - after);
}

TEST_F(Tracks, FilesLoadAsWholeRecordsOnly) {
  struct Case {
    const char* what;
    std::function<std::string(const test::ScratchDir&)> make;  // answers the path
    int32_t records;
    bool warns;
  };
  const std::string three = recordBytes(samples(3));
  const std::vector<Case> cases = {
      {"three records",
       [&](const test::ScratchDir& d) {
         test::writeFile(d / "a.i3d", three);
         return (d / "a.i3d").string();
       },
       3, false},
      {"a missing file is one zero record",
       [](const test::ScratchDir& d) { return (d / "none.i3d").string(); }, 1, true},
      {"a folder is one zero record",
       [](const test::ScratchDir& d) {
         std::filesystem::create_directories(d / "dir.i3d");
         return (d / "dir.i3d").string();
       },
       1, true},
      {"an empty file holds no record",
       [](const test::ScratchDir& d) {
         test::writeFile(d / "e.i3d", "");
         return (d / "e.i3d").string();
       },
       0, false},
      {"a cut record is left out",
       [&](const test::ScratchDir& d) {
         // 50 bytes are two whole 24-byte records (48 bytes) plus 2 bytes of a third, so 2 records
         // load and the cut one brings a warning.
         test::writeFile(d / "c.i3d", three.substr(0, 50));
         return (d / "c.i3d").string();
       },
       2, true},
      {"letter case of the name does not matter",
       [&](const test::ScratchDir& d) {
         test::writeFile(d / "Mixed.I3D", three);
         return (d / "mixed.i3d").string();
       },
       3, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    // 200 bytes of 0xEE before each load show whether anything was written past the last loaded
    // record.
    std::memset(memory().base(Arena::Pool), 0xEE, 200);
    int32_t n = loadIntoElement1(c.make(dir));
    EXPECT_EQ(n, c.records);
    EXPECT_EQ(slot(1).kind_tag, kTagTrack);
    EXPECT_EQ(slot(1).track.end - slot(1).track.first_record, static_cast<uint32_t>(n) * kTrackRecordBytes);
    EXPECT_EQ(warnings.empty(), !c.warns);
    // Nothing is written past the loaded records.
    EXPECT_EQ(memory().base(Arena::Pool)[n * kTrackRecordBytes], 0xEE);
    // A missing file or a folder loads one zero record. Playing it sets velocity to zero and
    // answers 0, not the end.
    if (c.records == 1 && c.warns) {
      record(0).velocity = {9, 9, 9};
      EXPECT_EQ(playTrack(memory(), record(0), record(1)), 0);
      EXPECT_EQ(record(0).velocity.x, 0);
    }
  }
}

TEST_F(Tracks, AFileLargerThanTheRoomKeepsTheRecordsThatFit) {
  test::writeFile(dir / "big.i3d", recordBytes(samples(10)));
  std::memset(memory().base(Arena::Pool), 0xEE, 200);
  // Room of 4 * 24 + 5 = 101 bytes holds 4 whole records of the 10, and the warning says so.
  EXPECT_EQ(loadIntoElement1((dir / "big.i3d").string(), 4 * kTrackRecordBytes + 5), 4);
  EXPECT_EQ(memory().base(Arena::Pool)[4 * kTrackRecordBytes], 0xEE);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("only its first 4 records"), std::string::npos) << warnings[0];
}

TEST_F(Tracks, PlayingForwardCopiesEachRecordOnceThenAnswersTheEnd) {
  ASSERT_EQ(loadIntoElement1(samples(1)), 1);
  EXPECT_EQ(playTrack(memory(), record(0), record(1)), 0);
  EXPECT_EQ(record(0).velocity.y, 2);
  EXPECT_EQ(record(0).spin.z, -10);
  record(0).velocity = {};
  // Once the single record has been played, the next call answers -1 and copies nothing, so
  // velocity stays zero.
  EXPECT_EQ(playTrack(memory(), record(0), record(1)), -1);
  EXPECT_EQ(record(0).velocity.y, 0);
  // Playing feeds velocity and spin; it never moves the element by itself.
  EXPECT_EQ(record(0).position.x, 0);
}

TEST_F(Tracks, ALoopGoesBackToTheSecondRecordAndSaysSoOnce) {
  ASSERT_EQ(loadIntoElement1(samples(3)), 3);
  std::vector<int32_t> results;
  std::vector<int32_t> copied;
  for (int i = 0; i < 6; ++i) {
    results.push_back(playTrackLoop(memory(), record(0), record(1)));
    copied.push_back(record(0).velocity.x);
  }
  // The call after the last record wraps back to record 2 and answers -1 on that call only. Record
  // 1, the absolute start, is not played again.
  EXPECT_EQ(results, (std::vector<int32_t>{0, 0, 0, -1, 0, -1}));
  EXPECT_EQ(copied, (std::vector<int32_t>{1, 2, 3, 2, 3, 2}));
}

TEST_F(Tracks, PlayingBackwardWrapsToTheLastRecordAndNegatesIt) {
  ASSERT_EQ(loadIntoElement1(samples(3)), 3);
  std::vector<int32_t> results;
  std::vector<int32_t> copied;
  for (int i = 0; i < 4; ++i) {
    results.push_back(playTrackBack(memory(), record(0), record(1)));
    copied.push_back(record(0).velocity.x);
  }
  // The first backward call, at the start, wraps to the last record and answers -1. It then goes
  // down to record 1 and wraps again. Values are negated: record 3's spin.x of 30 becomes -30.
  EXPECT_EQ(results, (std::vector<int32_t>{-1, 0, 0, -1}));
  EXPECT_EQ(copied, (std::vector<int32_t>{-3, -2, -1, -3}));
  EXPECT_EQ(record(0).spin.x, -30);
}

TEST_F(Tracks, ResetMovesTheCursorOnlyToARecordOfTheTrack) {
  ASSERT_EQ(loadIntoElement1(samples(3)), 3);
  // Moving the cursor to record 2 means the next forward play copies record 3.
  EXPECT_TRUE(resetTrackCursor(memory(), record(1), 2));
  EXPECT_EQ(recordsPlayed(), 2u);
  // 3 is already past the last record (records 0 to 2), so it is refused like the negative and
  // far-out values.
  for (int32_t n : {3, 100, -1, INT32_MIN}) {
    SCOPED_TRACE(n);
    EXPECT_FALSE(resetTrackCursor(memory(), record(1), n));
    EXPECT_EQ(recordsPlayed(), 2u);
  }
  EXPECT_EQ(playTrack(memory(), record(0), record(1)), 0);
  EXPECT_EQ(record(0).velocity.x, 3);
}

TEST_F(Tracks, TracksWithoutRecordsPlayNothing) {
  ASSERT_EQ(loadIntoElement1(std::vector<TrackRecord>{}), 0);
  record(0).velocity = {5, 5, 5};
  EXPECT_EQ(playTrack(memory(), record(0), record(1)), -1);
  EXPECT_EQ(playTrackLoop(memory(), record(0), record(1)), -1);
  EXPECT_EQ(playTrackBack(memory(), record(0), record(1)), -1);
  EXPECT_EQ(record(0).velocity.x, 5);
  EXPECT_EQ(recordsPlayed(), 0u);

  // One record: a loop has no second record to come back to.
  ASSERT_EQ(loadIntoElement1(samples(1)), 1);
  // With one record, the loop plays it once. Later calls answer -1 without copying, since there is
  // no second record to return to.
  EXPECT_EQ(playTrackLoop(memory(), record(0), record(1)), 0);
  EXPECT_EQ(playTrackLoop(memory(), record(0), record(1)), -1);
  EXPECT_EQ(playTrackLoop(memory(), record(0), record(1)), -1);
  EXPECT_EQ(record(0).velocity.x, 1);
}

TEST_F(Tracks, CursorsAndSlotsThatPointElsewhereReadNothingOutsideTheTrack) {
  ASSERT_EQ(loadIntoElement1(samples(3)), 3);
  const uint32_t first = slot(1).track.first_record;
  // A cursor moved off the records (as register_set can) counts as the end.
  for (uint32_t cursor : {0u, first - 24, first + 1, first + 4 * 24, 0xFFFFFFFFu}) {
    SCOPED_TRACE(cursor);
    record(1).track_cursor = cursor;
    record(0).velocity = {};
    EXPECT_EQ(playTrack(memory(), record(0), record(1)), -1);
    EXPECT_EQ(record(0).velocity.x, 0);
  }
  // Backward from there is the last record.
  record(1).track_cursor = 0;
  EXPECT_EQ(playTrackBack(memory(), record(0), record(1)), 0);
  EXPECT_EQ(record(0).velocity.x, -3);

  // A slot whose end lies beyond engine memory, or before its start, holds no records.
  for (uint32_t end : {0xFFFFFFF0u, first - 24, first + 25}) {
    SCOPED_TRACE(end);
    slot(1).track.end = end;
    record(1).track_cursor = first;
    record(0).velocity = {};
    EXPECT_EQ(playTrack(memory(), record(0), record(1)), -1);
    EXPECT_EQ(playTrackBack(memory(), record(0), record(1)), -1);
    EXPECT_EQ(record(0).velocity.x, 0);
  }
}

TEST_F(Tracks, AnElementThatIsNoTrackIsLeftAlone) {
  ASSERT_EQ(loadIntoElement1(samples(3)), 3);
  // Once the slot is no longer tagged as a track, play calls answer 0 and touch neither the
  // velocity nor the cursor, and a reset is refused.
  slot(1).kind_tag = kTagVisual;
  record(1).track_cursor = 1234;
  record(0).velocity = {7, 7, 7};
  EXPECT_EQ(playTrack(memory(), record(0), record(1)), 0);
  EXPECT_EQ(playTrackLoop(memory(), record(0), record(1)), 0);
  EXPECT_EQ(playTrackBack(memory(), record(0), record(1)), 0);
  EXPECT_FALSE(resetTrackCursor(memory(), record(1), 0));
  EXPECT_EQ(record(0).velocity.x, 7);
  EXPECT_EQ(record(1).track_cursor, 1234u);
}

}  // namespace
}  // namespace quarn
