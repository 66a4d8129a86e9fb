#pragma once
// ElementRecord: the 1024-byte record of one element, and the flags of its flags word.
//
// Brains read and write records word by word (`register`, `register_set`), so the position
// and width of every field is part of the brain language. The static_asserts below pin each
// named field to its word index.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace quarn {

inline constexpr int kElementCount = 256;  // records in the element table
inline constexpr int kRecordBytes = 1024;
inline constexpr int kRecordWords = kRecordBytes / 4;
inline constexpr int kPocketBytes = 332;  // words 45..127
inline constexpr int kLocalCount = 128;   // words 128..255, local n at word 255 - n

struct Vec3i {
  int32_t x, y, z;
};

// Words 15-20 of the 3D kinds: bounding box in the element's own axes, in millimetres.
struct RecordBox {
  int32_t max_x, max_y, max_z, min_x, min_y, min_z;
};

// The same words for the 2D kinds: a screen rectangle and two extra values ("a x b").
// Counters and FRAME elements give the first words their own meaning (see the 2D layers).
struct RecordClip {
  int32_t x1, y1, x2, y2;
  int32_t extra_a, extra_b;
};

struct ElementRecord {
  uint32_t current_frame;  // engine address of the ResourceSlot now shown
  uint32_t first_frame;    // engine address of the element's first slot
  int32_t animation_phase;
  Vec3i position;  // 1/512 mm
  Vec3i rotation;  // 1/512 degree
  Vec3i velocity;  // 1/512 mm per frame
  Vec3i spin;      // 1/512 degree per frame
  // Both views have the same six int32 members, so either may be read whatever was written.
  union {
    RecordBox box;
    RecordClip clip;
  };
  uint32_t brain_entry;
  uint32_t flags;
  int32_t credits;
  uint32_t element_id;
  uint32_t collision;
  int32_t radius;  // millimetres
  int32_t reserved27;
  int32_t sound_slot;
  int32_t reserved29;
  int32_t radius_max;  // millimetres
  int32_t scale_x;     // 1/1000
  int32_t scale_y;
  int32_t sound_rate;
  int32_t sound_base_rate;
  int32_t scale_z;
  uint32_t track_cursor;
  uint32_t net_sync;
  int32_t machine;
  Vec3i inner_rotation;
  int32_t frame_count;
  int32_t timer;
  uint32_t signal;
  uint8_t pocket[kPocketBytes];
  int32_t local[kLocalCount];  // raw words 128..255; use localValue()/setLocalValue()
};

// Every named field pinned to its word index.
static_assert(offsetof(ElementRecord, current_frame) == 0 * 4);
static_assert(offsetof(ElementRecord, first_frame) == 1 * 4);
static_assert(offsetof(ElementRecord, animation_phase) == 2 * 4);
static_assert(offsetof(ElementRecord, position) == 3 * 4);
static_assert(offsetof(ElementRecord, rotation) == 6 * 4);
static_assert(offsetof(ElementRecord, velocity) == 9 * 4);
static_assert(offsetof(ElementRecord, spin) == 12 * 4);
static_assert(offsetof(ElementRecord, box) == 15 * 4);
static_assert(offsetof(ElementRecord, clip) == 15 * 4);
static_assert(offsetof(ElementRecord, brain_entry) == 21 * 4);
static_assert(offsetof(ElementRecord, flags) == 22 * 4);
static_assert(offsetof(ElementRecord, credits) == 23 * 4);
static_assert(offsetof(ElementRecord, element_id) == 24 * 4);
static_assert(offsetof(ElementRecord, collision) == 25 * 4);
static_assert(offsetof(ElementRecord, radius) == 26 * 4);
static_assert(offsetof(ElementRecord, reserved27) == 27 * 4);
static_assert(offsetof(ElementRecord, sound_slot) == 28 * 4);
static_assert(offsetof(ElementRecord, reserved29) == 29 * 4);
static_assert(offsetof(ElementRecord, radius_max) == 30 * 4);
static_assert(offsetof(ElementRecord, scale_x) == 31 * 4);
static_assert(offsetof(ElementRecord, scale_y) == 32 * 4);
static_assert(offsetof(ElementRecord, sound_rate) == 33 * 4);
static_assert(offsetof(ElementRecord, sound_base_rate) == 34 * 4);
static_assert(offsetof(ElementRecord, scale_z) == 35 * 4);
static_assert(offsetof(ElementRecord, track_cursor) == 36 * 4);
static_assert(offsetof(ElementRecord, net_sync) == 37 * 4);
static_assert(offsetof(ElementRecord, machine) == 38 * 4);
static_assert(offsetof(ElementRecord, inner_rotation) == 39 * 4);
static_assert(offsetof(ElementRecord, frame_count) == 42 * 4);
static_assert(offsetof(ElementRecord, timer) == 43 * 4);
static_assert(offsetof(ElementRecord, signal) == 44 * 4);
static_assert(offsetof(ElementRecord, pocket) == 45 * 4);
static_assert(offsetof(ElementRecord, local) == 128 * 4);
static_assert(offsetof(RecordBox, min_z) == 20 && offsetof(RecordClip, extra_b) == 20);
static_assert(sizeof(ElementRecord) == kRecordBytes);

