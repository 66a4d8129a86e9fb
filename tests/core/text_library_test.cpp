/*
 * Tests the text library on fixed-capacity EngineString values held in a StringState. It covers
 * comparing and ordering, character codes and lengths, decimal, hex and thousandths conversions,
 * case changes and trimming, slicing, separator fields, find and replace, and quote masking.
 * Operations write their text into st.result and return it by reference, and the numeric ones also
 * set st.lastResult, except order. replace keeps its pattern and replacement in st.findPattern and
 * st.replacement. Later tests pass st.result or one string as several arguments, and give corrupt
 * lengths, requiring results to stay within 0..kEngineStringCapacity.
 */
#include "core/text_library.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>

#include "core/engine_memory.h"
#include "core/string_state.h"

namespace quarn {
namespace {

using namespace std::string_view_literals;

// Fills the whole buffer with '#' before assigning, so an operation that reads past length meets
// visible bytes rather than zeros.
EngineString text(std::string_view s) {
  EngineString e;
  std::memset(e.chars, '#', sizeof e.chars);
  assign(e, s);
  return e;
}

// Every test checks on the way out that the operations released every clone they took.
class TextLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    // A stale, full-length Result catches operations that forget to reset its length.
    st.result = text(std::string(kEngineStringCapacity, '?'));
    // Taken after Result is filled, so TearDown compares against the state the test really started
    // from.
    freeBefore = st.stack.freeBytes();
  }
  void TearDown() override { EXPECT_EQ(st.stack.freeBytes(), freeBefore) << "string stack unbalanced"; }

  EngineMemory memory;
  StringState st{memory};
  uint32_t freeBefore = 0;
};

