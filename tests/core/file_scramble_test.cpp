/*
 * Checks the scrambling in core/scramble.h at two levels. First, scrambleWord and unscrambleWord
 * are checked on single 32-bit words against fixed expected values. Then scrambleFile and
 * unscrambleFile are checked: they turn whole four-byte words of a source file into a destination
 * file and copy a shorter tail unchanged. The file cases cover converting in place, a file several
 * times 65536 bytes long, the behaviour when the last argument is true, and a missing source.
 * Paths reach the file functions as EngineString through the Text wrapper, inside a per-test
 * ScratchDir.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/scramble.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

using test::ScratchDir;

// Wraps plain text as an EngineString so a string literal can be passed where the scramble
// functions take const EngineString&.
struct Text {
  EngineString s;
  explicit Text(std::string_view t) { assign(s, t); }
  operator const EngineString&() const { return s; }
};

// Lays each word out low byte first, so {0x04030201} becomes the bytes 01 02 03 04, the byte order
// the expected file contents are compared in.
std::string bytesOf(const std::vector<uint32_t>& words) {
  std::string out;
  for (uint32_t w : words)
    for (int i = 0; i < 4; ++i) out += static_cast<char>(w >> (8 * i));
  return out;
}

// Each row is checked both ways: the forward value must match, and the inverse must give the plain
// word back; the kScrambleKey row maps to zero.
TEST(Scramble, WordTransformAndItsInverse) {
  struct Case {
    uint32_t plain, scrambled;
  } cases[] = {
      {0x00000000, 0x6F472BA3},
      {0x04030201, 0x0F070B23},
      {0xFFFFFFFF, 0x90B8D45C},
      {kScrambleKey, 0x00000000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scrambleWord(c.plain), c.scrambled) << std::hex << c.plain;
    EXPECT_EQ(unscrambleWord(c.scrambled), c.plain) << std::hex << c.plain;
  }
}

TEST(Scramble, FilesAreTransformedWordWiseWithTheTailUnchanged) {
  ScratchDir dir;
  // Two whole words are expected to change exactly as in the word test, while the two-byte tail
  // "xy" is shorter than a word and must come through as is.
  const std::string plain = bytesOf({0x04030201, 0}) + "xy";  // ten bytes
  test::writeFile(dir / "a.dat", plain);
  ASSERT_TRUE(scrambleFile(Text(dir.str() + "a.dat"), Text(dir.str() + "b.dat"), false));
  EXPECT_EQ(test::readFile(dir / "b.dat"), bytesOf({0x0F070B23, 0x6F472BA3}) + "xy");

  // In place, through the inverse.
  ASSERT_TRUE(unscrambleFile(Text(dir.str() + "b.dat"), Text(dir.str() + "b.dat"), false));
  // Source and destination are the same file here, and the original ten bytes must still come
  // back.
  EXPECT_EQ(test::readFile(dir / "b.dat"), plain);
}

TEST(Scramble, LargeFilesRoundTripAcrossChunks) {
  ScratchDir dir;
  // 3 * 65536 + 7 = 196615 bytes: 49153 whole words and a 3-byte tail.
  std::string plain(3 * 65536 + 7, '\0');
  // The bytes vary with position, so a word written twice, dropped or moved would change the
  // output.
  for (size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<char>(i * 131 + (i >> 9));
  test::writeFile(dir / "big.dat", plain);
  ASSERT_TRUE(scrambleFile(Text(dir.str() + "big.dat"), Text(dir.str() + "s.dat"), false));

  std::vector<uint8_t> expected(plain.begin(), plain.end());
  // The expected file comes from scrambleBytes on an in-memory copy, so the file path must agree
  // with the buffer function over the whole length.
  scrambleBytes(expected);
  EXPECT_EQ(test::readFile(dir / "s.dat"), std::string(expected.begin(), expected.end()));

  ASSERT_TRUE(unscrambleFile(Text(dir.str() + "s.dat"), Text(dir.str() + "u.dat"), false));
  EXPECT_EQ(test::readFile(dir / "u.dat"), plain);
}

// With true as the last argument, the .prj file is scrambled (word 0 becomes 0x6F472BA3, as in the
// word test) while the .dat file is copied unchanged in both directions.
TEST(Scramble, NoEncryptMarkerScramblesOnlyProjects) {
  ScratchDir dir;
  const std::string plain = bytesOf({0});
  test::writeFile(dir / "level001.prj", plain);
  test::writeFile(dir / "1234abcd.dat", plain);
  ASSERT_TRUE(scrambleFile(Text(dir.str() + "level001.prj"), Text(dir.str() + "p.out"), true));
  ASSERT_TRUE(scrambleFile(Text(dir.str() + "1234abcd.dat"), Text(dir.str() + "d.out"), true));
  EXPECT_EQ(test::readFile(dir / "p.out"), bytesOf({0x6F472BA3}));
  EXPECT_EQ(test::readFile(dir / "d.out"), plain);
  ASSERT_TRUE(unscrambleFile(Text(dir.str() + "1234abcd.dat"), Text(dir.str() + "d2.out"), true));
  EXPECT_EQ(test::readFile(dir / "d2.out"), plain);
}

// Both calls return false, and the folder stays empty, so no destination file is created for a
// source that does not exist.
TEST(Scramble, MissingSourceWritesNothing) {
  ScratchDir dir;
  EXPECT_FALSE(scrambleFile(Text(dir.str() + "none.dat"), Text(dir.str() + "out.dat"), false));
  EXPECT_FALSE(unscrambleFile(Text(dir.str() + "none.prj"), Text(dir.str() + "out.dat"), true));
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

}  // namespace
}  // namespace quarn
