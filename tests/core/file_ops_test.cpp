/*
 * Tests file operations that take engine strings as paths: existence and size, block and
 * whole-file reads, splitting paths into folder and name, copying, line-end repair, and deleting
 * or counting numbered companion files. hostPath turns "\" into "/" and refuses strings that
 * cannot carry a terminating NUL. The lookup matches path parts against existing entries in any
 * letter case, so writes land on a file that already exists. Each test works in its own
 * ScratchDir, and the fixture's StringState receives the results of functions that return engine
 * strings.
 */
#include "core/file_ops.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "core/path_lookup.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// Converts a literal into the EngineString the operations take; the temporary lasts to the end of
// each call expression.
struct Text {
  EngineString s;
  explicit Text(std::string_view t) { assign(s, t); }
  operator const EngineString&() const { return s; }
};

// A set compares folder contents regardless of order and shows any stray or temporary file.
std::set<std::string> namesIn(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
  return names;
}

class FileOpsTest : public ::testing::Test {
 protected:
  EngineMemory memory;
  StringState st{memory};
  ScratchDir dir;

  std::string path(const std::string& name) const { return (dir / name).string(); }
  // A path of exactly n characters inside the scratch folder.
  std::string pathOfLength(size_t n) const { return dir.str() + std::string(n - dir.str().size(), 'p'); }
};

// fileExists returns -1 for a file and 0 otherwise; fileSize returns -1 when there is no file.
// Folders, paths in another case, empty paths and paths of kMaxPathLength characters or more are
// all covered.
TEST_F(FileOpsTest, ExistsAndSize) {
  test::writeFile(dir / "five.bin", "12345");
  test::writeFile(dir / "empty.bin", "");
  fs::create_directory(dir / "Sub");
  test::writeFile(dir / "Sub" / "deep.txt", "xy");
  struct Case {
    std::string path;
    int32_t exists, size;
  } cases[] = {
      {"", 0, -1},
      {path("five.bin"), -1, 5},
      {path("empty.bin"), -1, 0},
      {path("missing.bin"), 0, -1},
      {path("Sub"), 0, -1},  // folders are not files
      {dir.str() + "sub\\DEEP.TXT", -1, 2},
      {pathOfLength(kMaxPathLength), 0, -1},
      {pathOfLength(kMaxPathLength + 1), 0, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path.substr(0, 80));
    EXPECT_EQ(fileExists(Text(c.path)), c.exists);
    EXPECT_EQ(fileSize(Text(c.path)), c.size);
  }
}

TEST_F(FileOpsTest, PathsAtTheLimitAreRefusedNotOverrun) {
  // A full-capacity string has no room for the terminating NUL the system needs.
  EngineString full;
  full.length = kEngineStringCapacity;
  std::memset(full.chars, 'a', sizeof full.chars);
  // At full capacity there is no room for the NUL the system call needs, so the path is refused
  // instead of read past its end.
  EXPECT_FALSE(hostPath(full).has_value());
  full.length = kEngineStringCapacity + 100;  // corrupted length
  EXPECT_FALSE(hostPath(full).has_value());
  // An embedded NUL would cut the path short, so it is refused.
  EXPECT_FALSE(hostPath(std::string_view("a\0b", 3)).has_value());
  EXPECT_EQ(hostPath(Text("a\\b\\c.txt")).value(), "a/b/c.txt");

  test::writeFile(dir / "src.txt", "data");
  // A destination one character over the limit fails, and the folder check below shows nothing was
  // created.
  EXPECT_FALSE(copyFile(Text(path("src.txt")), Text(pathOfLength(kMaxPathLength + 1))));
  EXPECT_EQ(namesIn(dir.path()), std::set<std::string>{"src.txt"});
}

TEST_F(FileOpsTest, ReadBlock) {
  test::writeFile(dir / "block.bin", "0123456789");
  std::vector<uint8_t> dest(4, '#');
  // Reads dest.size() bytes from offset 3 and returns 0.
  EXPECT_EQ(readBlock(Text(path("block.bin")), 3, dest), 0);
  EXPECT_EQ(std::string(dest.begin(), dest.end()), "3456");

  std::fill(dest.begin(), dest.end(), '#');
  // From offset 8 only "89" remains; the short read still returns 0, and the rest of dest keeps
  // its '#'.
  EXPECT_EQ(readBlock(Text(path("block.bin")), 8, dest), 0);
  EXPECT_EQ(std::string(dest.begin(), dest.end()), "89##");

  // A negative offset, a missing file and an empty path each return -1.
  EXPECT_EQ(readBlock(Text(path("block.bin")), -1, dest), -1);
  EXPECT_EQ(readBlock(Text(path("none.bin")), 0, dest), -1);
  EXPECT_EQ(readBlock(Text(""), 0, dest), -1);
}

