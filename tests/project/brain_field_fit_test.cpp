/*
 * Tests lineWithBrainPath. It puts a brain path into the brain field of a |-separated element line
 * and, when the result would exceed the capacity, shortens other text in a fixed order. It returns
 * nullopt when even that cannot make the line fit.
 */
#include "project/brain_field_fit.h"

#include <gtest/gtest.h>

#include "world/element_line.h"

namespace quarn {
namespace {

// name|aspect|sound|-|...|kind (36 fields) followed by `tail`.
std::string line(const std::string& name, const std::string& aspect, const std::string& sound,
                 const std::string& tail = "") {
  // The fourth field "-" is the brain placeholder, fields 5 to 35 are "0", and field 36 is the
  // kind "11".
  std::string s = name + "|" + aspect + "|" + sound + "|-";
  for (int f = 5; f <= 35; ++f) s += "|0";
  return s + "|11" + tail;
}

TEST(BrainFieldFit, MakesRoomFromOtherTextInOrder) {
  // replace(pos, 1, brain) puts the brain in place of the "-": it sits at offset 6 in "n|a|s|-"
  // and at offset 9 in "name|a|s|-" and "|aaa|sss|-". The longest-field step cuts "aaaaaa" to
  // "aaa", the length of "sss". A capacity of 20 leaves room for the brain alone.
  const std::string brain(20, 'b');
  struct Case {
    const char* what;
    std::string in;
    size_t capacity;
    std::string out;  // empty: nullopt
  } cases[] = {
      {"fits as it is", line("n", "a", "s"), 200, line("n", "a", "s").replace(6, 1, brain)},
      {"empty fields at the end go first", line("name", "a", "s", "||||"), 95,
       line("name", "a", "s", "|").replace(9, 1, brain)},
      {"then the name", line("name", "a", "s"), 91, line("n", "a", "s").replace(6, 1, brain)},
      {"then the longest fields, down to one level", line("", "aaaaaa", "sss"), 94,
       line("", "aaa", "sss").replace(9, 1, brain)},
      {"the brain and the kind never", line("n", "a", "s"), 20, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> notes;
    std::optional<std::string> got = lineWithBrainPath(c.in, brain, c.capacity, notes);
    if (c.out.empty()) {
      EXPECT_FALSE(got.has_value());
      continue;
    }
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(*got, c.out);
    EXPECT_LE(got->size(), c.capacity);
    EXPECT_EQ(subField(*got, line_field::kBrain, '|'), brain);
    EXPECT_EQ(subField(*got, line_field::kKind, '|'), "11");
  }
}

}  // namespace
}  // namespace quarn
