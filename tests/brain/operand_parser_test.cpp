/*
 * Checks numericOperandValue on plain, leading-zero and hex integers, on decimals with a unit
 * suffix and on malformed text, where nullopt means the text is not taken as a number.
 */
#include "brain/compiler/operand_parser.h"

#include <gtest/gtest.h>

#include <optional>

namespace quarn {
namespace {

TEST(NumericOperand, ValuesOfNumbersAndUnits) {
  struct Case {
    const char* text;
    // nullopt means not a number; otherwise the 32-bit result, so 0xffffffff gives -1, and a unit
    // scales the decimal, e.g. 1.5mt is 1.5 × 512000 = 768000, with digits past the third dropped.
    std::optional<int32_t> value;
  } cases[] = {
      {"12", 12},
      {"-5", -5},
      {"007", 7},
      {"0x1F", 31},
      {"0xffffffff", -1},
      {"0x", 0},
      {"1.5mt", 768000},
      {"1.5MT", 768000},
      {"-1.5mt", -768000},
      {"-0.5mt", -256000},
      {"1.2345mt", 1234 * 512},
      {"2.mt", 1024000},
      {"90dg", 46080},
      {"1ms", 17067},
      {"10rm", 1024},
      {"4294967296", std::nullopt},  // wraps to 0, and a 0 not written "0..." is read as a name
      {"4294967297", 1},
      {"1.5", std::nullopt},
      {"1.5.5mt", std::nullopt},
      {".5mt", std::nullopt},
      {"mt", std::nullopt},
      {"0xg", std::nullopt},
      {"12ab", std::nullopt},
      {"speed", std::nullopt},
      {"-x", std::nullopt},
      {"", std::nullopt},
      {"- 5", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(numericOperandValue(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace quarn
