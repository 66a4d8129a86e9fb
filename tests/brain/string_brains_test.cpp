// String instructions and the buffer table, as brains use them, on every back end.

#include <climits>

#include "brain/library/string_handlers.h"
#include "tests/brain/library_brains.h"

namespace quarn::test {
namespace {

using StringBrains = LibraryBrains;

// Handles are handed out lowest free first: a and b get 0 and 1, killing a frees 0, so c takes 0
// again and d takes the next unused handle, 2.
TEST_P(StringBrains, AKilledHandleIsTheNextOneHandedOut) {
  run({"a = str_create(5)", "b = str_create(5)", "str_kill(a)", "c = str_create(5)", "d = str_create(5)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 1);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 2);
  // Freeing the highest handle shrinks the used count; a freed handle names nothing.
  run({"str_kill(d)", "str_kill(d)", "e = str_len(d)", "f = a_size(d)", "g = a_size(b)"});
  // Killing d, the highest handle (2), drops the used count from 3 to 2, since handles 0 and 1 are
  // still held.
  EXPECT_EQ(buffers().used, 2);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), 0);
  EXPECT_EQ(var(VG), 6);
  // The second str_kill(d) on an already freed handle, and the reads through it, raise no runtime
  // error.
  EXPECT_TRUE(runtimeErrors().empty());
}

// One str_copy/str_add/str_chr/str_num scenario: its lines run after h is made, and the text must
// then be exactly what h holds.
struct TextCase {
  const char* what;
  std::vector<std::string> lines;  // h is a buffer of 20 characters
  std::string text;                // left in h
};

// Traced rules: a negative length copies the whole source whatever the start (4, -1 gives
// "abcdef"); a start at or past the source's end empties h; a negative start counts from 0.
// str_chr keeps only the low byte of its code (321 = 256 + 65, so "A"). str_num writes value /
// 10^digits: (-5, 1) gives "-0.5", and 0x80000000 with 3 digits gives "-2147483.648". Every result
// is cut to h's 20 characters, so 400 fraction digits leave "0." and 18 zeros.
const TextCase kTextCases[] = {
    {"copy from start 2 for 3", {R"(str_copy(h, "abcdef", 2, 3))"}, "cde"},
    {"copy from the end", {R"(str_copy(h, "xyz", 0, -1))", R"(str_copy(h, "abcdef", 6, 3))"}, ""},
    {"copy beyond the end", {R"(str_copy(h, "abcdef", 60, 3))"}, ""},
    {"copy all with a negative length", {R"(str_copy(h, "abcdef", 4, -1))"}, "abcdef"},
    {"copy of length 0", {R"(str_copy(h, "xyz", 0, -1))", R"(str_copy(h, "abcdef", 2, 0))"}, ""},
    {"a negative start counts as 0", {R"(str_copy(h, "abcdef", -3, 2))"}, "ab"},
    {"copy cut to the buffer",
     {R"(str_copy(h, "abcdefghijklmnopqrstuvwxyz", 0, -1))"},
     "abcdefghijklmnopqrst"},
    {"copy of a buffer into itself", {R"(str_copy(h, "abcdef", 0, -1))", "str_copy(h, h, 1, 3)"}, "bcd"},
    {"add", {R"(str_copy(h, "ab", 0, -1))", R"(str_add(h, "cd"))", R"(str_add(h, ""))"}, "abcd"},
    {"add cut to the buffer",
     {R"(str_copy(h, "abcdefghijklmnop", 0, -1))", R"(str_add(h, "qrstuvwxyz"))"},
     "abcdefghijklmnopqrst"},
    {"add a buffer to itself", {R"(str_copy(h, "abc", 0, -1))", "str_add(h, h)"}, "abcabc"},
    {"character", {"a = str_chr(h, 321)"}, "A"},
    {"character 0 empties", {R"(str_copy(h, "abc", 0, -1))", "str_chr(h, 0)"}, ""},
    {"number with a point", {"str_num(h, 1234, 2)"}, "12.34"},
    {"negative number below 1", {"str_num(h, -5, 1)"}, "-0.5"},
    {"number without a point", {"str_num(h, 7, 0)"}, "7"},
    {"negative digits give the integer", {"str_num(h, -42, -3)"}, "-42"},
    {"leading zeros after the point", {"str_num(h, 5, 3)"}, "0.005"},
    {"the most negative number", {"str_num(h, 0x80000000, 3)"}, "-2147483.648"},
    {"a long fraction is cut to the buffer", {"str_num(h, 1, 400)"}, "0.000000000000000000"},
    {"a missing source changes nothing", {R"(str_copy(h, "keep", 0, -1))", "str_copy(h, 77, 0, -1)"}, "keep"},
};

TEST_P(StringBrains, TextsLeftInTheBuffer) {
  for (const TextCase& c : kTextCases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a fresh 20-character buffer, so no text carries over from the case
    // before.
    std::vector<std::string> lines = {"h = str_create(20)"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    run(lines);
    EXPECT_EQ(text(var(VH)), c.text);
    // Freeing h hands the same handle back to the next case and keeps the table from filling over
    // the loop.
    run({"str_kill(h)"});
  }
  // a is written only by the "character" case, and no later case assigns it, so its value survives
  // the loop.
  EXPECT_EQ(var(VA), 321);  // str_chr answers its code
  EXPECT_TRUE(runtimeErrors().empty());
}

TEST_P(StringBrains, NumbersReadWithTheirBase) {
  // The base comes from the prefix: "0x1f" is hex (31) and a leading 0 makes "017" octal (15).
  // Leading spaces and a sign are accepted, reading stops at the first non-digit ("12abc" gives
  // 12), and a value too big for 32 bits clamps to INT_MAX.
  run({R"(a = str_val("0x1f"))", R"(b = str_val("12abc"))", R"(c = str_val("abc"))", R"(d = str_val("017"))",
       R"(e = str_val("  -42"))", R"(f = str_val("99999999999"))", "g = str_val(12)", R"(h = str_val(""))"});
  EXPECT_EQ(var(VA), 31);
  EXPECT_EQ(var(VB), 12);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 15);
  EXPECT_EQ(var(VE), -42);
  EXPECT_EQ(var(VF), INT_MAX);
  EXPECT_EQ(var(VG), 0);  // a handle that names nothing
  EXPECT_EQ(var(VH), 0);
}

TEST_P(StringBrains, ComparisonsAndLengths) {
  // With 0 as the third argument "Hello" and "hELLO" compare equal. The a/b, b/a cases answer
  // exactly -1 and 1, a shorter prefix only something negative. A handle naming no buffer compares
  // as 0, and "a\nb" in brain source is three characters, the escape counting as one.
  run({"h = str_create(10)", R"(str_copy(h, "Hello", 0, -1))", R"(a = str_comp(h, "hELLO", 0))",
       R"(b = str_comp("abc", "abd", 1))", R"(c = str_comp("abd", "abc", 7))",
       R"(d = str_comp("ab", "abc", 0))", R"(e = str_comp("same", "same", 1))", R"(f = str_comp(h, 4000, 1))",
       "g = str_len(h)", R"(str_kill(h))", R"(h = str_len("a\nb"))"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), -1);
  EXPECT_EQ(var(VC), 1);
  EXPECT_LT(var(VD), 0);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), 0);  // one string missing
  EXPECT_EQ(var(VG), 5);
  EXPECT_EQ(var(VH), 3);
}

