/*
 * Exercises FileSlots, a table of numbered slots opened for reading or writing, with one selected
 * input and one selected output. readLine returns the next CR LF line of the selected input in
 * StringState's result and sets endOfFile. writeText, writeLine and writeBytes go to the selected
 * output or, when none is selected, text goes to the screenText callback. A slot has to be open
 * before selecting it has any effect, and closing or reopening a slot clears a selection that
 * pointed at it. The fixture keeps one table, an EngineMemory-backed StringState and a scratch
 * folder.
 */
#include "core/file_slots.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

using test::ScratchDir;

struct Text {
  EngineString s;
  explicit Text(std::string_view t) { assign(s, t); }
  operator const EngineString&() const { return s; }
};

class FileSlotsTest : public ::testing::Test {
 protected:
  EngineMemory memory;
  StringState st{memory};
  FileSlots files;
  ScratchDir dir;

  // Full path of a file in this test's scratch folder, as the open functions take it.
  std::string path(const std::string& name) const { return (dir / name).string(); }

  // Rewrites in.txt and reopens slot 1 on every call; reopening drops the previous case's file and
  // selection, which is why selectInput follows.
  void openInput(const std::string& bytes) {
    test::writeFile(dir / "in.txt", bytes);
    ASSERT_TRUE(openForReading(files, 1, Text(path("in.txt"))));
    selectInput(files, 1);
  }
};

// One input file and the reads expected from it; each pair is the returned line and endOfFile
// right after that read: 0 while input remains, -1 once it is used up.
struct LineCase {
  const char* name;
  std::string bytes;
  std::vector<std::pair<std::string, int32_t>> lines;  // each read's line and endOfFile
};

TEST_F(FileSlotsTest, ReadLineSplitsOnlyAtCrLf) {
  // 2044 characters, the length at which these cases expect a line to be cut; anything beyond
  // comes back as the next read, and a lone CR at the cut stays with the following part.
  const std::string full(2044, 'a');
  const LineCase cases[] = {
      {"two lines", "ab\r\ncd\r\n", {{"ab", 0}, {"cd", 0}, {"", -1}}},
      {"last line without CR LF", "ab\r\ncd", {{"ab", 0}, {"cd", -1}}},
      {"lone LF stays in the line", "a\nb\r\nc", {{"a\nb", 0}, {"c", -1}}},
      {"lone CR stays in the line", "a\rb\r\n", {{"a\rb", 0}, {"", -1}}},
      {"CR before CR LF", "a\r\r\nb", {{"a\r", 0}, {"b", -1}}},
      {"CR at the end of the file", "x\r", {{"x\r", -1}}},
      {"empty lines", "\r\n\r\n", {{"", 0}, {"", 0}, {"", -1}}},
      {"empty file", "", {{"", -1}, {"", -1}}},
      {"line of exactly the capacity", full + "\r\nb", {{full, 0}, {"b", -1}}},
      {"longer line continues as the next", full + "xyz\r\nb", {{full, 0}, {"xyz", 0}, {"b", -1}}},
      {"lone CR right at the cut", full + "\rx\r\n", {{full, 0}, {"\rx", 0}, {"", -1}}},
      {"lone CR at the cut and the end", full + "\r", {{full, 0}, {"\r", -1}}},
      {"full line at the end of the file", full, {{full, -1}}},
  };
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.name);
    openInput(c.bytes);
    for (const auto& [line, eof] : c.lines) {
      // The reference must be st.result itself, so each read replaces the previous line's text.
      EngineString& r = readLine(files, st);
      EXPECT_EQ(&r, &st.result);
      EXPECT_EQ(r.str(), line);
      EXPECT_EQ(files.endOfFile, eof);
    }
  }
}

// After the selected slot is closed, readLine must give an empty result and endOfFile -1 even
// though st.result held "stale".
TEST_F(FileSlotsTest, ReadingWithoutAnOpenSelectedInputGivesNothing) {
  openInput("line\r\n");
  assign(st.result, std::string_view("stale"));
  closeSlot(files, 1);  // also clears the selection
  EXPECT_EQ(files.input, kNoSlot);
  EXPECT_EQ(readLine(files, st).length, 0);
  EXPECT_EQ(files.endOfFile, -1);

  selectInput(files, 2);  // never opened
  EXPECT_EQ(files.input, kNoSlot);
}

