#pragma once
// ResourceSlot: 64 bytes (16 words) of the resource table. Word 0 is always the kind tag of
// the element kind that owns the slot; the other words depend on that kind. Pointer words
// hold engine addresses.

#include <cstddef>
#include <cstdint>

namespace quarn {

inline constexpr int kSlotCount = 4096;  // slots in the resource table
inline constexpr int kSlotBytes = 64;
inline constexpr int kSlotWords = kSlotBytes / 4;

struct CameraSlotWords {  // the first 64 bytes of the camera file
  uint32_t camera_data;   // replaces the file's word 1: engine address of the 112-byte data
  uint32_t file_words[14];
};
struct SpriteSlotWords {
  uint32_t run_list;
  int32_t run_list_bytes;
  int32_t width;
  int32_t height;
  uint32_t palette;  // 512 bytes following the run list
  uint32_t unused[10];
};
struct FrameSlotWords {
  uint32_t pixels;   // a 640 x 480 picture
  uint32_t palette;  // 512 bytes following it
  uint32_t unused[13];
};
struct BackgroundSlotWords {  // from a .pcx aspect; a .g3d aspect gives its first 64 bytes
  int32_t width;
  int32_t height;
  int32_t first_colour;  // colour index of the picture's first pixel
  uint32_t unused[12];
};
struct CounterSlotWords {
  uint32_t glyph_table;  // width, height, 13 glyph starts, 13 glyph widths
  uint32_t unused[14];
};
struct TrackSlotWords {
  uint32_t first_record;  // first 24-byte record
  uint32_t end;           // end of the records
  uint32_t unused[13];
};

// Word 1 of a 3D shape's slot holds its flags; bit 0 marks the shape for ground use.
inline constexpr int kShapeSlotFlagsWord = 1;
inline constexpr uint32_t kShapeGroundUse = 1;

struct ResourceSlot {
  uint32_t kind_tag;
  union {
    uint32_t words[kSlotWords - 1];  // words 1..15, for the kinds described by their own formats
    CameraSlotWords camera;
    SpriteSlotWords sprite;
    FrameSlotWords frame;
    BackgroundSlotWords background;
    CounterSlotWords counter;
    TrackSlotWords track;
  };
};

static_assert(sizeof(ResourceSlot) == kSlotBytes);
static_assert(offsetof(ResourceSlot, kind_tag) == 0 * 4);
static_assert(offsetof(ResourceSlot, words) == 1 * 4);
static_assert(offsetof(ResourceSlot, camera.camera_data) == 1 * 4);
static_assert(offsetof(ResourceSlot, sprite.run_list) == 1 * 4);
static_assert(offsetof(ResourceSlot, sprite.run_list_bytes) == 2 * 4);
static_assert(offsetof(ResourceSlot, sprite.width) == 3 * 4);
static_assert(offsetof(ResourceSlot, sprite.height) == 4 * 4);
static_assert(offsetof(ResourceSlot, sprite.palette) == 5 * 4);
static_assert(offsetof(ResourceSlot, frame.pixels) == 1 * 4);
static_assert(offsetof(ResourceSlot, frame.palette) == 2 * 4);
static_assert(offsetof(ResourceSlot, background.width) == 1 * 4);
static_assert(offsetof(ResourceSlot, background.height) == 2 * 4);
static_assert(offsetof(ResourceSlot, background.first_colour) == 3 * 4);
static_assert(offsetof(ResourceSlot, counter.glyph_table) == 1 * 4);
static_assert(offsetof(ResourceSlot, track.first_record) == 1 * 4);
static_assert(offsetof(ResourceSlot, track.end) == 2 * 4);
static_assert(sizeof(CameraSlotWords) == 60 && sizeof(SpriteSlotWords) == 60 &&
              sizeof(FrameSlotWords) == 60 && sizeof(BackgroundSlotWords) == 60 &&
              sizeof(CounterSlotWords) == 60 && sizeof(TrackSlotWords) == 60);

}  // namespace quarn
