// Compiled brains run against element records, on every back end this build has.

#include <climits>

#include "brain/compiler/instruction_table.h"
#include "tests/brain/brain_harness.h"

namespace quarn::test {
namespace {

// Each test gets one harness on the back end of its parameter; tests that compile for several
// element records share this one harness, so its variables and records persist across their runs.
class BrainRun : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  BrainHarness h{GetParam()};
};

// One variable and its value; variables are numbered from 1 in declaration order, which is why
// A..X below run 1..6.
struct Setting {
  int variable;  // 1 for the first declaration
  int32_t value;
};

// One table case: the values in before are set after compiling and ahead of the single run, and
// after lists the only variables checked. Unset variables read 0, as the goto-skip case relies on.
struct RunCase {
  const char* what;
  std::vector<std::string_view> lines;  // after the declarations "var a" .. "var e", "var x"
  std::vector<Setting> before;
  std::vector<Setting> after;
};

// Variables: a = 1, b = 2, c = 3, d = 4, e = 5, x = 6.
constexpr int A = 1, B = 2, C = 3, D = 4, E = 5, X = 6;

// The six declarations always come first, so a case's own lines never change which number a
// variable gets; each added line ends in "\r\n".
std::string withDeclarations(const std::vector<std::string_view>& lines) {
  std::string s = brainText({"var a", "var b", "var c", "var d", "var e", "var x"});
  for (std::string_view l : lines) {
    s += l;
    s += "\r\n";
  }
  return s;
}

// Worked numbers: 8-2*3 gives 2; 2*3/4 is 2*(3/4) = 0, not 6/4 = 1; 65537*65537 is 2^32 + 131073
// and wraps to 131073; @0 names the first temporary, abs(a) = 3, so 3 + 4 + 30 = 37; the seven
// flags give 1+4+8+64 = 77; 42/3 + 12 + 5 + 6 + 12/3 = 41. The suffix results show one metre as
// 512000 and one degree as 512.
const RunCase kRunCases[] = {
    {"division binds first", {"x = 8-2*3"}, {}, {{X, 2}}},
    {"a*b/c is a*(b/c)", {"x = 2*3/4"}, {}, {{X, 0}}},
    {"a+b-c is a+(b-c)", {"x = 7-2+1"}, {}, {{X, 6}}},
    {"negated call", {"x = -abs(a)"}, {{A, -7}}, {{X, -7}}},
    {"the minus applies once", {"x = 3*-abs(a)"}, {{A, 5}}, {{X, -15}}},
    {"group of one operand", {"x = [a] + 1"}, {{A, 41}}, {{X, 42}}},
    {"negated group", {"x = -[a+b]"}, {{A, 3}, {B, 4}}, {{X, -7}}},
    {"negated groups in an argument and on the left",
     {"x = sum(-[a+b], 1)", "c = -[a] < b"},
     {{A, 3}, {B, 4}},
     {{X, -6}, {C, 1}}},
    {"unit suffixes and hex",
     {"a = 1.5mt", "b = 90dg", "c = 1ms", "d = 10rm", "e = 0x1f"},
     {},
     {{A, 768000}, {B, 46080}, {C, 17067}, {D, 1024}, {E, 31}}},
    {"minus minus is a sum", {"x = a - -b"}, {{A, 10}, {B, 3}}, {{X, 13}}},
    {"plus minus is a difference", {"x = a + -b"}, {{A, 10}, {B, 3}}, {{X, 7}}},
    {"negated right operand of a product", {"x = a * -b"}, {{A, 6}, {B, 7}}, {{X, -42}}},
    {"negated divisor", {"x = a / -b"}, {{A, 42}, {B, 5}}, {{X, -8}}},
    {"negated operand of or", {"x = a or -b"}, {{A, 0}, {B, 1}}, {{X, -1}}},
    {"division truncates toward zero", {"x = a / b"}, {{A, -7}, {B, 2}}, {{X, -3}}},
    {"division by zero gives 0", {"x = a / b", "c = a / 0"}, {{A, 5}, {B, 0}, {C, 9}}, {{X, 0}, {C, 0}}},
    {"INT_MIN / -1 gives 0", {"x = a / b"}, {{A, INT_MIN}, {B, -1}}, {{X, 0}}},
    {"sums wrap around", {"x = a + 1", "b = b * b"}, {{A, INT_MAX}, {B, 65537}}, {{X, INT_MIN}, {B, 131073}}},
    {"comparisons give 1 or 0",
     {"if 3 = 3", "a = 1", "endif", "b = 3 <> 3", "c = 2 < 3", "d = 2 >= 3", "e = 3 <= 3", "x = 3 >< 3"},
     {},
     {{A, 1}, {B, 0}, {C, 1}, {D, 0}, {E, 1}, {X, 0}}},
    {"assignment ignores text after a second equals sign", {"x = a = b"}, {{A, 4}, {B, 5}}, {{X, 4}}},
    {"or binds before and",
     {"if a > 1 and b < 2 or c = 3", "x = 1", "endif"},
     {{A, 2}, {B, 9}, {C, 3}},
     {{X, 1}}},
    {"and fails on its left side",
     {"if a > 1 and b < 2 or c = 3", "x = 1", "endif"},
     {{A, 0}, {C, 3}},
     {{X, 0}}},
    {"xor is bitwise",
     {"x = a xor b", "c = a and b", "d = a or b"},
     {{A, 12}, {B, 10}},
     {{X, 6}, {C, 8}, {D, 14}}},
    {"if 0-x works", {"if 0-a > 0", "x = 1", "endif"}, {{A, -1}}, {{X, 1}}},
    {"if and else", {"if a", "x = 1", "else", "x = 2", "endif"}, {{A, 0}}, {{X, 2}}},
    {"an if on each form of comparison",
     {"if a > 2", "x = x + 1", "endif", "if [a + b] < 5", "x = x + 10", "endif", "if a < -b", "x = x + 100",
      "endif", "if abs(b) = 4", "x = x + 1000", "endif", "if a >= 4", "x = x + 10000", "endif"},
     {{A, 3}, {B, -4}},
     {{X, 1111}}},
    {"if directly followed by endif", {"if a", "endif", "x = 3"}, {}, {{X, 3}}},
    {"nested if blocks",
     {"if a", "if b", "x = 1", "else", "x = 2", "endif", "else", "x = 3", "endif"},
     {{A, 1}, {B, 0}},
     {{X, 2}}},
    {"goto loop", {"top:", "x = x + 1", "if x < 10", "goto top", "endif"}, {}, {{X, 10}}},
    {"label used before its definition", {"goto skip", "x = 1", "skip:", "a = 2"}, {}, {{X, 0}, {A, 2}}},
    {"gosub comes back after the call",
     {"gosub sub", "b = a + 1", "return", "sub:", "a = 10", "return"},
     {},
     {{A, 10}, {B, 11}}},
    {"nested subroutines",
     {"gosub one", "x = x * 10", "return", "one:", "gosub two", "x = x + 1", "return", "two:", "x = 5",
      "return"},
     {},
     {{X, 60}}},
    {"return outside a subroutine ends the run", {"x = 1", "return", "x = 2"}, {}, {{X, 1}}},
    {"instruction arguments keep their order",
     {"x = interpolate(a, 0, 10, 100, 200)", "b = subtract(a, 1)"},
     {{A, 5}},
     {{X, 150}, {B, 4}}},
    {"calls nested in arguments", {"x = sum(abs(a), sum(b, 1) * 2)"}, {{A, -3}, {B, 4}}, {{X, 13}}},
    {"operators inside arguments", {"x = sum(a + 1, b * 2)"}, {{A, 1}, {B, 2}}, {{X, 6}}},
    {"variables keep their values between runs", {"x = x + a"}, {{X, 100}, {A, 1}}, {{X, 101}}},
    // Within its statement a temporary may be named again (@k); these also keep more of them
    // alive at once than a back end has registers, across a handler call and a division.
    {"a temporary named again in its statement",
     {"x = abs(a) + abs(b) + @0 * 10"},
     {{A, -3}, {B, 4}},
     {{X, 37}}},
    {"a temporary made before a call and used after it",
     {"x = abs(a) * 1000 + interpolate(b, 0, 10, 100, 200)"},
     {{A, -3}, {B, 5}},
     {{X, 3150}}},
    {"many temporaries alive at once",
     {"x = [a > 0] + [b > 0] * 2 + [c > 0] * 4 + [d > 0] * 8 + [e > 0] * 16 + [a < b] * 32 + [c < d] * 64"},
     {{A, 1}, {B, -2}, {C, 3}, {D, 4}, {E, -5}},
     {{X, 77}}},
    {"divisions among many temporaries",
     {"x = [a * 7] / [b + 1] + [c * 3] + [d * 5] + [e * 2] + [a * b] / [c - 1]"},
     {{A, 6}, {B, 2}, {C, 4}, {D, 1}, {E, 3}},
     {{X, 41}}},
};

// A fresh harness per case keeps one case's variables from reaching the next; every case must
// return normally and leave no error text.
TEST_P(BrainRun, StoresTheValuesTheLanguageDefines) {
  for (const RunCase& c : kRunCases) {
    SCOPED_TRACE(c.what);
    BrainHarness fresh(GetParam());
    // Printing the harness error names the compile failure when a case's text is refused.
    ASSERT_TRUE(fresh.compile(withDeclarations(c.lines))) << fresh.error();
    for (const Setting& s : c.before) fresh.setVariable(s.variable, s.value);
    EXPECT_EQ(fresh.run(), BrainRunStatus::Returned);
    for (const Setting& s : c.after)
      EXPECT_EQ(fresh.variable(s.variable), s.value) << "variable " << s.variable;
    EXPECT_TRUE(fresh.errors().texts.empty());
  }
}

// Cross-checks a < -b against a + b < 0 over all 49 pairs; the values stay within 100000 so
// neither the sum nor the negation overflows and the two forms must agree.
TEST_P(BrainRun, ComparisonWithANegatedVariableMatchesTheSum) {
  ASSERT_TRUE(h.compile(brainText({"var a", "var b", "var x", "var y", "x = a < -b", "y = a + b < 0"})));
  const int32_t values[] = {-100000, -7, -1, 0, 1, 7, 100000};
  for (int32_t a : values) {
    for (int32_t b : values) {
      // Numbers follow declaration order: 1 is a, 2 is b, 3 is x, 4 is y.
      h.setVariable(1, a);
      h.setVariable(2, b);
      ASSERT_EQ(h.run(), BrainRunStatus::Returned);
      EXPECT_EQ(h.variable(3), h.variable(4)) << a << " < -" << b;
      // Also checks against the host's own arithmetic, so both brain forms cannot be wrong in the
      // same way.
      EXPECT_EQ(h.variable(3), a + b < 0 ? 1 : 0);
    }
  }
}

// A minus in front of a group negates the group's value as it would a variable's, also in the
// mirrored comparisons where -2147483648 does not negate: a < -[b] agrees with a < -b always.
TEST_P(BrainRun, ANegatedGroupIsANegatedOperand) {
  // Compiled once and run for every pair; variables 1..8 are a, b, x, y, p, q, s, t.
  ASSERT_TRUE(h.compile(
      brainText({"var a", "var b", "var x", "var y", "var p", "var q", "var s", "var t", "x = a < -b",
                 "y = a < -[b]", "p = a >= -b", "q = a >= -[b]", "s = a - -[b]", "t = -[b]"})));
  // INT_MIN and INT_MAX are included because that is where negation wraps.
  const int32_t values[] = {INT_MIN, -100000, -7, -1, 0, 1, 7, 100000, INT_MAX};
  for (int32_t a : values) {
    for (int32_t b : values) {
      SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
      h.setVariable(1, a);
      h.setVariable(2, b);
      ASSERT_EQ(h.run(), BrainRunStatus::Returned);
      EXPECT_EQ(h.variable(4), h.variable(3));
      EXPECT_EQ(h.variable(6), h.variable(5));
      // The host sum goes through uint32_t so its expected value wraps as the brain's does,
      // without signed overflow on the host.
      EXPECT_EQ(h.variable(7), static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)));
      // Negating INT_MIN wraps to INT_MIN, which 0u minus the unsigned value reproduces.
      EXPECT_EQ(h.variable(8), static_cast<int32_t>(0u - static_cast<uint32_t>(b)));
    }
  }
  // The case that differs from the sum: -2147483648 < -5 holds, yet -(-2147483648) > 5 does not.
  h.setVariable(1, INT_MIN);
  h.setVariable(2, 5);
  ASSERT_EQ(h.run(), BrainRunStatus::Returned);
  // Variable 4 is y = a < -[b]; 0 shows the comparison is made as -a > b, and -INT_MIN wraps back
  // to INT_MIN, which is not above 5.
  EXPECT_EQ(h.variable(4), 0);
}