TEST_F(FileOpsTest, WholeFileReadsRefuseWhatDoesNotFit) {
  test::writeFile(dir / "five.bin", "abcde");
  std::vector<uint8_t> exact(5), small(4, '#');
  // A buffer of exactly the file size succeeds and returns the byte count. One byte short returns
  // -1 and leaves the buffer untouched.
  EXPECT_EQ(readWholeFile(Text(path("five.bin")), exact), 5);
  EXPECT_EQ(std::string(exact.begin(), exact.end()), "abcde");
  EXPECT_EQ(readWholeFile(Text(path("five.bin")), small), -1);
  EXPECT_EQ(std::string(small.begin(), small.end()), "####");
  EXPECT_EQ(readWholeFile(Text(path("none.bin")), exact), -1);

  // This overload reads into the FileBuffer arena, whose capacity is the limit: capacity + 1 bytes
  // is refused, and exactly capacity is read.
  EXPECT_EQ(readWholeFile(memory, Text(path("five.bin"))), 5);
  EXPECT_EQ(std::memcmp(memory.base(Arena::FileBuffer), "abcde", 5), 0);
  std::string tooBig(arenaCapacity(Arena::FileBuffer) + 1, 'z');
  test::writeFile(dir / "big.bin", tooBig);
  EXPECT_EQ(readWholeFile(memory, Text(path("big.bin"))), -1);
  tooBig.pop_back();
  test::writeFile(dir / "fits.bin", tooBig);
  EXPECT_EQ(readWholeFile(memory, Text(path("fits.bin"))), static_cast<int32_t>(tooBig.size()));
}

TEST_F(FileOpsTest, PathPieces) {
  struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"/a/b/c.txt", "/a/b/", "c.txt"}, {"c:\\x\\y.prj", "c:\\x\\", "y.prj"}, {"c:y.prj", "c:", "y.prj"},
      {"plain.txt", "", "plain.txt"},   {"folder/", "folder/", ""},           {"", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // The folder part keeps its trailing separator, "c:y.prj" splits after the drive colon, and a
    // path ending in a separator has an empty name.
    EXPECT_EQ(directoryPart(st, Text(c.path)).str(), c.directory);
    EXPECT_EQ(namePart(st, Text(c.path)).str(), c.name);
  }
  // The result string itself may be the argument.
  assign(st.result, std::string_view("/q/r/s.v3d"));
  // Passing st.result as the argument still works, and no string-stack slot stays in use
  // afterwards.
  EXPECT_EQ(namePart(st, st.result).str(), "s.v3d");
  EXPECT_EQ(st.stack.slotsInUse(), 0u);

  struct Short {
    const char* in;
    const char* out;
  } shorts[] = {{"My Level_01.prj", "MyLevel0"}, {"a-b", "ab"}, {"", ""}, {"__..", ""}, {"abc", "abc"}};
  // Characters other than letters and digits are dropped and at most eight are kept, so "My
  // Level_01.prj" gives "MyLevel0".
  for (const Short& s : shorts) EXPECT_EQ(shortName(st, Text(s.in)).str(), s.out) << s.in;
}

TEST_F(FileOpsTest, CurrentDirectoryEndsWithASlash) {
  EXPECT_EQ(currentDirectory(st).str(), fs::current_path().string() + "/");
}

TEST_F(FileOpsTest, Copy) {
  std::string content(200000, '\0');
  // Each byte is i * 7 truncated to a char, so a shifted, truncated or partial copy would differ
  // from the source.
  for (size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 7);
  test::writeFile(dir / "src.bin", content);
  test::writeFile(dir / "dst.bin", "old");

  EXPECT_TRUE(copyFile(Text(path("src.bin")), Text(path("new.bin"))));
  EXPECT_EQ(test::readFile(dir / "new.bin"), content);

  // A missing source leaves an existing destination as it was and creates nothing.
  EXPECT_FALSE(copyFile(Text(path("gone.bin")), Text(path("dst.bin"))));
  EXPECT_FALSE(copyFile(Text(path("gone.bin")), Text(path("never.bin"))));
  EXPECT_EQ(test::readFile(dir / "dst.bin"), "old");

  // Copying a file onto itself succeeds and keeps its content.
  EXPECT_TRUE(copyFile(Text(path("src.bin")), Text(path("src.bin"))));
  EXPECT_EQ(test::readFile(dir / "src.bin"), content);

  // A destination folder that does not exist fails; the check below shows that no temporary file
  // was left by any of these copies.
  EXPECT_FALSE(copyFile(Text(path("src.bin")), Text(path("no/such/folder.bin"))));
  // No temporary file is left behind, whatever happened.
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"src.bin", "dst.bin", "new.bin"}));
}

