/*
 * Checks the word view of an element record: 256 words addressed by index that alias the named
 * fields. Locals are stored from word 255 downward, and a byte pocket runs from word 45. The
 * animation frame is derived from slot addresses, and flag tests decide drawing, collisions and
 * whether the brain runs. Out-of-range indices leave the record unchanged and read as 0.
 */
#include "world/element_record.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(ElementRecord, WordAccessSeesTheNamedFields) {
  ElementRecord r{};
  r.spin.x = 77;
  r.flags = 0x41;
  r.machine = -3;
  r.box.min_z = 9;
  // spin.x is word 12, flags word 22, machine word 38 and box.min_z word 20. The 2D clip shares
  // the box's words.
  EXPECT_EQ(recordWord(r, 12), 77);
  EXPECT_EQ(recordWord(r, 22), 0x41);
  EXPECT_EQ(recordWord(r, 38), -3);
  EXPECT_EQ(recordWord(r, 20), 9);
  EXPECT_EQ(r.clip.extra_b, 9);  // the 2D view of the same words

  setRecordWord(r, 31, 1500);
  EXPECT_EQ(r.scale_x, 1500);
  setRecordWord(r, 256, 5);  // outside the record: ignored
  setRecordWord(r, -1, 5);
  EXPECT_EQ(recordWord(r, 256), 0);
  EXPECT_EQ(recordWord(r, -1), 0);
}

TEST(ElementRecord, LocalsRunBackwardsAndRejectBadIndices) {
  ElementRecord r{};
  setLocalValue(r, 0, 10);
  setLocalValue(r, 127, 20);
  // Local i lives in word 255 - i, so local 0 is word 255 and local 127 is word 128.
  EXPECT_EQ(recordWord(r, 255), 10);
  EXPECT_EQ(recordWord(r, 128), 20);
  EXPECT_EQ(localWordIndex(127), 128);
  EXPECT_EQ(localValue(r, 0), 10);

  ElementRecord before = r;
  setLocalValue(r, 128, 99);
  setLocalValue(r, -1, 99);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
  EXPECT_EQ(localValue(r, 128), 0);
}

TEST(ElementRecord, PocketStaysInsideItsBytes) {
  ElementRecord r{};
  // Pocket byte i is byte i mod 4 of word 45 + i / 4, least significant first. So byte 331 is the
  // top byte of word 127, and the 332 bytes fill words 45 to 127.
  setPocketByte(r, 0, 0xAB);
  setPocketByte(r, 331, 0xCD);
  EXPECT_EQ(recordWord(r, 45) & 0xFF, 0xAB);
  EXPECT_EQ(static_cast<uint32_t>(recordWord(r, 127)) >> 24, 0xCDu);
  ElementRecord before = r;
  setPocketByte(r, 332, 1);
  setPocketByte(r, -1, 1);
  EXPECT_EQ(std::memcmp(&before, &r, sizeof r), 0);
  EXPECT_EQ(pocketByte(r, 332), 0);
}

TEST(ElementRecord, AnimationFrameCountsSlotsFromTheFirst) {
  ElementRecord r{};
  // Slots are 64 bytes apart and frames count from 1, so two slots past the first is frame 3.
  r.first_frame = r.current_frame = 0x00500000;
  EXPECT_EQ(animationFrame(r), 1);
  r.current_frame += 2 * 64;
  EXPECT_EQ(animationFrame(r), 3);
}

TEST(ElementRecord, DrawCollideAndRunNeedTheOnBit) {
  struct Case {
    uint32_t flags;
    bool drawn, collides, runs;
  };
  // Bit 0x01 is needed for all three. Adding 0x40 allows drawing and 0x80 allows collisions, while
  // 0x02 stops the brain but leaves drawing and collisions running.
  const Case cases[] = {
      {0xC1, true, true, true},  {0xC0, false, false, false}, {0x41, true, false, true},
      {0x81, false, true, true}, {0xC3, true, true, false},
  };
  for (const Case& c : cases) {
    ElementRecord r{};
    r.flags = c.flags;
    EXPECT_EQ(isDrawn(r), c.drawn) << std::hex << c.flags;
    EXPECT_EQ(takesPartInCollisions(r), c.collides) << std::hex << c.flags;
    EXPECT_EQ(brainRuns(r), c.runs) << std::hex << c.flags;
  }
}

}  // namespace
}  // namespace quarn
