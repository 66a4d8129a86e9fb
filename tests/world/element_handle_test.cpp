/*
 * Checks how element handles map to and from records in the engine's element table, and how
 * joining two elements copies state between them. A handle is the engine address of a record, so
 * elementHandle, elementRecord and elementIndex invert one another for indices 0 to 255. Anything
 * else reads as no record, giving nullptr and -1. Loose-frame handles form a separate range marked
 * by the top bit. join is driven through handles, and what it passes on depends on the parent's
 * flags and the kind tag of the parent's current slot.
 */
#include "world/element_handle.h"

#include <gtest/gtest.h>

#include "world/element_kinds.h"
#include "world/joining.h"

namespace quarn {
namespace {

class ElementHandleTest : public ::testing::Test {
 protected:
  EngineMemory memory;
};

TEST_F(ElementHandleTest, HandleIsTheRecordsEngineAddress) {
  int32_t h3 = elementHandle(memory, 3);
  // Records lie 1024 bytes apart, so index 3 sits 3072 bytes past the start of the table.
  EXPECT_EQ(static_cast<uint32_t>(h3), memory.address(Arena::ElementTable) + 3 * 1024);
  EXPECT_EQ(elementRecord(memory, h3), elementTable(memory) + 3);
  EXPECT_EQ(elementIndex(memory, h3), 3);
  // The overload that takes the record itself must give the same handle as the one that takes its
  // index.
  EXPECT_EQ(elementHandle(memory, elementTable(memory)[3]), h3);
  EXPECT_EQ(elementIndex(memory, elementHandle(memory, 255)), 255);
  EXPECT_GE(h3, 8192);  // above the buffer-handle range of string arguments
}

TEST_F(ElementHandleTest, BadHandlesNameNoRecord) {
  // Each entry misses the table in a different way: zero, the top of the buffer-handle range,
  // index 256, index -1, an address 4 bytes into record 3, a loose-frame handle, and the start of
  // the resource table.
  const int32_t bad[] = {
      0,
      8191,
      elementHandle(memory, 256),    // one past the table
      elementHandle(memory, -1),     // just before it
      elementHandle(memory, 3) + 4,  // inside a record, not its start
      looseFrameHandle(2),
      static_cast<int32_t>(memory.address(Arena::ResourceTable)),
  };
  for (int32_t h : bad) {
    EXPECT_EQ(elementRecord(memory, h), nullptr) << std::hex << h;
    EXPECT_EQ(elementIndex(memory, h), -1) << std::hex << h;
  }
}

TEST_F(ElementHandleTest, LooseFrameHandlesCarryTheTopBit) {
  // Index 5 round-trips through the top bit, while an ordinary element handle, a positive address,
  // never carries that bit.
  int32_t h = looseFrameHandle(5);
  EXPECT_TRUE(isLooseFrame(h));
  EXPECT_EQ(looseFrameIndex(h), 5);
  EXPECT_FALSE(isLooseFrame(elementHandle(memory, 0)));
}

TEST_F(ElementHandleTest, SlotsAndKindOfAnElement) {
  ResourceSlot* slots = resourceTable(memory);
  slots[7].kind_tag = kTagSprite;
  ElementRecord& r = elementTable(memory)[0];
  r.current_frame = slotAddress(memory, 7);
  EXPECT_EQ(slotNumber(memory, r.current_frame), 7);
  EXPECT_EQ(resourceSlot(memory, r.current_frame), slots + 7);
  EXPECT_EQ(elementKindTag(memory, r), kTagSprite);

  r.current_frame = slotAddress(memory, 7) + 8;
  EXPECT_EQ(elementKindTag(memory, r), 0u);
  r.current_frame = slotAddress(memory, 4096);
  EXPECT_EQ(resourceSlot(memory, r.current_frame), nullptr);
  EXPECT_EQ(elementKindTag(memory, r), 0u);
}

TEST_F(ElementHandleTest, JoinCopiesMotionAndChainsInnerRotation) {
  ElementRecord* table = elementTable(memory);
  ResourceSlot* slots = resourceTable(memory);
  slots[0].kind_tag = kTagVisual;
  slots[1].kind_tag = kTagCamera;
  ElementRecord& parent = table[1];
  ElementRecord& child = table[2];
  parent.current_frame = slotAddress(memory, 0);
  // Words 3 to 14 are the block that join copies, and each gets a distinct value so that a missed
  // or shifted word shows.
  for (int w = 3; w <= 14; ++w) setRecordWord(parent, w, 100 + w);
  parent.inner_rotation = {1, 2, 3};

  join(memory, elementHandle(memory, 1), elementHandle(memory, 2));
  for (int w = 3; w <= 14; ++w) EXPECT_EQ(recordWord(child, w), 100 + w) << w;
  // The first join copies the words but not the inner rotation, because the parent does not yet
  // carry kFlagJoined.
  EXPECT_EQ(child.flags & kFlagJoined, 0u);  // parent not joined: no inner rotation
  EXPECT_EQ(child.inner_rotation.x, 0);

  // Once the parent is marked joined, the child inherits both the flag and the parent's inner
  // rotation.
  parent.flags |= kFlagJoined;
  join(memory, elementHandle(memory, 1), elementHandle(memory, 2));
  EXPECT_NE(child.flags & kFlagJoined, 0u);
  EXPECT_EQ(child.inner_rotation.z, 3);

  ElementRecord& child2 = table[3];
  parent.current_frame = slotAddress(memory, 1);  // a joined camera passes on only motion
  // child2 starts clear, so its unset flag and zero rotation show that a camera parent passes on
  // only the copied words; position.x, 103, is word 3.
  join(memory, elementHandle(memory, 1), elementHandle(memory, 3));
  EXPECT_EQ(child2.position.x, 103);
  EXPECT_EQ(child2.flags & kFlagJoined, 0u);
  EXPECT_EQ(child2.inner_rotation.z, 0);
}

TEST_F(ElementHandleTest, JoinWithANegativeHandleDoesNothing) {
  ElementRecord* table = elementTable(memory);
  table[1].position.x = 42;
  // A loose-frame handle on either side, or -1, makes join return without copying, so element 2
  // keeps position 0 despite the parent's 42.
  join(memory, looseFrameHandle(1), elementHandle(memory, 2));
  join(memory, elementHandle(memory, 1), -1);
  EXPECT_EQ(table[2].position.x, 0);
}

}  // namespace
}  // namespace quarn
