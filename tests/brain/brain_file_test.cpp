#include "brain/compiler/brain_file.h"

#include <gtest/gtest.h>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

TEST(BrainFile, LineEnds) {
  struct Case {
    const char* bytes;
    const char* content;
    bool lf;
  } cases[] = {
      {"a = 1\r\nb = 2\r\n", "a = 1\r\nb = 2\r\n", false},
      {"a = 1\nb = 2\n", "a = 1\r\nb = 2\r\n", true},           // saved by a Linux editor
      {"a = 1\r\nb\n = 2\r\n", "a = 1\r\nb\n = 2\r\n", false},  // has CR LF: read as it is
      {"a = 1", "a = 1", false},
      {"", "", false},
  };
  test::ScratchDir dir;
  for (const Case& c : cases) {
    test::writeFile(dir / "b.brn", c.bytes);
    BrainFile f = readBrainFile((dir / "B.BRN").string());  // letter case does not matter
    EXPECT_TRUE(f.exists);
    EXPECT_EQ(f.content, c.content);
    EXPECT_EQ(f.lfLineEnds, c.lf);
  }
  EXPECT_FALSE(readBrainFile((dir / "missing.brn").string()).exists);
}

}  // namespace
}  // namespace quarn