TEST_F(FileOpsTest, WritesLandOnTheExistingNameInAnotherCase) {
  fs::create_directory(dir / "data");
  test::writeFile(dir / "data" / "font.fnt", "old");
  test::writeFile(dir / "src.txt", "new");
  // "DATA/Font.FNT" resolves to the existing data/font.fnt and overwrites it; other.txt is created
  // under the existing "data" folder with its name as given.
  EXPECT_TRUE(copyFile(Text(path("src.txt")), Text(dir.str() + "DATA/Font.FNT")));
  EXPECT_TRUE(copyFile(Text(path("src.txt")), Text(dir.str() + "Data/other.txt")));
  EXPECT_EQ(namesIn(dir / "data"), (std::set<std::string>{"font.fnt", "other.txt"}));
  EXPECT_EQ(test::readFile(dir / "data" / "font.fnt"), "new");
  // Parts that match nothing are kept as written.
  EXPECT_EQ(resolveExisting(dir.str() + "DATA/MISSING/x"), dir.str() + "DATA/MISSING/x");
}

TEST_F(FileOpsTest, LineEndRepair) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"a\rb\r\nc", "a\r\nb\r\nc"}, {"one\rtwo\r", "one\r\ntwo\r\n"},
      {"\r\r\n\r", "\r\n\r\n\r\n"}, {"keeps\nlone LF\r\n", "keeps\nlone LF\r\n"},
      {"\n\r", "\n\r\n"},           {"", ""},
  };
  // A lone CR becomes CRLF, an existing CRLF stays as it is, and a lone LF is kept: "\n\r" becomes
  // "\n\r\n".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    test::writeFile(dir / "t.txt", c.in);
    EXPECT_TRUE(lineEndRepair(Text(path("t.txt"))));
    EXPECT_EQ(test::readFile(dir / "t.txt"), c.out);
  }
  // A missing file returns false, and no file is created.
  EXPECT_FALSE(lineEndRepair(Text(path("absent.txt"))));
  EXPECT_FALSE(fs::exists(dir / "absent.txt"));
}

TEST_F(FileOpsTest, DeleteWithCompanions) {
  struct Case {
    const char* target;
    std::set<std::string> before, after;
  } cases[] = {
      {"x.prj", {"x.prj", "x.col", "x.002", "y.prj"}, {"x.002", "y.prj"}},
      {"anim.3ds",
       {"anim.3ds", "anim.002", "anim.003", "anim.999", "anim.col", "anim.0020"},
       {"anim.col", "anim.0020"}},
      {"anim.005",
       {"anim.002", "anim.004", "anim.005", "anim.006", "anim.100", "other.006"},
       {"anim.002", "anim.004", "other.006"}},
      {"pic.000", {"pic.000", "pic.001", "pic.002"}, {"pic.001"}},
      {"Anim.3DS", {"anim.3ds", "ANIM.002"}, {}},
      {"x.5ab", {"x.5ab", "x.004", "x.005"}, {"x.004"}},
      {"missing.prj", {"missing.col"}, {}},
  };
  // Each case runs in a fresh folder. The same stem matches in any letter case ("Anim.3DS" removes
  // "ANIM.002"), and the .col companion goes even when the target itself is missing.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    ScratchDir folder;
    for (const std::string& name : c.before) test::writeFile(folder / name, "x");
    deleteWithCompanions(Text(folder.str() + c.target));
    EXPECT_EQ(namesIn(folder.path()), c.after);
  }
}

TEST_F(FileOpsTest, CountNumbered) {
  struct Case {
    std::set<std::string> files;
    int32_t count;
  } cases[] = {
      {{"a.3ds"}, 1},
      {{"a.3ds", "a.003"}, 1},
      {{"a.3ds", "a.002", "a.003", "a.005"}, 3},
      {{"a.002", "a.003", "a.004"}, 4},
  };
  // The count is 1 plus the unbroken run of numbers from .002, whether or not a.3ds exists: with
  // .002, .003 and .005 the gap at .004 stops it at 3, and .002 to .004 alone gives 4.
  for (const Case& c : cases) {
    ScratchDir folder;
    for (const std::string& name : c.files) test::writeFile(folder / name, "x");
    EXPECT_EQ(countNumbered(Text(folder.str() + "a.3ds")), c.count);
  }
}

TEST_F(FileOpsTest, DeleteListedRemovesMatchingFilesOnly) {
  test::writeFile(dir / "1.bra", "x");
  test::writeFile(dir / "2.BRA", "x");
  test::writeFile(dir / "keep.brn", "x");
  fs::create_directory(dir / "folder.bra");
  // Only regular files whose name matches, in any letter case, are removed, so the result is 2;
  // the folder named folder.bra stays.
  EXPECT_EQ(deleteListed(Text(dir.str()), Text("*.bra")), 2);
  EXPECT_EQ(namesIn(dir.path()), (std::set<std::string>{"keep.brn", "folder.bra"}));
  EXPECT_TRUE(deleteFile(Text(path("keep.brn"))));
  // Deleting a file that is already gone, or a folder, returns false.
  EXPECT_FALSE(deleteFile(Text(path("keep.brn"))));
  EXPECT_FALSE(deleteFile(Text(path("folder.bra"))));
}

}  // namespace
}  // namespace quarn
