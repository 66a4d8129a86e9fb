#include "core/random_number.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

namespace quarn {
namespace {

// Byte i of the pool holds i & 0xFF, so every word read is known by its offset.
std::array<uint8_t, kRandomPoolBytes> countingPool() {
  std::array<uint8_t, kRandomPoolBytes> pool{};
  for (uint32_t i = 0; i < kRandomPoolBytes; ++i) pool[i] = static_cast<uint8_t>(i);
  return pool;
}

TEST(RandomNumber, FirstDrawsFromAKnownPool) {
  auto pool = countingPool();
  RandomState state;
  // Bytes 1..4 = 01 02 03 04: word 0x04030201, halved.
  EXPECT_EQ(rawRandom(state, pool.data()), 0x02018100u);
  EXPECT_EQ(state.cursor, 1u);
  // Bytes 2..5 with a poll counter of 1: (0x05040302 + 0x00010001) >> 1.
  state.pollCounter = 1;
  EXPECT_EQ(rawRandom(state, pool.data()), 0x02828181u);

  RandomState folded;
  // 0x02018100 = 33652992, which is 2 modulo 10; the next word 0x05040302 >> 1 = 0x02820181 =
  // 42074497, which is 7 modulo 10.
  EXPECT_EQ(randomNumber(folded, pool.data(), 0, 9), 2);
  EXPECT_EQ(randomNumber(folded, pool.data(), 0, 9), 7);
  // A raw value already inside the range comes back unchanged.
  EXPECT_EQ(randomNumber(folded, pool.data(), 0, INT_MAX), 0x03028201);
}

TEST(RandomNumber, PollCounterWrapsAround) {
  auto pool = countingPool();
  RandomState state{0, 0xFFFFFFFFu};
  // 0xFFFFFFFF * 65537 wraps to 0xFFFEFFFF; plus 0x04030201 wraps to 0x04020200.
  EXPECT_EQ(rawRandom(state, pool.data()), 0x04020200u >> 1);
}

TEST(RandomNumber, EqualOrReversedBoundsReturnLowWithoutAdvancing) {
  auto pool = countingPool();
  RandomState state{17, 3};
  EXPECT_EQ(randomNumber(state, pool.data(), 5, 5), 5);
  EXPECT_EQ(randomNumber(state, pool.data(), 9, -4), 9);
  EXPECT_EQ(state.cursor, 17u);
}

TEST(RandomNumber, CursorRunsOverOneTo1996AndStartsAgain) {
  std::array<uint8_t, kRandomPoolBytes> pool{};
  pool[1996] = 0x10;
  pool[1999] = 0xFE;
  RandomState state{1995, 0};
  EXPECT_EQ(rawRandom(state, pool.data()), 0xFE000010u >> 1);  // the last whole word
  EXPECT_EQ(state.cursor, 1996u);
  rawRandom(state, pool.data());
  EXPECT_EQ(state.cursor, 1u);

  RandomState corrupt{0xFFFFFFFFu, 0};
  rawRandom(corrupt, pool.data());
  EXPECT_EQ(corrupt.cursor, 1u);
}

TEST(RandomNumber, ManyDrawsStayInsideThePoolAndTheRange) {
  auto pool = countingPool();
  RandomState state;
  struct Range {
    int32_t low, high;
  } ranges[] = {{0, 9}, {-5, 5}, {INT_MIN, INT_MAX}, {100, 101}, {-1000000, -999990}};
  bool sawCursorWrap = false;
  for (int i = 0; i < 10000; ++i) {
    const Range& r = ranges[i % std::size(ranges)];
    uint32_t before = state.cursor;
    state.pollCounter = static_cast<uint32_t>(i * 7919);
    int32_t v = randomNumber(state, pool.data(), r.low, r.high);
    ASSERT_GE(state.cursor, 1u);
    ASSERT_LE(state.cursor + 4, kRandomPoolBytes) << "a read would pass the pool end";
    ASSERT_GE(v, r.low);
    ASSERT_LE(v, r.high);
    if (state.cursor < before) sawCursorWrap = true;
  }
  EXPECT_TRUE(sawCursorWrap);
}

}  // namespace
}  // namespace quarn