// Compiled for record 5, so element is record 5's handle and #2 and #-1 count from it: records 7
// and 4.
TEST_P(BrainRun, ElementReferencesAreHandlesAroundTheCurrentRecord) {
  ASSERT_TRUE(
      h.compile(brainText({"var a", "var b", "var c", "a = element", "b = element#2", "c = element#-1"}), 5));
  EXPECT_EQ(h.run(5), BrainRunStatus::Returned);
  // Reads record 5's own variables, the ones its brain wrote.
  EXPECT_EQ(h.variable(1, 5), h.handle(5));
  EXPECT_EQ(h.variable(2, 5), h.handle(7));
  EXPECT_EQ(h.variable(3, 5), h.handle(4));
}

// The pool position before compiling is where the first literal lands.
TEST_P(BrainRun, StringLiteralsPassTheirPoolAddress) {
  uint32_t before = h.pool().position;
  ASSERT_TRUE(h.compile(brainText({"var x", "var y", R"(x = sum("Abc", 0))", R"(y = sum("d", 0))"})));
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(static_cast<uint32_t>(h.variable(1)), before);
  // "Abc" takes four bytes with its terminating zero, so "d" starts four bytes on.
  EXPECT_EQ(static_cast<uint32_t>(h.variable(2)), before + 4);
  const char* text = reinterpret_cast<const char*>(h.memory().host(before, 6, Arena::Pool));
  ASSERT_NE(text, nullptr);
  // Built with an explicit length so the embedded zero bytes are compared too.
  EXPECT_EQ(std::string(text, 6), std::string("Abc\0d\0", 6));
}