TEST_F(FileSlotsTest, BadSlotsAndPathsAreRefused) {
  test::writeFile(dir / "f.txt", "x");
  // One character longer than kMaxPathLength; the same path is also refused for writing.
  const std::string tooLong = path(std::string(kMaxPathLength, 'n')).substr(0, kMaxPathLength + 1);
  struct Case {
    int slot;
    std::string path;
  } cases[] = {
      {-1, path("f.txt")},
      {kFileSlotCount, path("f.txt")},
      {1, ""},
      {1, path("missing.txt")},
      {1, dir.path().string()},  // a folder is not a file
      {1, tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 60) + " slot " + std::to_string(c.slot));
    EXPECT_FALSE(openForReading(files, c.slot, Text(c.path)));
  }
  // kFileSlotCount is one past the last valid slot; none of the refused writing opens may create
  // w.txt.
  EXPECT_FALSE(openForWriting(files, kFileSlotCount, Text(path("w.txt"))));
  EXPECT_FALSE(openForWriting(files, 1, Text(tooLong)));
  EXPECT_FALSE(openForWriting(files, 1, Text("")));
  EXPECT_FALSE(std::filesystem::exists(dir / "w.txt"));
}

TEST_F(FileSlotsTest, ReadingFindsANameInAnotherLetterCase) {
  std::filesystem::create_directory(dir / "data");
  test::writeFile(dir / "data" / "font.fnt", "one\r\n");
  // Upper-case names and a backslash separator still find data/font.fnt, so reading looks names up
  // regardless of letter case.
  ASSERT_TRUE(openForReading(files, 3, Text(dir.str() + "DATA\\Font.FNT")));
  selectInput(files, 3);
  EXPECT_EQ(readLine(files, st).str(), "one");
}

TEST_F(FileSlotsTest, WritesGoToTheSelectedOutputAndTruncate) {
  test::writeFile(dir / "out.txt", "old content that is longer");
  ASSERT_TRUE(openForWriting(files, 2, Text(path("out.txt"))));
  selectOutput(files, 2);
  EXPECT_TRUE(writeText(files, Text("a|b")));
  EXPECT_TRUE(writeLine(files, Text("line")));
  const uint8_t raw[] = {0, 0xFF, '\n'};
  EXPECT_TRUE(writeBytes(files, raw));
  closeSlot(files, 2);
  // Twelve bytes: writeText adds nothing, writeLine adds CR LF, and writeBytes passes NUL and 0xFF
  // through; the longer old content is gone, so opening for writing truncates.
  EXPECT_EQ(test::readFile(dir / "out.txt"), std::string("a|bline\r\n\0\xFF\n", 12));

  struct stat info;
  ASSERT_EQ(::stat(path("out.txt").c_str(), &info), 0);
  // The created file must have both owner read and owner write permission bits.
  EXPECT_EQ(info.st_mode & 0600, 0600u);

  // Closing the selected output clears the selection, and writeBytes then reports false.
  EXPECT_EQ(files.output, kNoSlot);
  EXPECT_FALSE(writeBytes(files, raw));
}

TEST_F(FileSlotsTest, WithoutOutputTextGoesToTheScreenSink) {
  EXPECT_FALSE(writeText(files, Text("lost")));  // no sink yet: nowhere to go

  std::vector<std::string> shown;
  // With no output selected, text goes to this callback; the pieces joined must equal what a file
  // would have received, CR LF included.
  files.screenText = [&](std::string_view t) { shown.emplace_back(t); };
  EXPECT_TRUE(writeText(files, Text("score")));
  EXPECT_TRUE(writeLine(files, Text("done")));
  std::string all;
  for (const std::string& s : shown) all += s;
  EXPECT_EQ(all, "scoredone\r\n");
}

TEST_F(FileSlotsTest, OpenFilesAreClosedAndFlushedWhenTheTableGoes) {
  {
    auto table = std::make_unique<FileSlots>();
    // The table is destroyed at the closing brace without closeSlot, and the written line must
    // still be on disk afterwards.
    ASSERT_TRUE(openForWriting(*table, 0, Text(path("engine.txt"))));
    selectOutput(*table, 0);
    ASSERT_TRUE(writeLine(*table, Text("kept")));
  }
  EXPECT_EQ(test::readFile(dir / "engine.txt"), "kept\r\n");
}

TEST_F(FileSlotsTest, ReopeningASlotClosesWhatItHeld) {
  test::writeFile(dir / "a.txt", "first\r\n");
  test::writeFile(dir / "b.txt", "second\r\n");
  ASSERT_TRUE(openForReading(files, 4, Text(path("a.txt"))));
  selectInput(files, 4);
  // Reopening slot 4 closes a.txt first, and that clears the input selection that pointed at it.
  ASSERT_TRUE(openForReading(files, 4, Text(path("b.txt"))));
  EXPECT_EQ(files.input, kNoSlot);  // the selected handle was closed
  selectInput(files, 4);
  EXPECT_EQ(readLine(files, st).str(), "second");
}

}  // namespace
}  // namespace quarn
