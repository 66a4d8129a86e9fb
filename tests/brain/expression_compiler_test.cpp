/*
 * Compiles small brain sources through the shared compiler fixture and checks the results three
 * ways: the value left in x, the exact operation stream the recording emitter prints, and the
 * bytes that string literals leave in the pool. valueOfX, compile, emitter, memory and pool all
 * come from BrainCompilerTest. Declared variables take descending addresses from v1020 in steps of
 * 4, so the stream cases name x, y, a, b and c as v1020 down to v1004.
 */
#include <gtest/gtest.h>

#include "tests/brain/brain_compiler_fixture.h"

namespace quarn::test {
namespace {

using ExpressionTest = BrainCompilerTest;

// The expected values fix the precedence. 8-2*3 = 2 puts * above -, and 2*3/4 = 0 puts / above *.
// 7-2+1 = 6 holds only if - binds tighter than +, and 1 or 2 and 4 = 0 puts or above and. Unit
// suffixes scale at compile time: 1.5mt is 1.5 × 512000 and 90dg is 90 × 512. Only three fraction
// digits are kept, so 0.0625mt is 0.062 × 512000 = 31744. element#n adds n × 1024 to the current
// element.
TEST_F(ExpressionTest, ValuesFollowTheLanguagesPrecedence) {
  struct Case {
    std::vector<std::string> lines;
    int32_t expected;
  } cases[] = {
      {{"x = 8-2*3"}, 2},
      {{"x = 2*3/4"}, 0},  // division first: 2 * (3 / 4)
      {{"x = 7-2+1"}, 6},
      {{"x = 10 - 2 - 3"}, 5},  // one operator applies left to right
      {{"x = 5 - -3"}, 8},
      {{"x = 1 or 2 and 4"}, 0},   // (1 or 2) and 4
      {{"x = 6 xor 3 and 5"}, 7},  // 6 xor (3 and 5)
      {{"x = 1 < 2"}, 1},
      {{"x = 3 <= 3"}, 1},
      {{"x = 3 =< 2"}, 0},
      {{"x = 2 <> 3"}, 1},
      {{"x = 2 >< 2"}, 0},
      {{"x = 4 >= 5"}, 0},
      {{"x = 4 => 4"}, 1},
      {{"x = 2 = 2"}, 2},  // the text after a second "=" is ignored
      {{"y = -7", "x = -abs(y)"}, -7},
      {{"y = -7", "x = 3*-abs(y)"}, -21},
      {{"y = 4", "x = [y] + 1"}, 5},
      {{"a = 2", "b = 3", "x = -[a+b]"}, -5},
      {{"a = 2", "b = 3", "x = a * -b"}, -6},
      {{"a = 4", "x = a = 4"}, 4},
      {{"x = 1.5mt"}, 768000},
      {{"x = 90dg"}, 46080},
      {{"x = 1ms"}, 17067},
      {{"x = 10rm"}, 1024},
      {{"x = 0x1f"}, 31},
      {{"x = -1.5mt"}, -768000},
      {{"x = 0.0625mt"}, 31744},  // three fraction digits count
      {{"x = 4294967297"}, 1},    // decimal text wraps like a 32-bit accumulator
      {{"x = sum(2, 3*4)"}, 14},
      {{"x = sum(abs(-2), [1+2]*2)"}, 8},
      {{"x = sum([1+2], 2)"}, 5},
      {{"x = limit(sum(1, 2) * 10, 0, 25)"}, 25},
      {{"x = 2 * sum(1, -sum(1, 1))"}, -2},
      {{"X = ABS(-3)"}, 3},
      {{"x\t=\t3"}, 3},
      {{"x = element"}, RecordingEmitter::kCurrentElement},
      {{"x = element#2"}, RecordingEmitter::kCurrentElement + 2048},
      {{"x = element#-1"}, RecordingEmitter::kCurrentElement - 1024},
      {{"x = element#-0"}, RecordingEmitter::kCurrentElement},
      {{"x = element#1 - 1024"}, RecordingEmitter::kCurrentElement},
      {{"if 0-x > 0", "endif", "x = 9"}, 9},
  };
  // The failure message prints the last source line and the whole emitted stream, so a wrong value
  // shows how it was reduced.
  for (const Case& c : cases) {
    EXPECT_EQ(valueOfX(c.lines), c.expected) << c.lines.back() << "\n" << emitter->text();
  }
}

// Right operands reduce first: a+b-c emits b - c into @0 and only then a + @0, and each binary
// result in these cases gets a fresh temporary. A unary minus on a variable or literal folds into
// the load itself, while a bracket or call leaves a temporary first, as -[y] shows.
TEST_F(ExpressionTest, ReductionOrderShowsInTheOperationStream) {
  struct Case {
    const char* line;
    const char* ops;
  } cases[] = {
      {"x = 1", "load 1; set v1020"},
      {"x = y", "load v1016; set v1020"},
      {"x = -y", "load -v1016; set v1020"},
      {"x = a+b-c", "v1008 - v1004; temp @0; v1012 + @0; temp @1; set v1020"},
      {"x = a*b/c", "v1008 / v1004; temp @0; v1012 * @0; temp @1; set v1020"},
      {"if a > 1 and b < 2 or c = 3",
       "v1004 = 3; temp @0; v1008 < 2; temp @1; v1012 > 1; temp @2; @1 or @0; temp @3; @2 and @3; temp @4; "
       "if; endif"},
      {"x = -abs(y)", "arg1 v1016; call abs; neg; temp @0; set v1020"},
      {"x = 3*-abs(y)", "arg1 v1016; call abs; neg; temp @0; 3 * @0; temp @1; set v1020"},
      {"x = [y] + 1", "load v1016; temp @0; @0 + 1; temp @1; set v1020"},
      {"x = -[a+b]", "v1012 + v1008; temp @0; load -@0; set v1020"},
      {"x = -[y]", "load v1016; temp @0; load -@0; set v1020"},
      {"x = a < -[b]", "load v1008; temp @0; v1012 < -@0; temp @1; set v1020"},
      {"x = sum(a+1, b*2)",
       "v1012 + 1; temp @0; v1008 * 2; temp @1; arg1 @0; arg2 @1; call sum; temp @2; set v1020"},
      {"x = element#3 + 1", "element+3072 + 1; temp @0; set v1020"},
      {"first_element()", "call first_element; temp @0"},
      {"x = 1 + -2", "1 + -2; temp @0; set v1020"},
  };
  for (const Case& c : cases) {
    // Five declarations put x, y, a, b and c at v1020, v1016, v1012, v1008 and v1004, the
    // addresses the expected streams name.
    std::vector<std::string> lines = {"var x", "var y", "var a", "var b", "var c", c.line};
    // An if only compiles with its endif, so the expected streams for these lines end in 'if;
    // endif'.
    if (std::string_view(c.line).starts_with("if ")) lines.push_back("endif");
    ASSERT_TRUE(compile(lines)) << c.line << ": " << compiler.error();
    std::string ops = emitter->text();
    // Each expected stream is followed by the emitter's end marker, which is appended here instead
    // of being written into every case.
    EXPECT_EQ(ops, std::string(c.ops) + "; end") << c.line;
  }
}

TEST_F(ExpressionTest, StringLiteralsGoToThePoolInOrder) {
  // The base directory replaces the leading '.\' of a literal, and the expected path below shows
  // its forward slashes turned into backslashes.
  options.baseDirectory = "/games/demo/";
  uint32_t start = pool.position;
  // The comment starts at the first ";", even inside quotes: the literal is cut with the line.
  EXPECT_FALSE(compile({"var x", R"(x = str_add("Ab;", "c"))"}));
  // Cutting the line at the semicolon leaves the bracket open. The error echoes the lowercased
  // line, its line number in brackets, then the message after a bar.
  EXPECT_EQ(compiler.error(), R"(x = str_add("ab (2)|Brackets nesting error!)");

  ASSERT_TRUE(
      compile({R"(str_add("First\nLine", "Sec ond"))", R"(str_len(".\data\x.bmp"))", R"(str_len("a\0b"))"}))
      << compiler.error();
  ASSERT_EQ(emitter->calls.size(), 3u);
  EXPECT_EQ(emitter->stringAt(emitter->calls[0].second[0]), "First\nLine");
  EXPECT_EQ(emitter->stringAt(emitter->calls[0].second[1]), "Sec ond");
  EXPECT_EQ(emitter->stringAt(emitter->calls[1].second[0]), "\\games\\demo\\data\\x.bmp");
  int32_t third = emitter->calls[2].second[0];
  const uint8_t* bytes = memory.host(static_cast<uint32_t>(third), 4, Arena::Pool);
  ASSERT_NE(bytes, nullptr);
  // The \0 escape becomes a NUL byte and the pool adds its own terminator, so this literal takes
  // exactly four bytes.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes), 4), std::string("a\0b\0", 4));
  EXPECT_EQ(emitter->calls[0].second[0], static_cast<int32_t>(start));
  // 'First\nLine' takes ten bytes plus its NUL, so the second literal starts 11 bytes in: literals
  // are stored back to back in source order.
  EXPECT_EQ(emitter->calls[0].second[1], static_cast<int32_t>(start + 11));
  // The pool position stops right after the last literal's terminator.
  EXPECT_EQ(pool.position, static_cast<uint32_t>(third) + 4);
}

TEST_F(ExpressionTest, AFullStringPoolIsACompileError) {
  pool.end = pool.position + 6;
  EXPECT_FALSE(compile({R"(str_len("abc"))", R"(str_len("abc"))"}));
  EXPECT_EQ(compiler.error(), R"(str_len("...") (2)|String pool is full!)");
  // The failed store still leaves the pool within its bounds.
  EXPECT_LE(pool.position, pool.end);
}

}  // namespace
}  // namespace quarn::test
