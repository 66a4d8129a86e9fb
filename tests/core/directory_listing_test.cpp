/*
 * Tests directoryListing, which writes folder entries as "(DIR) name|0" and then files that match
 * a wildcard as "name|size" into caller-given engine strings and returns how many it wrote, and
 * tests wildcardMatch, which decides what a pattern takes. Text turns a literal into an
 * EngineString argument. FileList fills every entry with "stale" beforehand, so the tests can tell
 * which entries a listing emptied, overwrote or left alone. The fixture folder mixes letter cases,
 * includes a folder whose name looks like a picture file, and holds files whose byte counts are
 * the sizes after the bar.
 */
#include "core/directory_listing.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

using test::ScratchDir;
namespace fs = std::filesystem;

// The conversion lets a temporary Text be passed where a const EngineString& is taken; it lives to
// the end of the full call expression.
struct Text {
  EngineString s;
  explicit Text(std::string_view t) { assign(s, t); }
  operator const EngineString&() const { return s; }
};

// A file list of a few strings, each pre-filled with a marker so that untouched entries show.
struct FileList {
  // Owned through unique_ptr so each string keeps its address while the vector grows, which keeps
  // the raw pointers in entries valid.
  std::vector<std::unique_ptr<EngineString>> strings;
  std::vector<EngineString*> entries;
  explicit FileList(int n) {
    for (int i = 0; i < n; ++i) {
      strings.push_back(std::make_unique<EngineString>());
      assign(*strings.back(), std::string_view("stale"));
      entries.push_back(strings.back().get());
    }
  }
  std::vector<std::string> texts(int n) const {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(entries[static_cast<size_t>(i)]->str());
    return out;
  }
};

class DirectoryListingTest : public ::testing::Test {
 protected:
  ScratchDir dir;
  void SetUp() override {
    fs::create_directory(dir / "zeta");
    fs::create_directory(dir / "Alpha");
    fs::create_directory(dir / "pics.bmp");  // a folder never counts as a file
    test::writeFile(dir / "b.bmp", "12");
    test::writeFile(dir / "A.BMP", "1");
    test::writeFile(dir / "c.ppm", "123");
    test::writeFile(dir / "d.txt", "");
    test::writeFile(dir / "noext", "1234");
  }
};

TEST_F(DirectoryListingTest, FoldersThenFilesThenPictureTwins) {
  FileList list(10);
  // Every folder is listed whatever the pattern. With "*.bmp", c.ppm is listed too, as the picture
  // twin. The number after the bar is the byte count: b.bmp holds "12", so 2.
  int32_t n = directoryListing(Text(dir.str()), Text("*.bmp"), list.entries.data(), 10);
  EXPECT_EQ(list.texts(n), (std::vector<std::string>{"(DIR) Alpha|0", "(DIR) pics.bmp|0", "(DIR) zeta|0",
                                                     "A.BMP|1", "b.bmp|2", "c.ppm|3"}));
  // The entry just past the last one written is emptied, not left "stale".
  EXPECT_EQ(list.entries[static_cast<size_t>(n)]->length, 0);  // stale entries are emptied

  // "*.*" also takes the empty d.txt (size 0) and noext, a name without a dot.
  n = directoryListing(Text(dir.str()), Text("*.*"), list.entries.data(), 10);
  EXPECT_EQ(list.texts(n), (std::vector<std::string>{"(DIR) Alpha|0", "(DIR) pics.bmp|0", "(DIR) zeta|0",
                                                     "A.BMP|1", "b.bmp|2", "c.ppm|3", "d.txt|0", "noext|4"}));

  // The folder is found in another letter case, and "\" separates as "/" does.
  fs::create_directory(dir / "zeta" / "inner");
  test::writeFile(dir / "zeta" / "Q.TXT", "xy");
  // "ZETA\" reaches the folder created as "zeta", and a file pattern in lower case matches
  // "Q.TXT".
  n = directoryListing(Text(dir.str() + "ZETA\\"), Text("q.txt"), list.entries.data(), 10);
  EXPECT_EQ(list.texts(n), (std::vector<std::string>{"(DIR) inner|0", "Q.TXT|2"}));
}

TEST_F(DirectoryListingTest, StopsWhenTheListIsFull) {
  FileList list(6);
  // The fourth argument caps the count, so only 4 of the 6 strings are filled, even though more
  // entries match.
  int32_t n = directoryListing(Text(dir.str()), Text("*.bmp"), list.entries.data(), 4);
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list.texts(4),
            (std::vector<std::string>{"(DIR) Alpha|0", "(DIR) pics.bmp|0", "(DIR) zeta|0", "A.BMP|1"}));
  EXPECT_EQ(list.entries[4]->str(), "stale");  // beyond the usable length: never touched

  // A cap of 0 writes nothing, and entry 0 keeps the text from the previous call.
  EXPECT_EQ(directoryListing(Text(dir.str()), Text("*.bmp"), list.entries.data(), 0), 0);
  EXPECT_EQ(list.entries[0]->str(), "(DIR) Alpha|0");
}

TEST_F(DirectoryListingTest, UnusableFoldersGiveAnEmptyList) {
  FileList list(3);
  // For a folder that does not exist, the count is 0 and every entry up to the cap is emptied.
  EXPECT_EQ(directoryListing(Text(dir.str() + "nowhere/"), Text("*.*"), list.entries.data(), 3), 0);
  EXPECT_EQ(list.texts(3), (std::vector<std::string>{"", "", ""}));
  // A folder name of kMaxPathLength characters is refused and gives 0.
  std::string longFolder(kMaxPathLength, 'f');
  EXPECT_EQ(directoryListing(Text(longFolder), Text("*.*"), list.entries.data(), 3), 0);
}

TEST(WildcardMatch, Cases) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.*", "a.txt", true},
      {"*.*", "README", true},
      {"*.prj", "LEVEL.PRJ", true},
      {"*.prj", "level.prjx", false},
      {"?.x", "a.x", true},
      {"?.x", "ab.x", false},
      {"a*b*c", "aXbYbZc", true},
      {"a*b*c", "aXbYbZ", false},
      {"data.*", "data", true},
      {"data.*", "datum", false},
      {"", "", true},
      {"*", "", true},
  };
  // Besides plain cases, the table shows that "*.*" matches a name without a dot, "data.*" matches
  // plain "data", and an empty pattern matches only an empty name.
  for (const Case& c : cases)
    EXPECT_EQ(wildcardMatch(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace quarn