// The brain keeps running after the report: x loses its 5 to the call's 0, and y = 1 shows the
// following line still ran.
TEST_P(BrainRun, AnInstructionWithoutHandlerIsReportedAndTheBrainGoesOn) {
  // The real table with one handler taken out: a build in which that instruction is missing.
  HandlerTable table = handlerTable();
  const int missing = findInstruction("normals_optimize");
  ASSERT_GE(missing, 0);
  // Handlers are looked up by instructionHandler of the instruction number, not by the number
  // itself.
  table.byId[instructionHandler(missing)] = nullptr;
  // The context keeps a pointer to this local table, so it only holds for this test's runs.
  h.context().handlers = &table;
  ASSERT_TRUE(h.compile(brainText({"var x", "var y", "x = 5", "x = normals_optimize(element)", "y = 1"})));
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1), 0);
  EXPECT_EQ(h.variable(2), 1);
  EXPECT_EQ(h.errors().texts,
            std::vector<std::string>{"Instruction 'normals_optimize' is not available yet"});
}

// Even a brain of one comment line advances the record's timer by exactly one per run.
TEST_P(BrainRun, EachRunCountsInTheTimer) {
  ASSERT_TRUE(h.compile(brainText({"; nothing"})));
  h.record().timer = 41;
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.record().timer, 42);
}