// Flags word.
inline constexpr uint32_t kFlagOn = 0x1;
inline constexpr uint32_t kFlagDisabled = 0x2;
inline constexpr uint32_t kFlagJoined = 0x8;
inline constexpr uint32_t kFlagSoundOnce = 0x10;
inline constexpr uint32_t kFlagTranslucent = 0x20;
inline constexpr uint32_t kFlagVisible = 0x40;
inline constexpr uint32_t kFlagCollisions = 0x80;
inline constexpr uint32_t kFlagBoxCollisions = 0x100;
// `state_reset` keeps the top four bits whatever the brain's mask says.
inline constexpr uint32_t kStateResetKeep = 0x0FFFFFFF;

constexpr bool isDrawn(const ElementRecord& r) {
  return (r.flags & (kFlagVisible | kFlagOn)) == (kFlagVisible | kFlagOn);
}
constexpr bool takesPartInCollisions(const ElementRecord& r) {
  return (r.flags & (kFlagCollisions | kFlagOn)) == (kFlagCollisions | kFlagOn);
}
constexpr bool brainRuns(const ElementRecord& r) { return (r.flags & (kFlagOn | kFlagDisabled)) == kFlagOn; }

// Word access by index, as `register` and `register_set` see the record. Indices outside
// 0..255 read 0 and write nothing.
inline int32_t recordWord(const ElementRecord& r, int32_t index) {
  if (index < 0 || index >= kRecordWords) return 0;
  int32_t v;
  std::memcpy(&v, reinterpret_cast<const uint8_t*>(&r) + index * 4, 4);
  return v;
}
inline void setRecordWord(ElementRecord& r, int32_t index, int32_t value) {
  if (index < 0 || index >= kRecordWords) return;
  std::memcpy(reinterpret_cast<uint8_t*>(&r) + index * 4, &value, 4);
}

// Brain locals run backwards from the end of the record: local n is word 255 - n.
constexpr int localWordIndex(int32_t n) { return kRecordWords - 1 - n; }
inline int32_t localValue(const ElementRecord& r, int32_t n) {
  return (n < 0 || n >= kLocalCount) ? 0 : r.local[kLocalCount - 1 - n];
}
inline void setLocalValue(ElementRecord& r, int32_t n, int32_t value) {
  if (n >= 0 && n < kLocalCount) r.local[kLocalCount - 1 - n] = value;
}

// Byte i of the pocket; indices outside 0..331 read 0 and write nothing.
inline int32_t pocketByte(const ElementRecord& r, int32_t i) {
  return (i < 0 || i >= kPocketBytes) ? 0 : r.pocket[i];
}
inline void setPocketByte(ElementRecord& r, int32_t i, uint8_t value) {
  if (i >= 0 && i < kPocketBytes) r.pocket[i] = value;
}

// 1 for the element's first slot; one more for each 64-byte slot after it.
constexpr int32_t animationFrame(const ElementRecord& r) {
  return static_cast<int32_t>(r.current_frame - r.first_frame) / 64 + 1;
}

}  // namespace quarn
