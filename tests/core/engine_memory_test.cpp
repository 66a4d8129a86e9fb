/*
 * Checks the engine's single address space: arenas laid out in table order without overlap,
 * conversion between engine addresses and host pointers with range checks, the identity tables,
 * and the string stack. The string stack hands out fixed-size string slots, each release must be
 * the last one taken, and ArgClone guards copy a string into a slot and give it back. The last
 * test covers the EngineString copy helpers at capacity and with a negative length.
 */
#include "core/engine_memory.h"

#include <gtest/gtest.h>

#include "core/engine_string.h"
#include "core/string_state.h"

namespace quarn {
namespace {

TEST(EngineMemory, ArenasHaveTheirCapacityAndDoNotOverlap) {
  EngineMemory m;
  uint32_t previousEnd = 0;
  // Walks the arenas in table order; each must start at or after the previous end, and arenaOf
  // must map both its first byte and its last byte back to it.
  for (const ArenaInfo& a : kArenaTable) {
    uint32_t start = m.address(a.arena);
    EXPECT_GE(start, previousEnd) << a.name;
    EXPECT_EQ(m.arenaOf(start), a.arena) << a.name;
    EXPECT_EQ(m.arenaOf(start + a.capacity - 1), a.arena) << a.name;
    previousEnd = start + a.capacity;
  }
  // 1280 string slots of 2048 bytes each.
  EXPECT_EQ(arenaCapacity(Arena::StringStack), 1280u * 2048u);
  EXPECT_EQ(arenaCapacity(Arena::GlobalVariables), 184320u * 4u);
}

TEST(EngineMemory, AddressesStayInsideTheStringArgumentRule) {
  EngineMemory m;
  // Handles below 8192 are buffer handles and every address has the top bit clear.
  EXPECT_GE(m.address(Arena::UiSurface), 8192u);
  // The whole space ends below 2^31, so the top bit of every engine address is clear.
  EXPECT_LT(static_cast<uint64_t>(kEngineBase) + m.size(), 0x80000000ull);
}

TEST(EngineMemory, CheckedConversionRejectsRangesOutsideTheArena) {
  EngineMemory m;
  uint32_t start = m.address(Arena::ElementTable);
  uint32_t cap = arenaCapacity(Arena::ElementTable);
  struct Case {
    uint32_t addr, bytes;
    bool ok;
  } cases[] = {
      {start, 4, true},          {start + cap - 4, 4, true}, {start + cap - 3, 4, false},
      {start - 1, 4, false},     {0, 4, false},              {0xFFFFFFFF, 4, false},
      {start, cap, true},        {start, cap + 1, false},    {kEngineBase - 4, 4, false},
  };
  for (const Case& c : cases) {
    // host gives nullptr unless the whole range [addr, addr + bytes) lies in the named arena;
    // start + cap - 3 with 4 bytes would run one byte past it.
    EXPECT_EQ(m.host(c.addr, c.bytes, Arena::ElementTable) != nullptr, c.ok) << std::hex << c.addr;
  }
  EXPECT_EQ(m.host(start, 4, Arena::ElementTable), m.base(Arena::ElementTable));
  EXPECT_EQ(m.address(m.base(Arena::ElementTable) + 100), start + 100);
  int outside = 0;
  // A host pointer outside engine memory converts to 0.
  EXPECT_EQ(m.address(&outside), 0u);
}

TEST(EngineMemory, IdentityTables) {
  EngineMemory m;
  fillIdentityTables(m);
  EXPECT_EQ(identityTable(m)[0], 0u);
  EXPECT_EQ(identityTable(m)[4095], 4095u);
  EXPECT_EQ(smallIdentityTable(m)[255], 255u);
}

TEST(StringStack, TakesAndReleasesInLifoOrder) {
  EngineMemory m;
  StringStack stack(m);
  uint32_t empty = stack.freeBytes();
  EngineString& a = stack.take();
  EngineString& b = stack.take();
  // b is 2048 bytes below a, so the stack grows toward lower addresses, one slot per take.
  EXPECT_EQ(reinterpret_cast<uint8_t*>(&a) - reinterpret_cast<uint8_t*>(&b), 2048);
  EXPECT_EQ(b.length, 0);
  stack.release(b);
  stack.release(a);
  EXPECT_EQ(stack.freeBytes(), empty);
}

TEST(StringStackDeathTest, OutOfOrderReleaseStopsAtOnce) {
  EngineMemory m;
  StringStack stack(m);
  EngineString& a = stack.take();
  stack.take();
  // Releasing a while b is still taken stops the process with this message, not later.
  EXPECT_DEATH(stack.release(a), "released out of order");
}

TEST(StringStack, CloneGuardsCopyAndReleaseInReverseOrder) {
  EngineMemory m;
  StringState st(m);
  assign(st.result, "hello");
  uint32_t before = st.stack.freeBytes();
  {
    // Each guard takes a slot holding a copy of result; writing to b's copy leaves result
    // unchanged, and at scope end the two are released in reverse order, restoring the free bytes.
    ArgClone a(st.stack, st.result);
    ArgClone b(st.stack, st.result);
    EXPECT_EQ(a->view(), "hello");
    assign(*b, "changed");
    EXPECT_EQ(st.result.view(), "hello");
  }
  EXPECT_EQ(st.stack.freeBytes(), before);
}

TEST(EngineStringCopy, AppendsStopAtCapacity) {
  EngineMemory m;
  StringStack stack(m);
  EngineString& a = stack.take();
  EngineString& b = stack.take();
  assign(a, std::string(2040, 'a'));
  assign(b, "12345");
  // boundedAppend changes nothing when the whole source does not fit: 2040 + 5 is over capacity.
  boundedAppend(a, b);
  EXPECT_EQ(a.length, 2040);  // would exceed: unchanged
  append(a, b);
  EXPECT_EQ(a.length, kEngineStringCapacity);
  // append truncates instead: only "1234" fits after 2040, so kEngineStringCapacity is 2044.
  EXPECT_EQ(a.view().substr(2040), "1234");
  assign(a, "x");
  appendText(a, "yz");
  EXPECT_EQ(a.view(), "xyz");
  b.length = -5;
  // A negative source length appends nothing.
  append(a, b);
  EXPECT_EQ(a.view(), "xyz");
  assign(a, std::string(3000, 'q'));
  EXPECT_EQ(a.length, kEngineStringCapacity);
}

}  // namespace
}  // namespace quarn