TEST_P(BrainRun, ElementsSharingCodeKeepTheirOwnVariables) {
  ASSERT_TRUE(h.compile(brainText({"var n", "n = n + 1"}), 0));
  // Record 1 runs record 0's compiled code, but each record keeps its own variables: 0 runs once
  // from 0 to 1, 1 runs twice from 100 to 102.
  h.record(1).brain_entry = h.record(0).brain_entry;
  h.setVariable(1, 100, 1);
  EXPECT_EQ(h.run(0), BrainRunStatus::Returned);
  EXPECT_EQ(h.run(1), BrainRunStatus::Returned);
  EXPECT_EQ(h.run(1), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1, 0), 1);
  EXPECT_EQ(h.variable(1, 1), 102);
}

// With a budget of 10000 the body runs 10001 times: the goto that would be the 10001st back edge
// stops the run, and the single report names the element in quotes.
TEST_P(BrainRun, AnEndlessGotoLoopIsStoppedAndNamesTheElement) {
  h.context().backEdgeBudget = 10000;
  ASSERT_TRUE(h.compile(brainText({"var x", "top:", "x = x + 1", "goto top"}), 3));
  EXPECT_EQ(h.run(3), BrainRunStatus::Runaway);
  EXPECT_EQ(h.variable(1, 3), 10001);
  ASSERT_EQ(h.errors().texts.size(), 1u);
  EXPECT_EQ(h.errors().texts[0], brainStopMessage(BrainRunStatus::Runaway, "element 3"));
  EXPECT_NE(h.errors().texts[0].find("'element 3'"), std::string::npos);
}