TEST_P(StringBrains, AConstantStringAsTargetStopsTheRun) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(str_copy("abc", "x", 0, -1))",
       "First parameter of STR_COPY() instruction must be a string variable, not a constant string."},
      {R"(str_add("abc", "x"))",
       "First parameter of STR_ADD() instruction must be a string variable, not a constant string."},
      {R"(str_chr("abc", 65))",
       "First parameter of STR_CHR() instruction must be a string variable, not a constant string."},
      {R"(str_num("abc", 1, 0))",
       "First parameter of STR_NUM() instruction must be a string variable, not a constant string."},
  };
  for (const auto& [line, message] : cases) {
    SCOPED_TRACE(line);
    // An earlier case's error leaves the run stopped, and a stopped run reports no further error
    // (see the end of this test), so each case clears the stop first.
    engine->run.exitRequest = kExitNone;
    size_t before = runtimeErrors().size();
    // The brain runs on to its end after the error.
    run({line, "a = 9"});
    EXPECT_TRUE(stopped());
    ASSERT_EQ(runtimeErrors().size(), before + 1);
    EXPECT_EQ(runtimeErrors().back(), message);
    // a = 9 after the failing line proves the brain ran on to its end.
    EXPECT_EQ(var(VA), 9);
  }
  // Once the run is stopped, a second error is not shown again.
  size_t before = runtimeErrors().size();
  run({R"(str_add("abc", "x"))"});
  EXPECT_EQ(runtimeErrors().size(), before);
}

