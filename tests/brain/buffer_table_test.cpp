// The buffer table and the string argument rule.

#include "brain/library/buffer_table.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace quarn {
namespace {

// Creates a buffer and fails the test unless the creation reports no failure.
int32_t create(BufferTable& table, int64_t bytes) {
  BufferFailure failure = BufferFailure::None;
  int32_t h = createBuffer(table, bytes, failure);
  EXPECT_EQ(failure, BufferFailure::None);
  return h;
}

// Freed handles are reused from the lowest, and used only drops when the highest handle is killed.
// Bytes in use: 4 + 8 + 8 = 20 after the two 4-byte buffers were freed.
TEST(BufferTable, TheLowestFreeHandleComesFirstAndTheUsedCountShrinksByOne) {
  auto table = std::make_unique<BufferTable>();
  EXPECT_EQ(create(*table, 4), 0);
  EXPECT_EQ(create(*table, 4), 1);
  EXPECT_EQ(create(*table, 4), 2);
  killBuffer(*table, 1);
  EXPECT_EQ(table->used, 3);  // not the highest: the count stays
  killBuffer(*table, 2);
  EXPECT_EQ(table->used, 2);  // the highest: one less, even though handle 1 is free too
  EXPECT_EQ(create(*table, 8), 1);
  EXPECT_EQ(create(*table, 8), 2);
  EXPECT_EQ(table->bytesInUse, 20u);
  // Out-of-range and unused handles are ignored by killBuffer and give an empty span, leaving used
  // at 3.
  for (int32_t bad : {-1, 3, 8191, 8192, INT32_MIN}) {
    killBuffer(*table, bad);
    EXPECT_EQ(bufferBytes(*table, bad).data(), nullptr) << bad;
  }
  EXPECT_EQ(table->used, 3);
  EXPECT_EQ(bufferBytes(*table, 2).size(), 8u);
}

// With a limit of 100, 60 bytes fit, 41 more would make 101 and are refused as OutOfMemory, a
// negative size is BadSize, and 40 fits exactly in the freed handle 1.
TEST(BufferTable, BuffersAreZeroedAndLimited) {
  auto table = std::make_unique<BufferTable>();
  table->byteLimit = 100;
  int32_t h = create(*table, 60);
  std::span<uint8_t> bytes = bufferBytes(*table, h);
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
  BufferFailure failure = BufferFailure::None;
  EXPECT_EQ(createBuffer(*table, 41, failure), -1);
  EXPECT_EQ(failure, BufferFailure::OutOfMemory);
  EXPECT_EQ(createBuffer(*table, -1, failure), -1);
  EXPECT_EQ(failure, BufferFailure::BadSize);
  EXPECT_EQ(create(*table, 40), 1);
  // An empty buffer still names something.
  table->byteLimit = kDefaultBufferByteLimit;
  // A zero-byte buffer still gives a non-null data pointer, so it stays distinguishable from a
  // missing handle.
  int32_t empty = create(*table, 0);
  EXPECT_NE(bufferBytes(*table, empty).data(), nullptr);
  EXPECT_EQ(bufferBytes(*table, empty).size(), 0u);
  // Freeing all resets both the handle count and the byte total to zero.
  freeAllBuffers(*table);
  EXPECT_EQ(table->used, 0);
  EXPECT_EQ(table->bytesInUse, 0u);
}

// Handles 0 to kBufferHandles - 1 are all given out; one more is refused as TableFull.
TEST(BufferTable, AFullTableRefusesAnotherBuffer) {
  auto table = std::make_unique<BufferTable>();
  for (int32_t i = 0; i < kBufferHandles; ++i) ASSERT_EQ(create(*table, 1), i);
  BufferFailure failure = BufferFailure::None;
  EXPECT_EQ(createBuffer(*table, 1, failure), -1);
  EXPECT_EQ(failure, BufferFailure::TableFull);
}

// A buffer's text ends at its first zero byte or its end; a pool address reads up to a zero byte
// or the end of the pool arena; anything else has no value, and stringOrEmpty turns that into "".
TEST(StringArgument, NeverReadsBeyondABufferOrAnArena) {
  auto memory = std::make_unique<EngineMemory>();
  auto table = std::make_unique<BufferTable>();
  int32_t full = create(*table, 3);
  std::memcpy(bufferBytes(*table, full).data(), "abc", 3);  // no room left for a NUL
  int32_t text = create(*table, 8);
  std::memcpy(bufferBytes(*table, text).data(), "hi\0x", 4);

  // The last five pool bytes are filled with 'z' and no zero, so reading from there must stop at
  // the arena's end.
  uint32_t poolEnd = memory->address(Arena::Pool) + arenaCapacity(Arena::Pool);
  std::memset(memory->host(poolEnd - 5, 5, Arena::Pool), 'z', 5);
  uint32_t literal = memory->address(Arena::Pool);
  std::memcpy(memory->host(literal, 6, Arena::Pool), "hello", 6);

  EXPECT_EQ(stringArgument(*memory, *table, full), "abc");
  EXPECT_EQ(stringArgument(*memory, *table, text), "hi");
  EXPECT_EQ(stringArgument(*memory, *table, static_cast<int32_t>(literal)), "hello");
  EXPECT_EQ(stringArgument(*memory, *table, static_cast<int32_t>(poolEnd - 5)), "zzzzz");
  EXPECT_EQ(stringArgument(*memory, *table, static_cast<int32_t>(poolEnd - 1)), "z");
  for (int32_t missing : {2, 8191, -1, 8192, 0x3fffff, static_cast<int32_t>(kEngineBase + memory->size()),
                          INT32_MIN, INT32_MAX}) {
    EXPECT_FALSE(stringArgument(*memory, *table, missing).has_value()) << missing;
    EXPECT_EQ(stringOrEmpty(*memory, *table, missing), "") << missing;
  }
}

}  // namespace
}  // namespace quarn