// No budget is set here; the gosub depth limit stops it, after one increment more than
// kMaxGosubDepth.
TEST_P(BrainRun, UnboundedRecursionIsStopped) {
  ASSERT_TRUE(h.compile(brainText({"var x", "sub:", "x = x + 1", "gosub sub"})));
  EXPECT_EQ(h.run(), BrainRunStatus::TooDeep);
  EXPECT_EQ(h.variable(1), kMaxGosubDepth + 1);
  ASSERT_EQ(h.errors().texts.size(), 1u);
  EXPECT_NE(h.errors().texts[0].find("gosub"), std::string::npos);
}

// No goto jumps backward, yet Runaway is expected, so the budget is spent by the calls as well;
// without that the 2^40 calls would never end.
TEST_P(BrainRun, AnExplodingChainOfForwardSubroutinesIsStopped) {
  // No backward jump at all, yet 2^40 calls: each level calls the next one twice.
  std::string src = brainText({"var x", "gosub l0", "return"});
  // Level i calls level i + 1 twice, and only l40 changes x.
  for (int i = 0; i < 40; ++i) {
    std::string next = "l" + std::to_string(i + 1);
    src += brainText({"l" + std::to_string(i) + ":", "gosub " + next, "gosub " + next, "return"});
  }
  src += brainText({"l40:", "x = x + 1", "return"});
  h.context().backEdgeBudget = 100000;
  ASSERT_TRUE(h.compile(src)) << h.error();
  EXPECT_EQ(h.run(), BrainRunStatus::Runaway);
  EXPECT_EQ(h.errors().texts.size(), 1u);
}

// An else with no open if fails compiling; the element then runs without effect and returns
// normally, x staying 0.
TEST_P(BrainRun, AFailedBrainRunsAsAnEmptyBrain) {
  ASSERT_FALSE(h.compile(brainText({"var x", "x = 1", "else"})));
  EXPECT_EQ(h.error(), "If...endif nesting error!");
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1), 0);
}

// Both an arbitrary address and the first address just past the emitted code are refused; neither
// runs any code, and each refusal adds one error text.
TEST_P(BrainRun, AnUnknownEntryIsRefused) {
  ASSERT_TRUE(h.compile(brainText({"var x", "x = 1"})));
  h.record().brain_entry = 12345;
  EXPECT_EQ(h.run(), BrainRunStatus::BadEntry);
  h.record().brain_entry = kCodeAreaBase + h.state().code.position();
  EXPECT_EQ(h.run(), BrainRunStatus::BadEntry);
  EXPECT_EQ(h.variable(1), 0);
  EXPECT_EQ(h.errors().texts.size(), 2u);
}

