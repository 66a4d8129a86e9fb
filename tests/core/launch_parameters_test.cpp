#include "core/launch_parameters.h"

#include <gtest/gtest.h>

#include <vector>

namespace quarn {
namespace {

TEST(LaunchParameters, CommandLines) {
  struct Case {
    const char* line;
    std::vector<int32_t> values;
  } cases[] = {
      {"/5 /-2 /x", {5, -2, 0}},
      {"5 /3", {}},  // must start with a slash
      {"", {}},
      {"/", {0}},
      {"/12abc /7", {12, 7}},
      {"/1\t\t/2", {1, 2}},
      {"/3 4 /5", {3}},  // after a word that is not a slash, reading stops
      {"/+8 /--1", {8, 0}},
      {"/4294967297", {1}},  // wraps like 32-bit arithmetic
  };
  for (const Case& c : cases) {
    LaunchParameters p = parseCommandLine(c.line);
    ASSERT_EQ(p.count, static_cast<int32_t>(c.values.size())) << c.line;
    for (size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(p.values[i], c.values[i]) << c.line;
  }
}

TEST(LaunchParameters, IndexOutsideTheCountReadsZeroAndExtraParametersAreIgnored) {
  std::string line;
  for (int i = 0; i < 300; ++i) line += "/" + std::to_string(i + 1) + " ";
  LaunchParameters p = parseCommandLine(line);
  EXPECT_EQ(p.count, 256);
  EXPECT_EQ(p.get(255), 256);
  EXPECT_EQ(p.get(256), 0);
  EXPECT_EQ(p.get(-1), 0);
  EXPECT_EQ(parseCommandLine("/9").get(1), 0);  // an index equal to the count
}

TEST(LaunchParameters, JoinsArguments) {
  char a0[] = "quarn", a1[] = "/5", a2[] = "/-2";
  char* argv[] = {a0, a1, a2};
  EXPECT_EQ(joinArguments(3, argv), "/5 /-2");
  EXPECT_EQ(joinArguments(1, argv), "");
}

}  // namespace
}  // namespace quarn
