// The arithmetic instructions a back end computes in place give exactly their handler's
// answers, at the edges of the 32-bit range and with reversed limits, whatever form their
// arguments take; and brains compiled for one handler table do not run with another.

#include <climits>
#include <string>

#include "brain/library/arithmetic_handlers.h"
#include "tests/brain/brain_harness.h"

namespace quarn::test {
namespace {

// Parameterised over every available back end, so each test runs once per back end.
class PureInstructions : public ::testing::TestWithParam<BrainBackendKind> {};

// Both ends of the 32-bit range and their neighbours are here, so negating INT_MIN and overflowing
// a + b are both exercised.
constexpr int32_t kEdges[] = {INT_MIN, INT_MIN + 1, -512, -7, -1, 0, 1, 3, 512, INT_MAX};

TEST_P(PureInstructions, ComputedInPlaceTheyAnswerAsTheirHandlers) {
  // The parameter count picks the argument lists below; the handler is the reference answer.
  struct Instruction {
    const char* name;
    int parameters;
    Handler handler;
  } instructions[] = {
      {"sum", 2, &handlers::sum},
      {"subtract", 2, &handlers::subtract},
      {"multiply", 2, &handlers::multiply},
      {"divide", 2, &handlers::divide},
      {"factor_512", 2, &handlers::factor512},
      {"abs", 1, &handlers::absoluteValue},
      {"between", 3, &handlers::between},
      {"limit", 3, &handlers::limit},
  };
  for (const Instruction& in : instructions) {
    SCOPED_TRACE(in.name);
    BrainHarness h(GetParam());
    // Arguments as variables, as negated variables, as constants, and as a value computed
    // just before.
    const std::string args = in.parameters == 1 ? "a" : in.parameters == 2 ? "a, b" : "a, b, c";
    // -INT_MIN wraps back to INT_MIN, which the negate lambda below reproduces without signed
    // overflow.
    const std::string negated = in.parameters == 1 ? "-a" : in.parameters == 2 ? "a, -b" : "-a, b, -c";
    const std::string constants = in.parameters == 1   ? "-2147483647"
                                  : in.parameters == 2 ? "a, -1"
                                                       : "a, 100, -100";
    const std::string computed = in.parameters == 1   ? "a + b"
                                 : in.parameters == 2 ? "a + b, b"
                                                      : "a + b, b, c";
    // Declaration order gives a, b, c the variable numbers 1 to 3 and r, s, t, u the numbers 4 to
    // 7, as setVariable and variable use them below.
    ASSERT_TRUE(h.compile(brainText({"var a", "var b", "var c", "var r", "var s", "var t", "var u",
                                     "r = " + std::string(in.name) + "(" + args + ")",
                                     "s = " + std::string(in.name) + "(" + negated + ")",
                                     "t = " + std::string(in.name) + "(" + constants + ")",
                                     "u = " + std::string(in.name) + "(" + computed + ")"})))
        << h.error();
    // The handler is called with no engine and zeros in its unused trailing slots, so the
    // reference is a pure function of a, b and c.
    auto expected = [&](int32_t a, int32_t b, int32_t c) { return in.handler(nullptr, a, b, c, 0, 0); };
    // Negation goes through unsigned arithmetic, so INT_MIN gives INT_MIN instead of undefined
    // behaviour.
    auto negate = [](int32_t v) { return static_cast<int32_t>(0u - static_cast<uint32_t>(v)); };
    for (int32_t a : kEdges) {
      for (int32_t b : kEdges) {
        // Only three-parameter instructions loop over c; the others run once per (a, b) pair with
        // c = 0.
        for (int32_t c : in.parameters == 3 ? std::vector<int32_t>(std::begin(kEdges), std::end(kEdges))
                                            : std::vector<int32_t>{0}) {
          h.setVariable(1, a);
          h.setVariable(2, b);
          h.setVariable(3, c);
          // The same compiled brain is rerun for every combination, with its inputs reset just
          // before.
          ASSERT_EQ(h.run(), BrainRunStatus::Returned);
          ASSERT_EQ(h.variable(4), expected(a, b, c)) << a << " " << b << " " << c;
          const int32_t s = in.parameters == 1   ? expected(negate(a), 0, 0)
                            : in.parameters == 2 ? expected(a, negate(b), 0)
                                                 : expected(negate(a), b, negate(c));
          ASSERT_EQ(h.variable(5), s) << a << " " << b << " " << c;
          const int32_t t = in.parameters == 1   ? expected(-2147483647, 0, 0)
                            : in.parameters == 2 ? expected(a, -1, 0)
                                                 : expected(a, 100, -100);
          ASSERT_EQ(h.variable(6), t) << a << " " << b << " " << c;
          // A wrapping sum, matching the brain's a + b on overflow: INT_MAX + 1 gives INT_MIN.
          const int32_t sum = static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
          ASSERT_EQ(h.variable(7), expected(sum, in.parameters == 1 ? 0 : b, c)) << a << " " << b << " " << c;
        }
      }
    }
    // No run in any combination may have logged an error.
    EXPECT_TRUE(h.errors().texts.empty());
  }
}

TEST_P(PureInstructions, BrainsRunOnlyWithTheHandlersTheyWereCompiledFor) {
  BrainHarness h(GetParam());
  ASSERT_TRUE(h.compile(brainText({"var x", "x = abs(-3)"})));
  // A copy with the same entries still counts as other handlers: the run is refused, x keeps 0 and
  // exactly one error is logged.
  HandlerTable other = handlerTable();
  h.context().handlers = &other;
  EXPECT_EQ(h.run(), BrainRunStatus::OtherHandlers);
  EXPECT_EQ(h.variable(1), 0);
  ASSERT_EQ(h.errors().texts.size(), 1u);
  EXPECT_NE(h.errors().texts[0].find("compiled for other instruction handlers"), std::string::npos);
  // Pointing back at the original table lets the same compiled brain run and set x to 3.
  h.context().handlers = &handlerTable();
  EXPECT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1), 3);
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, PureInstructions, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
