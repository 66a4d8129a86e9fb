/*
 * Checks the runtime handler table: instructions are looked up by name, callInstruction is
 * exercised when a slot has no handler, aliases must share one handler, and the arithmetic
 * handlers must give exact integer results, including at overflow and in division edge cases.
 * call() joins findInstruction to callInstruction, so each case can be written by name.
 */
#include "brain/library/handler_table.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

namespace quarn {
namespace {

// Collects each raised runtime error text, in order, so a test can check what was reported.
struct RecordedErrors : RuntimeErrors {
  void raise(std::string_view text) override { texts.emplace_back(text); }
  std::vector<std::string> texts;
};

int32_t call(std::string_view name, InstructionArguments args, RecordedErrors& errors) {
  int i = findInstruction(name);
  EXPECT_GE(i, 0) << name;
  return callInstruction(handlerTable(), nullptr, errors, i, args);
}

TEST(HandlerTable, AnInstructionWithoutHandlerRaisesItsNameAndAnswersZero) {
  const HandlerTable empty{};
  RecordedErrors errors;
  // With a default-built table each call answers 0 and raises exactly one message, so texts[i]
  // belongs to instruction i.
  for (int i = 0; i < kInstructionCount; ++i) {
    EXPECT_EQ(callInstruction(empty, nullptr, errors, i, {7, 7, 7, 7, 7}), 0);
  }
  ASSERT_EQ(errors.texts.size(), static_cast<size_t>(kInstructionCount));
  int pos = findInstruction("position_x_set");
  EXPECT_EQ(errors.texts[pos], "Instruction 'position_x_set' is not available yet");
  EXPECT_EQ(errors.texts[findInstruction("3dbg_color_set")],
            "Instruction '3dbg_color_set' is not available yet");
}

TEST(HandlerTable, EveryInstructionHasAHandler) {
  std::string missing;
  for (int i = 0; i < kInstructionCount; ++i)
    if (handlerFor(handlerTable(), i) == nullptr) missing += " " + std::string(instructionName(i));
  EXPECT_EQ(missing, "") << "instructions without a handler";
  // Indices outside 0 .. kInstructionCount-1 give null instead of a table entry.
  EXPECT_EQ(handlerFor(handlerTable(), -1), nullptr);
  EXPECT_EQ(handlerFor(handlerTable(), kInstructionCount), nullptr);
}

TEST(HandlerTable, AliasesReachTheSameHandler) {
  EXPECT_NE(handlerFor(handlerTable(), findInstruction("abs")), nullptr);
  EXPECT_EQ(handlerFor(handlerTable(), findInstruction("abs")),
            handlerFor(handlerTable(), findInstruction("absolute_value")));
}

// Results wrap as 32-bit values: 65536 × 65537 is 2^32 + 65536, which leaves 65536. Division
// truncates toward zero and gives INT_MAX for a zero divisor or for INT_MIN / -1. factor_512 is a
// × b / 512 truncated, so -1 × 1 gives 0. Angles run at 512 per degree (46080 is 90°) and trig
// results are scaled by 512. sqrt_512(2) is 724, the truncation of 1.414 × 512. between answers -1
// for true, with both ends included. wrap maps onto hi-lo+1 values, so 11 in 0..9 becomes 1.
TEST(ArithmeticHandlers, Results) {
  struct Case {
    const char* name;
    InstructionArguments args;
    int32_t expected;
  } cases[] = {
      {"sum", {2, 3}, 5},
      {"sum", {INT_MAX, 1}, INT_MIN},
      {"subtract", {2, 5}, -3},
      {"multiply", {65536, 65537}, 65536},
      {"divide", {-7, 2}, -3},
      {"divide", {7, 0}, INT_MAX},
      {"divide", {INT_MIN, -1}, INT_MAX},
      {"factor_512", {-1, 1}, 0},
      {"factor_512", {1024, 512}, 1024},
      {"factor_512", {-1024, 1}, -2},
      {"abs", {-5}, 5},
      {"absolute_value", {-5}, 5},
      {"abs", {INT_MIN}, INT_MIN},
      {"sqrt_512", {4}, 1024},
      {"sqrt_512", {2}, 724},
      {"sqrt_512", {-4}, 0},
      {"sin_512", {46080}, 512},
      {"sin_512", {46080 + 184320}, 512},
      {"cos_512", {0}, 512},
      {"cos_512", {92160}, -512},
      {"tan_512", {23040}, 512},
      {"atan_512", {512}, 23040},
      {"atan_512", {-512}, -23040},
      {"between", {5, 1, 10}, -1},
      {"between", {11, 1, 10}, 0},
      {"between", {1, 1, 10}, -1},
      {"limit", {10, 0, 10}, 10},
      {"limit", {-3, 0, 10}, 0},
      {"limit", {4, 0, 10}, 4},
      {"wrap", {11, 0, 9}, 1},
      {"wrap", {-1, 0, 9}, 9},
      {"wrap", {-10, 0, 9}, 0},
      {"wrap", {20, 0, 9}, 0},
      {"wrap", {5, 9, 9}, 9},
      {"wrap", {INT_MIN, INT_MIN + 1, INT_MAX}, INT_MAX},
      {"interpolate", {5, 0, 10, 0, 100}, 50},
      {"interpolate", {15, 10, 20, 100, 0}, 50},
      {"interpolate", {3, 4, 4, 7, 9}, 7},
  };
  for (const Case& c : cases) {
    RecordedErrors errors;
    EXPECT_EQ(call(c.name, c.args, errors), c.expected)
        << c.name << " " << c.args[0] << ", " << c.args[1] << ", " << c.args[2];
    // Every case must also finish without raising a runtime error.
    EXPECT_TRUE(errors.texts.empty());
  }
}

}  // namespace
}  // namespace quarn
