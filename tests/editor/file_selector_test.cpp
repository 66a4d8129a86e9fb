// The file selector: its listing of a folder, and the screen driven by scripted input.

#include "editor/file_selector.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

class FileSelector : public test::EditorFixture {
 protected:
  std::string folder(const std::string& name) {
    fs::create_directories(dir / name);
    return dir.str() + name + "/";
  }
};

TEST_F(FileSelector, ListsFoldersFirstThenMatchingFilesLowerCasedAndSorted) {
  const std::string f = folder("pics");
  fs::create_directories(dir / "pics/Zoo");
  fs::create_directories(dir / "pics/alpha");
  for (const char* name : {"B.BMP", "a.bmp", "c.ppm", "d.pcx", "E.txt"})
    test::writeFile(dir / "pics" / name, "12345");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(listFolder(f, "*.bmp", entries));
  std::vector<std::string> shown;
  for (const FolderEntry& e : entries) shown.push_back(e.shown);
  EXPECT_EQ(shown, (std::vector<std::string>{"(dir) alpha", "(dir) zoo", "a.bmp", "b.bmp", "c.ppm"}));
  EXPECT_EQ(entries[3].name, "B.BMP");  // the name on disk is kept for the path
  EXPECT_EQ(entries[3].size, "5");
  EXPECT_EQ(entries[0].size, "(dir) ");
  EXPECT_FALSE(listFolder(dir.str() + "missing/", "*.*", entries));
  EXPECT_TRUE(entries.empty());
}

TEST_F(FileSelector, AFolderOfTenThousandFilesListsTheFirst800) {
  const std::string f = folder("many");
  for (int i = 0; i < 10000; ++i) test::writeFile(dir / "many" / ("f" + std::to_string(i) + ".brn"), "");
  std::vector<FolderEntry> entries;
  ASSERT_TRUE(listFolder(f, "*.brn", entries));
  EXPECT_EQ(entries.size(), kMaxListedEntries);
  EXPECT_TRUE(std::is_sorted(entries.begin(), entries.end(),
                             [](const FolderEntry& a, const FolderEntry& b) { return a.shown < b.shown; }));
  // The screen opens on it, scrolls by letter and pages, and gives the clicked file.
  script("1 type f\n1 tap PAGEDOWN\n" + click(320, 96 + 3));
  std::string chosen = selectFile(*engine, f, "*.brn");
  EXPECT_EQ(chosen, f + entries[19].name);
}

TEST_F(FileSelector, BackspaceGoesToTheParentAndAFolderClickEntersIt) {
  const std::string top = folder("top");
  folder("top/inner");
  test::writeFile(dir / "top/inner/x.brn", "");
  test::writeFile(dir / "top/y.brn", "");
  // In top/inner only x.brn is listed; Backspace goes to top, where the folder inner comes
  // first and y.brn second.
  script("1 tap BACKSPACE\n" + click(320, 99 + 14));
  EXPECT_EQ(selectFile(*engine, top + "inner/", "*.brn"), top + "y.brn");
  script(click(320, 99) + click(320, 99));
  EXPECT_EQ(selectFile(*engine, top, "*.brn"), top + "inner/x.brn");
  script("1 tap ESC\n");
  EXPECT_EQ(selectFile(*engine, top, "*.brn"), "");
  platform().scriptedTexts.push_back("/somewhere/chosen.bmp");
  EXPECT_EQ(selectFile(*engine, top, "*.bmp"), "/somewhere/chosen.bmp");
}

}  // namespace
}  // namespace quarn
