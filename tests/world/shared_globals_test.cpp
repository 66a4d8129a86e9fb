// The project's shared list as the network session reads it.

#include "world/shared_globals.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(SharedGlobals, ReadsNumbersOwnersAndLeavesOutTheRest) {
  struct Case {
    const char* text;
    std::vector<std::pair<int32_t, int32_t>> entries;  // index, owner
    int skipped;
  };
  const Case cases[] = {
      {"", {}, 0},
      {"1,2(5)", {{1, 0}, {2, 5}}, 0},
      {" 12 , 40( 2 ) ,7(3)\r\n", {{12, 0}, {40, 2}, {7, 3}}, 0},
      {"2049,4096(1),-1", {{1, 0}, {0, 1}, {2047, 0}}, 0},  // modulo 2048
      {"x,3(,4(y),5)(,,6(-2),7", {{7, 0}}, 6},
  };
  for (const Case& c : cases) {
    int skipped = -1;
    std::vector<SharedGlobal> list = parseSharedList(c.text, &skipped);
    std::vector<std::pair<int32_t, int32_t>> got;
    for (const SharedGlobal& g : list) got.emplace_back(g.index, g.owner);
    EXPECT_EQ(got, c.entries) << c.text;
    EXPECT_EQ(skipped, c.skipped) << c.text;
  }
  // No more entries than the packets may carry.
  std::string many;
  for (int i = 0; i < 3000; ++i) many += std::to_string(i) + ",";
  EXPECT_EQ(parseSharedList(many).size(), static_cast<size_t>(kSharedGlobalCount));
}

}  // namespace
}  // namespace quarn
