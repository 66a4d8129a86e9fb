// Array instructions as brains use them, on every back end.

#include <algorithm>
#include <filesystem>

#include "tests/brain/library_brains.h"

namespace quarn::test {
namespace {

using ArrayBrains = LibraryBrains;

// a_create(4) makes 4 four-byte elements, 16 bytes. Element 1 holds 0x11223344 as bytes 44 33 22
// 11 at offsets 4 to 7, so byte 4 is 0x44 and the word at 5 is 0x2233. The dword at 2 reads bytes
// 00 00 44 33. Setting byte 15 to 0x1ff stores only 0xff.
TEST_P(ArrayBrains, ElementsWordsAndBytesShareOneLittleEndianBuffer) {
  run({"h = a_create(4)", "a = a_set(h, 1, 0x11223344)", "b = a(h, 1)", "c = a_byte(h, 4)",
       "d = a_word(h, 5)", "e = a_dword(h, 2)", "a_byte_set(h, 15, 0x1ff)", "f = a(h, 3)",
       "a_word_set(h, 0, -1)", "g = a(h, 0)"});
  EXPECT_EQ(var(VA), 0x11223344);
  EXPECT_EQ(var(VB), 0x11223344);
  EXPECT_EQ(var(VC), 0x44);
  EXPECT_EQ(var(VD), 0x2233);
  EXPECT_EQ(var(VE), 0x33440000);  // any byte offset
  EXPECT_EQ(var(VF), static_cast<int32_t>(0xff000000));
  EXPECT_EQ(var(VG), 0xffff);  // only the low 16 bits were set
  // The dword at byte 9 spans elements 2 and 3. A word read is not sign-extended, so -2 reads back
  // as 0xfffe. a2_set(h, 1, 1, 2, …) writes element 1 * 2 + 1 = 3, the second argument times the
  // third plus the first.
  run({"a_dword_set(h, 9, -2)", "a = a_dword(h, 9)", "b = a_word(h, 9)", "c = a_size(h)",
       "a2_set(h, 1, 1, 2, 77)", "d = a(h, 3)", "e = a2(h, 1, 1, 2)"});
  EXPECT_EQ(var(VA), -2);
  EXPECT_EQ(var(VB), 0xfffe);
  EXPECT_EQ(var(VC), 16);
  EXPECT_EQ(var(VD), 77);
  EXPECT_EQ(var(VE), 77);
  EXPECT_TRUE(runtimeErrors().empty());
}

TEST_P(ArrayBrains, EveryAccessOutsideTheBufferStopsTheRunAndChangesNothing) {
  // Each message names the instruction and the first offending element or byte range. For a2,
  // 0x7fffffff * 0x7fffffff + 3 = 4611686014132420612, so the index is computed without 32-bit
  // overflow. a_interpolate with 5 elements covers bytes 0 to 19 of the 16.
  const std::pair<std::string, std::string> cases[] = {
      {"a = a(h, 4)", "A() instruction reaches outside its buffer: element 4 of a buffer of 16 bytes."},
      {"a = a(h, -1)", "A() instruction reaches outside its buffer: element -1 of a buffer of 16 bytes."},
      {"a_set(h, 0x40000000, 1)",
       "A_SET() instruction reaches outside its buffer: element 1073741824 of a buffer of 16 bytes."},
      {"a2_set(h, 0, 2, 2, 1)",
       "A2_SET() instruction reaches outside its buffer: element 4 of a buffer of 16 bytes."},
      {"a = a2(h, 3, 0x7fffffff, 0x7fffffff)",
       "A2() instruction reaches outside its buffer: element 4611686014132420612 of a buffer of 16 bytes."},
      {"a_byte_set(h, 16, 1)",
       "A_BYTE_SET() instruction reaches outside its buffer: byte 16 of a buffer of 16 bytes."},
      {"a = a_word(h, 15)",
       "A_WORD() instruction reaches outside its buffer: bytes 15 to 16 of a buffer of 16 bytes."},
      {"a_dword_set(h, 13, 1)",
       "A_DWORD_SET() instruction reaches outside its buffer: bytes 13 to 16 of a buffer of 16 bytes."},
      {"a_copy(h, 10, h, 0, 7)",
       "A_COPY() instruction reaches outside its buffer: bytes 10 to 16 of a buffer of 16 bytes."},
      {"a_interpolate(h, h, h, 1, 5)",
       "A_INTERPOLATE() instruction reaches outside its buffer: bytes 0 to 19 of a buffer of 16 bytes."},
  };
  run({"h = a_create(4)"});
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    // A failed case leaves an exit request set, and it is cleared so the next case runs at all.
    engine->run.exitRequest = kExitNone;
    run({"a = 5", line});
    EXPECT_TRUE(stopped());
    ASSERT_FALSE(runtimeErrors().empty());
    EXPECT_EQ(runtimeErrors().back(), message);
    if (line.starts_with("a = ")) {
      // Only the reading cases assign to a. After the stopped run it reads 0.
      EXPECT_EQ(var(VA), 0);
    }
  }
  // None of the refused writes touched the buffer, so every byte is still 0.
  std::span<uint8_t> bytes = bufferBytes(buffers(), var(VH));
  EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](uint8_t b) { return b == 0; }));
}