// Unequal lengths give length(a) minus length(b), as in "a" vs "abcd" = -3; equal lengths give 0
// if identical and otherwise 1 whichever side is larger, so "Abc" vs "abc" is 1 although 'A' <
// 'a'; embedded NULs are compared too.
TEST_F(TextLibrary, CompareGivesLengthDifferenceOrOneAndSetsLastResult) {
  struct Case {
    std::string_view a, b;
    int32_t expected;
  } cases[] = {
      {"ab", "abc", -1}, {"abd", "abc", 1}, {"", "", 0},       {"abc", "abc", 0},
      {"a", "abcd", -3}, {"abcd", "", 4},   {"Abc", "abc", 1}, {"a\0b"sv, "a\0c"sv, 1},
  };
  for (const Case& c : cases) {
    st.lastResult = 12345;
    EXPECT_EQ(compare(st, text(c.a), text(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(st.lastResult, c.expected) << c.a << " vs " << c.b;
  }
}

// order folds only letters, so "[" (0x5B) sorts before "A" and "_" (0x5F) before "a"; bytes
// compare unsigned, so 0xE9 sorts after "z"; a prefix sorts first; lastResult is left as it was.
TEST_F(TextLibrary, OrderFoldsLettersOnlyAndSortsPrefixesFirst) {
  struct Case {
    std::string_view a, b;
    int32_t expected;
  } cases[] = {
      {"ABC", "abd", -1}, {"", "a", -1},  {"abc", "ab", 1}, {"abc", "ABC", 0},
      {"a", "", 1},       {"", "", 0},    {"[", "A", -1},  // "A" sorts as "a" (0x61), after "[" (0x5B)
      {"\xE9", "z", 1},   {"_", "a", -1}, {"b", "A", 1},
  };
  for (const Case& c : cases) {
    st.lastResult = 77;
    EXPECT_EQ(order(st, text(c.a), text(c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(st.lastResult, 77) << "order must not disturb LastResult";
  }
}

// character keeps only the low byte of the code, so 0x141 gives "A", and 0 gives a one-byte string
// holding NUL.
TEST_F(TextLibrary, CharacterCodeOfAndLength) {
  EXPECT_EQ(character(st, 'A').view(), "A");
  EXPECT_EQ(character(st, 0x141).view(), "A");
  EXPECT_EQ(character(st, 0).view(), "\0"sv);

  struct Case {
    std::string_view s;
    int32_t code, length;
  } cases[] = {{"A", 65, 1}, {"", 0, 0}, {"\xFFz", 255, 2}, {"hello", 'h', 5}};
  // codeOf reads the first byte unsigned ("\xFFz" gives 255) and gives 0 for an empty string; both
  // functions also set lastResult.
  for (const Case& c : cases) {
    EXPECT_EQ(codeOf(st, text(c.s)), c.code) << c.s;
    EXPECT_EQ(st.lastResult, c.code) << c.s;
    EXPECT_EQ(length(st, text(c.s)), c.length) << c.s;
    EXPECT_EQ(st.lastResult, c.length) << c.s;
  }
}

TEST_F(TextLibrary, NumberAndHexText) {
  struct Case {
    int32_t n;
    std::string_view decimal, hexText;
  } cases[] = {
      {0, "0", "00000000"},
      {7, "7", "00000007"},
      {-7, "-7", "FFFFFFF9"},
      {0x1234abcd, "305441741", "1234ABCD"},
      {INT_MAX, "2147483647", "7FFFFFFF"},
      {INT_MIN, "-2147483648", "80000000"},
  };
  // hex always writes eight upper-case digits of the 32-bit two's complement, so -7 becomes
  // FFFFFFF9.
  for (const Case& c : cases) {
    EXPECT_EQ(number(st, c.n).view(), c.decimal);
    EXPECT_EQ(hex(st, c.n).view(), c.hexText);
  }
}

// Only leading spaces are skipped and only '-' is taken as a sign, so "+5", "- 5" and "\t5" read
// 0; digits run to the first non-digit and wrap at 32 bits: 4294967297 = 2^32 + 1 reads 1.
TEST_F(TextLibrary, ValueReadsSignAndDigitsAndWrapsAt32Bits) {
  struct Case {
    std::string_view s;
    int32_t expected;
  } cases[] = {
      {"  -12ab", -12},
      {"+5", 0},
      {"- 5", 0},
      {"  ", 0},
      {"", 0},
      {"-", 0},
      {"\t5", 0},  // only spaces are skipped
      {"42", 42},
      {"007x9", 7},
      {"2147483647", INT_MAX},
      {"-2147483648", INT_MIN},
      {"2147483648", INT_MIN},  // wraps like a 32-bit accumulator
      {"4294967297", 1},
  };
  for (const Case& c : cases) {
    st.lastResult = 999;
    EXPECT_EQ(value(st, text(c.s)), c.expected) << c.s;
    EXPECT_EQ(st.lastResult, c.expected) << c.s;
  }
}

// upper and lower change only ASCII letters, leaving 0xE9 and 0xC9 alone, and both turn a tab into
// a space; trim removes spaces and tabs at the ends but keeps an inner newline.
TEST_F(TextLibrary, CaseChangesAndTrim) {
  EXPECT_EQ(upper(st, text("aZ\tq1\xE9-")).view(), "AZ Q1\xE9-");
  EXPECT_EQ(lower(st, text("aZ\tQ1\xC9-")).view(), "az q1\xC9-");
  EXPECT_EQ(trim(st, text("  \t a b \t ")).view(), "a b");
  EXPECT_EQ(trim(st, text(" \t ")).view(), "");
  EXPECT_EQ(trim(st, text("x")).view(), "x");
  EXPECT_EQ(trim(st, text("\ta\nb ")).view(), "a\nb");
}

using SliceOp = std::function<EngineString&(StringState&, const EngineString&, int32_t)>;

// mid counts from 1 and treats a start below 1 as 1 (mid 0 for 2 gives "ab"); counts are clamped
// to the text, and a negative count takes nothing from left or right and removes nothing with
// allButLast or allButFirst.
TEST_F(TextLibrary, SlicesClampEveryPositionAndCount) {
  auto midFrom = [](int32_t start) -> SliceOp {
    return [start](StringState& s, const EngineString& e, int32_t n) -> EngineString& {
      return mid(s, e, start, n);
    };
  };
  // Plain function names convert to SliceOp, so all five slices share one table of cases.
  SliceOp leftOp = left, rightOp = right, butLast = allButLast, butFirst = allButFirst;
  struct Case {
    const char* what;
    SliceOp op;
    int32_t n;
    std::string_view expected;
  } cases[] = {
      {"mid 0", midFrom(0), 2, "ab"},
      {"mid 2", midFrom(2), 5, "bc"},
      {"mid 3", midFrom(3), 1, "c"},
      {"mid 4", midFrom(4), 1, ""},
      {"mid 1", midFrom(1), 0, ""},
      {"mid 2", midFrom(2), -1, ""},
      {"mid min", midFrom(INT_MIN), INT_MAX, "abc"},
      {"mid max", midFrom(INT_MAX), INT_MAX, ""},
      {"left", leftOp, 2, "ab"},
      {"left", leftOp, 9, "abc"},
      {"left", leftOp, -1, ""},
      {"right", rightOp, 5, "abc"},
      {"right", rightOp, 2, "bc"},
      {"right", rightOp, 0, ""},
      {"right", rightOp, -3, ""},
      {"right", rightOp, INT_MIN, ""},
      {"right", rightOp, INT_MAX, "abc"},
      {"all but last", butLast, 1, "ab"},
      {"all but last", butLast, 3, ""},
      {"all but last", butLast, 5, ""},
      {"all but last", butLast, -2, "abc"},
      {"all but last", butLast, INT_MIN, "abc"},
      {"all but last", butLast, INT_MAX, ""},
      {"all but first", butFirst, 1, "bc"},
      {"all but first", butFirst, 0, "abc"},
      {"all but first", butFirst, 3, ""},
      {"all but first", butFirst, -2, "abc"},
      {"all but first", butFirst, INT_MAX, ""},
      {"all but first", butFirst, INT_MIN, "abc"},
  };
  EngineString abc = text("abc");
  for (const Case& c : cases) {
    EXPECT_EQ(c.op(st, abc, c.n).view(), c.expected) << c.what << " " << c.n;
  }
  // No slice may change its argument.
  EXPECT_EQ(abc.view(), "abc");
}

// Fields are numbered from 1; a number below 1, past the last field, or a zero separator gives "";
// only the separator's low byte is used, so '|' + 256 still splits on '|'.
TEST_F(TextLibrary, FieldPicksTheNthFieldOrNothing) {
  struct Case {
    std::string_view s;
    int32_t n, sep;
    std::string_view expected;
  } cases[] = {
      {"a|b||d", 3, '|', ""},     {"a|b", 5, '|', ""}, {"a|b||d", 4, '|', "d"}, {"a|b||d", 2, '|', "b"},
      {"a|b", 1, '|', "a"},       {"a|b", 0, '|', ""}, {"a|b", -1, '|', ""},    {"a|b", 1, 0, ""},
      {"a,b|c", 2, ',', "b|c"},   {"|", 2, '|', ""},   {"", 1, '|', ""},        {"a|b", INT_MAX, '|', ""},
      {"a|b", 2, '|' + 256, "b"},  // only the low byte of the separator counts
  };
  for (const Case& c : cases) {
    EXPECT_EQ(field(st, text(c.s), c.n, c.sep).view(), c.expected) << c.s << " field " << c.n;
  }
}

// A non-empty string has one more field than it has separators ("|" has 2), and an empty string or
// a zero separator has none.
TEST_F(TextLibrary, FieldCountCountsSeparators) {
  struct Case {
    std::string_view s;
    int32_t sep, expected;
  } cases[] = {{"", '|', 0},  {"a", '|', 1}, {"a|b||d", '|', 4},
               {"a|b", 0, 0}, {"|", '|', 2}, {"a|b", ',', 1}};
  for (const Case& c : cases) {
    st.lastResult = -5;
    EXPECT_EQ(fieldCount(st, text(c.s), c.sep), c.expected) << c.s;
    EXPECT_EQ(st.lastResult, c.expected) << c.s;
  }
}

// A field past the end is reached by adding separators first: "a|b" has 2 fields, so setting field
// 4 adds "||" and then "x"; field 0 or separator 0 leaves the text unchanged.
TEST_F(TextLibrary, SetFieldReplacesOrPadsWithSeparators) {
  struct Case {
    std::string_view s;
    int32_t n, sep;
    std::string_view fieldValue, expected;
  } cases[] = {
      {"a|b", 4, '|', "x", "a|b||x"},    {"a|b", 2, '|', "x", "a|x"},    {"a|b|c", 2, '|', "", "a||c"},
      {"a|b|c", 1, '|', "xy", "xy|b|c"}, {"a|b|", 3, '|', "z", "a|b|z"}, {"", 1, '|', "x", "x"},
      {"", 3, '|', "x", "||x"},          {"a|b", 0, '|', "x", "a|b"},    {"a|b", 1, 0, "x", "a|b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(setField(st, text(c.s), c.n, c.sep, text(c.fieldValue)).view(), c.expected)
        << c.s << " field " << c.n;
  }
}

TEST_F(TextLibrary, SetFieldStopsAtCapacity) {
  // A huge field number pads with separators only up to the capacity, and promptly.
  EngineString& r = setField(st, text("a"), INT_MAX, '|', text("x"));
  ASSERT_EQ(r.length, kEngineStringCapacity);
  EXPECT_EQ(r.view(), "a" + std::string(kEngineStringCapacity - 1, '|'));

  // "a" * (capacity - 2) plus "|b" fills the string exactly, so replacing "b" with ten digits
  // leaves room for only "0".
  std::string full(kEngineStringCapacity - 2, 'a');
  EngineString& grown = setField(st, text(full + "|b"), 2, '|', text("0123456789"));
  EXPECT_EQ(grown.view(), full + "|0");
}

// start counts from 1 and the result is the match position or 0; a start outside 1..length, an
// empty pattern, or a pattern that cannot fit before the end gives 0; "aaa" from 2 finds "aa" at
// 2.
TEST_F(TextLibrary, FindReportsFirstPositionOrZero) {
  struct Case {
    std::string_view s;
    int32_t start;
    std::string_view pattern;
    int32_t expected;
  } cases[] = {
      {"abcabc", 1, "bc", 2}, {"abcabc", 3, "bc", 5},   {"abcabc", 6, "bc", 0},  // cannot fit
      {"abc", 3, "c", 3},     {"abc", 0, "a", 0},       {"abc", 4, "c", 0},       {"abc", 1, "", 0},
      {"abc", 1, "abcd", 0},  {"abc", INT_MIN, "a", 0}, {"abc", INT_MAX, "a", 0}, {"", 1, "a", 0},
      {"aaa", 2, "aa", 2},    {"abc", 1, "abc", 1},
  };
  for (const Case& c : cases) {
    st.lastResult = -9;
    EXPECT_EQ(find(st, text(c.s), c.start, text(c.pattern)), c.expected) << c.s << " " << c.start;
    EXPECT_EQ(st.lastResult, c.expected);
  }
}

// Matches do not overlap and are taken left to right, so "aaa" with "aa" to "b" gives "ba"; an
// empty pattern changes nothing.
TEST_F(TextLibrary, ReplaceEveryOccurrenceLeftToRight) {
  struct Case {
    std::string_view s, pattern, with, expected;
  } cases[] = {
      {"aaa", "aa", "b", "ba"},    {"a.b.c", ".", "--", "a--b--c"}, {"abc", "", "x", "abc"},
      {"abc", "x", "y", "abc"},    {"abab", "ab", "", ""},          {"abc", "abc", "xyzw", "xyzw"},
      {"aXa", "a", "aa", "aaXaa"},  // the replacement is not scanned again
  };
  for (const Case& c : cases) {
    EXPECT_EQ(replace(st, text(c.s), text(c.pattern), text(c.with)).view(), c.expected) << c.s;
    EXPECT_EQ(st.findPattern.view(), c.pattern);
    EXPECT_EQ(st.replacement.view(), c.with);
  }
}

TEST_F(TextLibrary, ReplaceWithPatternsUsesTheStoredPatterns) {
  assign(st.findPattern, "|"sv);
  assign(st.replacement, ", "sv);
  EXPECT_EQ(replaceWithPatterns(st, text("a|b|c")).view(), "a, b, c");
}

TEST_F(TextLibrary, ReplaceStopsAtCapacity) {
  // 1000 replacements of three bytes would need 3000 bytes, so output stops at capacity, and the
  // last "xyz" may be cut part way, as resize cuts the expected text.
  EngineString& r = replace(st, text(std::string(1000, 'a')), text("a"), text("xyz"));
  ASSERT_EQ(r.length, kEngineStringCapacity);
  std::string expected;
  while (expected.size() < kEngineStringCapacity) expected += "xyz";
  expected.resize(kEngineStringCapacity);
  EXPECT_EQ(r.view(), expected);
}

// Each byte between an opening quote and its closing quote becomes '.', the quotes themselves
// stay, and a quote with no partner leaves the rest of the text as it is.
TEST_F(TextLibrary, MaskQuotedHidesTextBetweenPairsOfQuotes) {
  struct Case {
    std::string_view s, expected;
  } cases[] = {
      {"say \"hi, you\" now", "say \".......\" now"},
      {"\"\"", "\"\""},
      {"a\"b\"c\"d", "a\".\"c\"d"},  // the unpaired quote leaves the rest alone
      {"\"x\"y\"z\"", "\".\"y\".\""},
      {"no quotes", "no quotes"},
  };
  for (const Case& c : cases) EXPECT_EQ(maskQuoted(st, text(c.s)).view(), c.expected) << c.s;
}

// At most three fraction digits are read and extra ones dropped ("2.12345" gives 2123), the sign
// covers the fraction ("-0.25" gives -250), and reading stops at the first other character
// ("1.5mt" gives 1500).
TEST_F(TextLibrary, ThousandthsOfReadsDecimalText) {
  struct Case {
    std::string_view s;
    int32_t expected;
  } cases[] = {
      {"1.5", 1500},    {"-0.25", -250}, {"3", 3000},    {"2.12345", 2123},        {"1.2345", 1234},
      {"0.5", 500},     {"-.5", -500},   {".75", 750},   {"-3.1", -3100},          {"1.5mt", 1500},
      {"  2.05", 2050}, {"abc", 0},      {"-0.001", -1}, {"2147483.647", INT_MAX}, {"-2147483.648", INT_MIN},
      {"7.", 7000},
  };
  for (const Case& c : cases) {
    st.lastResult = 1;
    EXPECT_EQ(thousandthsOf(st, text(c.s)), c.expected) << c.s;
    EXPECT_EQ(st.lastResult, c.expected) << c.s;
  }
}

TEST_F(TextLibrary, ThousandthsTextWritesThreeFractionDigitsAndReadsBack) {
  struct Case {
    int32_t n;
    std::string_view expected;
  } cases[] = {
      {1500, "1.500"},
      {-250, "-0.250"},
      {0, "0.000"},
      {5, "0.005"},
      {-1, "-0.001"},
      {123456, "123.456"},
      {INT_MAX, "2147483.647"},
      {INT_MIN, "-2147483.648"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(thousandthsText(st, c.n).view(), c.expected);
    // Reading back the text just written must give n again, for INT_MIN and INT_MAX too.
    EXPECT_EQ(thousandthsOf(st, st.result), c.n) << c.expected;
  }
}

TEST_F(TextLibrary, ResultAndRepeatedArgumentsAreSafeToPass) {
  assign(st.result, "abcdef"sv);
  EXPECT_EQ(mid(st, st.result, 2, 3).view(), "bcd");

  assign(st.result, "a|b"sv);
  // The field value is the text as it was on entry ("a|b"), not the partly rebuilt result, hence
  // "a|a|b".
  EXPECT_EQ(setField(st, st.result, 2, '|', st.result).view(), "a|a|b");

  assign(st.result, "ab"sv);
  EXPECT_EQ(replace(st, st.result, st.result, st.result).view(), "ab");

  // The patterns are overwritten inside replace; the arguments must already be copies by then.
  assign(st.findPattern, "ab"sv);
  assign(st.replacement, "b"sv);
  // The text is "ab", the pattern is "b" and the replacement is "ab", giving "aab" even though
  // replace overwrites both stored patterns during the call.
  EXPECT_EQ(replace(st, st.findPattern, st.replacement, st.findPattern).view(), "aab");

  assign(st.result, "  x\ty "sv);
  // trim's result is passed straight into upper, and the inner tab comes out as a space.
  EXPECT_EQ(upper(st, trim(st, st.result)).view(), "X Y");

  assign(st.result, "  -42"sv);
  EXPECT_EQ(value(st, st.result), -42);
  EXPECT_EQ(find(st, st.result, 1, st.result), 1);
  EXPECT_EQ(compare(st, st.result, st.result), 0);

  EngineString s = text("a\"b\"c");
  EngineString copy = s;
  // maskQuoted must leave every byte of the caller's string unchanged, including the bytes past
  // its length.
  maskQuoted(st, s);
  EXPECT_EQ(std::memcmp(&s, &copy, sizeof s), 0) << "the caller's string must stay untouched";
}

TEST_F(TextLibrary, CorruptLengthsNeverReachOutsideTheString) {
  using Op = std::function<void(StringState&, const EngineString&)>;
  Op ops[] = {
      [](StringState& s, const EngineString& e) { compare(s, e, e); },
      [](StringState& s, const EngineString& e) { order(s, e, s.result); },
      [](StringState& s, const EngineString& e) { codeOf(s, e); },
      [](StringState& s, const EngineString& e) { length(s, e); },
      [](StringState& s, const EngineString& e) { value(s, e); },
      [](StringState& s, const EngineString& e) { upper(s, e); },
      [](StringState& s, const EngineString& e) { lower(s, e); },
      [](StringState& s, const EngineString& e) { trim(s, e); },
      [](StringState& s, const EngineString& e) { mid(s, e, 2, INT_MAX); },
      [](StringState& s, const EngineString& e) { right(s, e, 3); },
      [](StringState& s, const EngineString& e) { allButLast(s, e, 1); },
      [](StringState& s, const EngineString& e) { allButFirst(s, e, 1); },
      [](StringState& s, const EngineString& e) { field(s, e, 2, 'a'); },
      [](StringState& s, const EngineString& e) { setField(s, e, 3, 'a', e); },
      [](StringState& s, const EngineString& e) { fieldCount(s, e, 'a'); },
      [](StringState& s, const EngineString& e) { find(s, e, 1, e); },
      [](StringState& s, const EngineString& e) { replace(s, e, e, e); },
      [](StringState& s, const EngineString& e) { maskQuoted(s, e); },
      [](StringState& s, const EngineString& e) { thousandthsOf(s, e); },
  };
  EngineString bad;
  // Filling every byte with 'a' gives the searches and the 'a' separator something to match
  // anywhere a length overrun could reach.
  std::memset(bad.chars, 'a', sizeof bad.chars);
  // Lengths below zero and above capacity; after each operation the result length must stay in
  // range and the string stack must be balanced.
  for (int32_t corruptLength : {-1, INT_MIN, kEngineStringCapacity + 1, INT_MAX}) {
    bad.length = corruptLength;
    for (size_t i = 0; i < std::size(ops); ++i) {
      ops[i](st, bad);
      EXPECT_GE(st.result.length, 0) << "op " << i << " length " << corruptLength;
      EXPECT_LE(st.result.length, kEngineStringCapacity) << "op " << i << " length " << corruptLength;
      EXPECT_EQ(st.stack.freeBytes(), freeBefore) << "op " << i;
    }
  }
}

}  // namespace
}  // namespace quarn
