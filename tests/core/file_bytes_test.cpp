#include "core/file_bytes.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "core/scratch_file.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

TEST(FileBytes, OnlyRegularFilesWithinTheLimitAreRead) {
  test::ScratchDir dir;
  test::writeFile(dir / "text", "abc\r\n");
  test::writeFile(dir / "empty", "");
  fs::create_directories(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink(dir / "gone", dir / "dangling");
  struct Case {
    const char* name;
    size_t limit;
    FileRead expected;
    const char* bytes;
  } cases[] = {
      {"text", 100, FileRead::Ok, "abc\r\n"},  {"TEXT", 100, FileRead::Ok, "abc\r\n"},
      {"empty", 100, FileRead::Ok, ""},        {"text", 4, FileRead::TooLarge, ""},
      {"missing", 100, FileRead::Missing, ""}, {"folder", 100, FileRead::Missing, ""},
      {"pipe", 100, FileRead::Missing, ""},    {"dangling", 100, FileRead::Missing, ""},
  };
  for (const Case& c : cases) {
    std::string bytes = "left over";
    EXPECT_EQ(readFileBytes((dir / c.name).string(), c.limit, bytes), c.expected) << c.name;
    EXPECT_EQ(bytes, c.bytes) << c.name;
    EXPECT_EQ(fileIsPresent((dir / c.name).string()), c.expected != FileRead::Missing) << c.name;
  }
}

TEST(ScratchFile, WritesInPlaceAndNeverLeavesAStaleCopy) {
  test::ScratchDir dir;
  const fs::path file = dir / "1.bra";
  test::writeFile(file, "an older and longer content");
  EXPECT_TRUE(writeScratchFile(file.string(), "new"));
  EXPECT_EQ(test::readFile(file), "new");
  EXPECT_TRUE(writeScratchFile(file.string(), ""));
  EXPECT_EQ(test::readFile(file), "");

  EXPECT_TRUE(removeScratchFile(file.string()));
  EXPECT_FALSE(fs::exists(file));
  EXPECT_TRUE(removeScratchFile(file.string()));  // nothing there is what was asked

  // A folder in the file's place is neither written through nor removed.
  fs::create_directories(dir / "2.bra");
  EXPECT_FALSE(writeScratchFile((dir / "2.bra").string(), "x"));
  EXPECT_FALSE(removeScratchFile((dir / "2.bra").string()));
  EXPECT_TRUE(fs::is_directory(dir / "2.bra"));
  // A pipe is replaced, not written to (nobody reads it: the open would never return); a link
  // is replaced, not followed, so the file it names is not overwritten.
  ASSERT_EQ(::mkfifo((dir / "3.bra").c_str(), 0644), 0);
  EXPECT_TRUE(writeScratchFile((dir / "3.bra").string(), "x"));
  EXPECT_TRUE(fs::is_regular_file(dir / "3.bra"));
  test::writeFile(dir / "user.brn", "mine");
  fs::create_symlink(dir / "user.brn", dir / "5.bra");
  EXPECT_TRUE(writeScratchFile((dir / "5.bra").string(), "scratch"));
  EXPECT_EQ(test::readFile(dir / "user.brn"), "mine");
  EXPECT_EQ(test::readFile(dir / "5.bra"), "scratch");
  // A missing folder fails and creates nothing.
  EXPECT_FALSE(writeScratchFile((dir / "none/4.bra").string(), "x"));
  EXPECT_FALSE(fs::exists(dir / "none"));
}

}  // namespace
}  // namespace quarn