// Brains that run brains: a stand-in for `execute` that runs the brain of the element it is
// given through the same entry the tick uses.
BrainHarness* executing = nullptr;

// Stands in for the execute handler: turns the handle into a record index, runs that record's
// brain as the tick would, and returns the index; the other arguments are ignored.
int32_t executeForTest(Engine*, int32_t handle, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = elementIndex(executing->memory(), handle);
  runElementBrain(executing->state(), executing->context(), index);
  return index;
}

// Replaces the execute handler in a copy of the real table and points the harness at it, so brains
// can start brains.
class NestedBrainRuns : public BrainRun {
 protected:
  NestedBrainRuns() : table_(handlerTable()) {
    table_.byId[instructionHandler(findInstruction("execute"))] = &executeForTest;
    h.context().handlers = &table_;
    // The handler has no harness argument, so it reaches the harness through this global; the
    // destructor clears it so it does not outlive the fixture.
    executing = &h;
  }
  ~NestedBrainRuns() override { executing = nullptr; }

  HandlerTable table_;
};

// Each nested run adds one to x and to the timer; nesting stops at kMaxNestedBrainRuns, the outer
// run still returns, the current element is back at 0, and only one TooNested report is made.
TEST_P(NestedBrainRuns, ABrainThatRunsItselfIsStoppedAtTheNestingLimit) {
  ASSERT_TRUE(h.compile(brainText({"var x", "x = x + 1", "execute(element)"})));
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1), kMaxNestedBrainRuns);
  EXPECT_EQ(h.record().timer, kMaxNestedBrainRuns);
  EXPECT_EQ(h.state().currentElement, 0);
  EXPECT_EQ(h.errors().texts,
            std::vector<std::string>{brainStopMessage(BrainRunStatus::TooNested, "element 0")});
}

// The outer and nested brains draw on one budget of 1000, and Runaway from element 1 ends element
// 0's run too, after n reached only 1.
TEST_P(NestedBrainRuns, BrainsRunFromABrainShareItsBudget) {
  h.context().backEdgeBudget = 1000;
  ASSERT_TRUE(h.compile(brainText({"var n", "top:", "n = n + 1", "execute(element#1)", "goto top"}), 0));
  ASSERT_TRUE(h.compile(brainText({"var m", "again:", "m = m + 1", "goto again"}), 1));
  EXPECT_EQ(h.run(0), BrainRunStatus::Runaway);
  EXPECT_EQ(h.variable(1, 0), 1);
  // Starting element 1's brain spent one unit; its loop spent the other 999.
  EXPECT_EQ(h.variable(1, 1), 1000);
  // One report, naming the element whose brain was stuck.
  EXPECT_EQ(h.errors().texts,
            std::vector<std::string>{brainStopMessage(BrainRunStatus::Runaway, "element 1")});
  // The next run from the tick has its whole budget again.
  h.errors().texts.clear();
  // Run from the tick there is no start cost: 1000 back edges give 1001 increments, from 1000 to
  // 2001.
  EXPECT_EQ(h.run(1), BrainRunStatus::Runaway);
  EXPECT_EQ(h.variable(1, 1), 2001);
}

// Each run starts itself twice, so the runs would double per level; starting a nested brain spends
// the shared budget, which ends the growth after 100000 starts with one report.
TEST_P(NestedBrainRuns, ABrainThatStartsItselfTwiceIsStoppedInsteadOfRunningForever) {
  h.context().backEdgeBudget = 100000;
  ASSERT_TRUE(h.compile(brainText({"var x", "x = x + 1", "execute(element)", "execute(element)"})));
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);  // the outermost brain itself came back
  EXPECT_EQ(h.variable(1), 100001);              // one run from the tick and one per unit
  EXPECT_EQ(h.errors().texts.size(), 1u);
}

// Both fixtures run once per back end this build provides, named by backendTestName.
INSTANTIATE_TEST_SUITE_P(Backends, NestedBrainRuns, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

INSTANTIATE_TEST_SUITE_P(Backends, BrainRun, ::testing::ValuesIn(availableBrainBackends()), backendTestName);

}  // namespace
}  // namespace quarn::test