TEST_P(ArrayBrains, HandlesThatNameNothingAnswerZeroWithoutError) {
  // Handles 3, -1, 8191, 9000, 1 and 2 name no buffer in this test. Reads give 0, writes do
  // nothing, and the run goes on.
  run({"a = 5", "b = 5", "c = 5", "a = a(3, 0)", "a_set(-1, 0, 1)", "b = a_word(8191, 0)", "c = a_size(9000)",
       "a_copy(1, 0, 2, 0, 4)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);
  EXPECT_FALSE(stopped());
}

TEST_P(ArrayBrains, CopyAndInterpolate) {
  // A weight of 256 gives the midpoint here: 100 and 200 give 150, and -100 and 100 give 0. Only
  // the first 3 elements of c are written.
  run({"a = a_create(4)", "b = a_create(4)", "c = a_create(4)", "a_set(a, 0, 100)", "a_set(a, 1, -100)",
       "a_set(a, 2, 0x7fffffff)", "a_set(b, 0, 200)", "a_set(b, 1, 100)", "a_set(b, 2, 0x80000000)",
       "a_set(b, 3, 9)", "a_interpolate(c, a, b, 256, 3)", "d = a(c, 0)", "e = a(c, 1)", "f = a(c, 2)",
       "g = a(c, 3)", "a_copy(a, 1, a, 0, 12)", "h = a(a, 3)"});
  EXPECT_EQ(var(VD), 150);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), 0);  // halfway from INT_MAX to INT_MIN, without overflow on the way
  EXPECT_EQ(var(VG), 0);  // beyond n: untouched
  // Byte offsets: every byte moves up by one, so element 3 gets the top byte of INT_MAX.
  EXPECT_EQ(var(VH), 0x7f);
}

TEST_P(ArrayBrains, SavedBuffersLoadBack) {
  run({"h = a_create(3)", "a_set(h, 0, 1)", "a_set(h, 1, -2)", "a_set(h, 2, 0x01020304)",
       R"(a = a_save(h, ".\arrays\one.bin"))", R"(b = a_load(".\arrays\one.bin"))", "c = a_size(b)",
       "d = a(b, 1)", R"(e = a_save(h, ".\no such folder\x.bin"))", R"(f = a_load(".\missing.bin"))"});
  // a_save returns 0 on failure and -1 on success. This first run is the failure case.
  EXPECT_EQ(var(VA), 0);  // the folder does not exist yet
  std::filesystem::create_directories(dir / "arrays");
  run({"h = a_create(3)", "a_set(h, 0, 1)", "a_set(h, 1, -2)", "a_set(h, 2, 0x01020304)",
       R"(a = a_save(h, ".\arrays\one.bin"))", R"(b = a_load(".\arrays\one.bin"))", "c = a_size(b)",
       "d = a(b, 1)", R"(e = a_save(h, ".\no such folder\x.bin"))", R"(f = a_load(".\missing.bin"))"});
  // After the folder exists, the save succeeds. The load gives a handle of 0 or more whose size is
  // 12 bytes, and a missing file loads as -1.
  EXPECT_EQ(var(VA), -1);
  EXPECT_GE(var(VB), 0);
  EXPECT_EQ(var(VC), 12);
  EXPECT_EQ(var(VD), -2);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), -1);
  // The file holds the raw elements in little-endian order: 1, -2 and 0x01020304.
  EXPECT_EQ(readFile(dir / "arrays/one.bin"), std::string("\x01\0\0\0\xfe\xff\xff\xff\x04\x03\x02\x01", 12));
  EXPECT_FALSE(stopped());
}

INSTANTIATE_TEST_SUITE_P(Backends, ArrayBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
