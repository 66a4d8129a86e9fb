// The meaning of every two-operand operation, and every back end held to it for every form
// of right operand.

#include "brain/backends/brain_semantics.h"

#include <climits>

#include "tests/brain/brain_harness.h"

namespace quarn::test {
namespace {

using brain_semantics::binaryResult;
using Op = BinaryOperator;

TEST(BrainSemantics, EdgesOfThe32BitOperations) {
  struct Case {
    Op op;
    int32_t left;
    int32_t right;
    bool rightNegated;
    int32_t expected;
  } cases[] = {
      {Op::Divide, 7, 0, false, 0},
      {Op::Divide, INT_MIN, -1, false, 0},
      {Op::Divide, INT_MIN, 1, true, 0},  // the divisor is -1 once negated
      {Op::Divide, INT_MIN, 2, false, INT_MIN / 2},
      {Op::Divide, -7, 2, false, -3},
      {Op::Divide, 7, 2, true, -3},
      {Op::Multiply, 65536, 65536, false, 0},
      {Op::Multiply, INT_MAX, 2, false, -2},
      {Op::Multiply, 3, 4, true, -12},
      {Op::Subtract, INT_MIN, 1, false, INT_MAX},
      {Op::Subtract, 5, 3, true, 8},
      {Op::Add, INT_MAX, 1, false, INT_MIN},
      {Op::Add, 5, 3, true, 2},
      {Op::Less, -1, 0, false, 1},
      {Op::Less, 5, 3, true, 0},
      {Op::Less, -5, 3, true, 1},
      // With the right operand -2147483648 negated, the comparison is made as -L > R: for 5
      // that holds, although 5 < -(-2147483648) would not in wrapped arithmetic.
      {Op::Less, 5, INT_MIN, true, 1},
      {Op::Greater, 5, 3, true, 1},
      {Op::LessOrEqual, -3, 3, true, 1},
      {Op::GreaterOrEqual, -3, 3, true, 1},
      {Op::GreaterOrEqual, -4, 3, true, 0},
      {Op::Equal, -3, 3, true, 1},
      {Op::NotEqual, 3, 3, true, 1},
      {Op::Or, 0, 1, true, -1},
      {Op::And, 0xFF, 1, true, 0xFF},
      {Op::Xor, 0, 2, true, -2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(binaryResult(c.op, c.left, c.right, c.rightNegated), c.expected)
        << static_cast<int>(c.op) << " " << c.left << " " << c.right << " " << c.rightNegated;
  }
}

class Operators : public ::testing::TestWithParam<BrainBackendKind> {};

constexpr const char* kOperatorText[kBinaryOperatorCount] = {
    "/", "*", "-", "+", "=", "<>", "<", ">", "<=", ">=", " or ", " and ", " xor ",
};
constexpr int32_t kValues[] = {INT_MIN, -7, -1, 0, 1, 3, INT_MAX};

bool isComparison(Op op) { return op >= Op::Equal && op <= Op::GreaterOrEqual; }

// "x = a OP R", or for a comparison (which an assignment cannot hold: its "=" would split
// it) an if that stores 1 or 0.
std::string operationBrain(Op op, const std::string& right) {
  std::string expr = "a" + std::string(kOperatorText[static_cast<int>(op)]) + right;
  if (!isComparison(op)) return brainText({"var a", "var b", "var x", "x = " + expr});
  return brainText({"var a", "var b", "var x", "if " + expr, "x = 1", "else", "x = 0", "endif"});
}

TEST_P(Operators, EveryFormOfRightOperandGivesTheDefinedResult) {
  // The right operand, reading variable b. A minus in front of a group negates the group as it
  // would a variable, so that form reaches the back end as a negated temporary holding b.
  struct Form {
    const char* text;
    bool negated;
  } forms[] = {{"b", false}, {"-b", true}, {"[b]", false}, {"-[b]", true}};
  for (int o = 0; o < kBinaryOperatorCount; ++o) {
    Op op = static_cast<Op>(o);
    for (const Form& f : forms) {
      BrainHarness h(GetParam());
      ASSERT_TRUE(h.compile(operationBrain(op, f.text))) << h.error();
      for (int32_t l : kValues) {
        for (int32_t r : kValues) {
          h.setVariable(1, l);
          h.setVariable(2, r);
          ASSERT_EQ(h.run(), BrainRunStatus::Returned);
          EXPECT_EQ(h.variable(3), binaryResult(op, l, r, f.negated))
              << "a" << kOperatorText[o] << f.text << " with a = " << l << ", b = " << r;
        }
      }
    }
    // A constant on the right has its sign applied when the brain is compiled.
    for (int32_t r : kValues) {
      BrainHarness h(GetParam());
      ASSERT_TRUE(h.compile(operationBrain(op, std::to_string(r)))) << h.error();
      for (int32_t l : kValues) {
        h.setVariable(1, l);
        ASSERT_EQ(h.run(), BrainRunStatus::Returned);
        EXPECT_EQ(h.variable(3), binaryResult(op, l, r, false))
            << "a" << kOperatorText[o] << r << " with a = " << l;
      }
    }
  }
}

TEST_P(Operators, ANegatedLeftOperandIsLoadedNegated) {
  BrainHarness h(GetParam());
  ASSERT_TRUE(h.compile(brainText({"var a", "var b", "var x", "var y", "x = -a - b", "y = -[a] * b"})));
  h.setVariable(1, 10);
  h.setVariable(2, 3);
  ASSERT_EQ(h.run(), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(3), -13);
  EXPECT_EQ(h.variable(4), -30);
}

INSTANTIATE_TEST_SUITE_P(Backends, Operators, ::testing::ValuesIn(availableBrainBackends()), backendTestName);

}  // namespace
}  // namespace quarn::test