TEST_P(StringBrains, HandlesThatNameNothingDoNothing) {
  // Handles -1, 9, 8191, -5 and -7 name no buffer: each instruction through them does nothing,
  // answers 0 and does not stop the run.
  run({"h = str_create(4)", R"(str_copy(h, "ok", 0, -1))", R"(str_copy(-1, "x", 0, -1))",
       R"(a = str_chr(9, 65))", R"(str_add(8191, "x"))", "b = str_num(-5, 1, 0)", "c = str_len(-7)"});
  EXPECT_EQ(text(var(VH)), "ok");
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);
  EXPECT_FALSE(stopped());
}

TEST_P(StringBrains, TheTypedLine) {
  engine->platform->input.typed.clear();
  // The typed line is filled key by key as the platform's input would be.
  for (char c : std::string("hi there")) engine->platform->input.typed.typed(static_cast<uint8_t>(c));
  run({"h = str_create(5)", "str_input(h)", R"(str_input_set("new line"))"});
  // str_input copies the typed line cut to the buffer's 5 characters: "hi there" becomes "hi th".
  EXPECT_EQ(text(var(VH)), "hi th");
  EXPECT_EQ(engine->platform->input.typed.view(), "new line");
}

TEST_P(StringBrains, ABadSizeOrAFullTableStopsTheRun) {
  run({"a = str_create(-2)"});
  // A negative size answers -1 and reports the error.
  EXPECT_EQ(var(VA), -1);
  ASSERT_EQ(runtimeErrors().size(), 1u);
  EXPECT_EQ(runtimeErrors()[0], "Size given to STR_CREATE() instruction must not be negative.");

  engine->run.exitRequest = kExitNone;
  // With a 1000-byte limit, asking for 2000 characters needs 2001 bytes, one more than the size,
  // as the message shows.
  buffers().byteLimit = 1000;
  run({"a = str_create(2000)"});
  EXPECT_EQ(var(VA), -1);
  EXPECT_EQ(runtimeErrors().back(), "STR_CREATE() instruction cannot get 2001 bytes of memory.");

  engine->run.exitRequest = kExitNone;
  buffers().byteLimit = kDefaultBufferByteLimit;
  // The loop asks for 8200 buffers, more than the 8192 handles, so the last requests fail, b ends
  // as -1 and every handle is in use.
  run({"a = 0", "more:", "b = str_create(0)", "a = a + 1", "if a < 8200", "goto more", "endif"});
  EXPECT_EQ(var(VB), -1);
  EXPECT_EQ(buffers().used, kBufferHandles);
  EXPECT_EQ(
      runtimeErrors().back(),
      "STR_CREATE() instruction cannot make another buffer: all 8192 handles are in use (free some with "
      "STR_KILL()).");
  // After one is freed, that one is handed out again.
  engine->run.exitRequest = kExitNone;
  // Freeing handle 4000 out of a full table makes it the lowest free one, so the next str_create
  // gets it back.
  run({"str_kill(4000)", "c = str_create(3)"});
  EXPECT_EQ(var(VC), 4000);
}

INSTANTIATE_TEST_SUITE_P(Backends, StringBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

// decimalText(value, digits, limit) places the point digits from the right and pads with leading
// zeros, so 0 with 2 digits is "0.00".
TEST(DecimalText, IsExactForEveryDigitCount) {
  EXPECT_EQ(handlers::decimalText(INT_MAX, 9, 100), "2.147483647");
  EXPECT_EQ(handlers::decimalText(INT_MAX, 10, 100), "0.2147483647");
  EXPECT_EQ(handlers::decimalText(-1, 12, 100), "-0.000000000001");
  EXPECT_EQ(handlers::decimalText(0, 2, 100), "0.00");
  // Digits far beyond the length kept are left out, not produced.
  EXPECT_EQ(handlers::decimalText(1, INT_MAX, 10).size(), 10u + 16u + 2u);
}

}  // namespace
}  // namespace quarn::test
