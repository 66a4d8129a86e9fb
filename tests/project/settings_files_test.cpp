/*
 * Checks the two settings files under data/: curpaths.ini with its 23 path lines and quarn.ini
 * with the editor state. LoadCurrentPaths falls back to defaults built from the base folder when
 * the file is missing or short, and warns about what it cut or lacked. LoadEditorSettings loads
 * the paths first, then reads its numbered lines, keeping the old value of any line that is not a
 * number. Saves are checked byte for byte and read back.
 */
#include <gtest/gtest.h>

#include "project/current_paths.h"
#include "project/editor_settings.h"
#include "tests/project/project_fixture.h"

namespace quarn {
namespace {

using test::ProjectFixture;
using test::readFile;
using test::writeFile;

class SettingsFilesTest : public ::testing::Test, public ProjectFixture {
 protected:
  // The settings folder handed to the editor settings calls, with a trailing slash.
  std::string data() const { return base + "data/"; }
};

TEST_F(SettingsFilesTest, MissingCurrentPathsFileGivesDefaults) {
  CurrentPaths paths;
  // Every line is pre-filled with junk, so the test shows that a missing file replaces all of
  // them, down to the empty reserved line.
  paths.lines.fill("junk");
  LoadCurrentPaths(paths, base, context.warn);
  EXPECT_EQ(paths.lines[current_path::kShape3d], base + "3dshapes/default_.a3d");
  EXPECT_EQ(paths.lines[current_path::kProject], base + "projects/myprj/default.prj");
  EXPECT_EQ(paths.lines[current_path::kGroundMap], base + "grndmaps/default_.pcx");
  EXPECT_EQ(paths.lines[current_path::kReserved], "");
  EXPECT_EQ(paths.lines[current_path::kGameTitle], "Quarn 5.1");
  EXPECT_EQ(paths.lines[22], base + "images/jeep003_.pcx");
  EXPECT_EQ(trackPath(base), base + "tracks/default_.i3d");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFilesTest, CurrentPathsRoundTripAndConversions) {
  CurrentPaths paths = defaultCurrentPaths(base);
  paths.lines[current_path::kBrain] = base + "brains/walk.brn";
  paths.lines[current_path::kGameTitle] = "My Game";
  ASSERT_TRUE(SaveCurrentPaths(paths, base, context.warn));
  std::string text = readFile(dir / "data/curpaths.ini");
  // 23 line breaks: one CRLF after each of the 23 lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 23);
  EXPECT_NE(text.find("\r\nMy Game\r\n"), std::string::npos);
  CurrentPaths loaded;
  LoadCurrentPaths(loaded, base, context.warn);
  EXPECT_EQ(loaded.lines, paths.lines);

  // Backslashes become slashes in paths, not in the title; a long title is cut; a short file
  // keeps the defaults of the lines it lacks.
  writeFile(dir / "data/curpaths.ini",
            "C:\\x\\a.a3d\r\nb\r\nc\r\nd\r\ne\r\nf\r\ng\r\nh\r\ni\r\nj\r\nk\r\nl\r\nm\r\n\r\n"
            "o\r\np\r\nA\\B" +
                std::string(40, 't') + "\r\n");
  LoadCurrentPaths(loaded, base, context.warn);
  EXPECT_EQ(loaded.lines[0], "C:/x/a.a3d");
  // The 43-character title is cut to its first 32 characters, "A\B" and 29 t's.
  EXPECT_EQ(loaded.lines[current_path::kGameTitle], "A\\B" + std::string(29, 't'));
  // This line lies beyond the 17 given, so it keeps its default.
  EXPECT_EQ(loaded.lines[current_path::kFirstPicture], base + "images/jeep002_.pcx");
  EXPECT_TRUE(warned("game title longer than 32"));
  EXPECT_TRUE(warned("holds 17 of 23 lines"));
}

// With no quarn.ini only the view fields reset, to mode 0, zoom 512 and value 0; kit number and
// text keep what the caller set.
TEST_F(SettingsFilesTest, MissingEditorSettingsResetOnlyTheViewState) {
  EditorSettings s;
  s.viewMode = 3;
  s.viewZoom = 9;
  s.viewValue = 4;
  s.kitNumber = 7;
  s.text = "kept";
  CurrentPaths paths;
  LoadEditorSettings(s, paths, data(), base, context.warn);
  EXPECT_EQ(s.viewMode, 0);
  EXPECT_EQ(s.viewZoom, 512);
  EXPECT_EQ(s.viewValue, 0);
  EXPECT_EQ(s.kitNumber, 7);
  EXPECT_EQ(s.text, "kept");
  EXPECT_EQ(paths.lines[current_path::kGameTitle], "Quarn 5.1");  // the paths were loaded first
}

TEST_F(SettingsFilesTest, EditorSettingsRoundTripWithThePathsFile) {
  EditorSettings s;
  s.viewMode = 1;
  s.viewZoom = 700;
  s.brainCursorRow = 12;
  s.brainHeaderValues = {1, -2, 3, 4};
  s.editorValues = {5, 6};
  s.brainRuntimeValue = -7;
  s.runPipelineValue = 1;
  s.kitNumber = 2;
  s.kitPage = 3;
  s.text = "some text";
  s.projectHeader = "My level";
  s.lastValue = 99;
  CurrentPaths paths = defaultCurrentPaths(base);
  paths.lines[current_path::kSound] = base + "sounds/boom.wav";
  ASSERT_TRUE(SaveEditorSettings(s, paths, data(), base, context.warn));
  // One value per CRLF line in field order; the four zeros after 700 are fields this test leaves
  // at their defaults.
  EXPECT_EQ(readFile(dir / "data/quarn.ini"),
            "1\r\n700\r\n0\r\n0\r\n0\r\n0\r\n12\r\n1\r\n-2\r\n3\r\n4\r\n5\r\n6\r\n-7\r\n1\r\n2\r\n3\r\nsome "
            "text\r\n"
            "My level\r\n99\r\n");

  EditorSettings loaded;
  CurrentPaths loadedPaths;
  LoadEditorSettings(loaded, loadedPaths, data(), base, context.warn);
  EXPECT_EQ(loaded.viewZoom, 700);
  EXPECT_EQ(loaded.brainHeaderValues, s.brainHeaderValues);
  EXPECT_EQ(loaded.brainRuntimeValue, -7);
  EXPECT_EQ(loaded.projectHeader, "My level");
  EXPECT_EQ(loaded.lastValue, 99);
  EXPECT_EQ(loadedPaths.lines[current_path::kSound], base + "sounds/boom.wav");
  EXPECT_TRUE(warnings.empty());
}

TEST_F(SettingsFilesTest, BadEditorSettingsLinesKeepTheirValues) {
  writeFile(dir / "data/quarn.ini", "1\r\nbig\r\n2\r\n\r\n5");
  EditorSettings s;
  s.brainFirstLine = 8;
  CurrentPaths paths;
  LoadEditorSettings(s, paths, data(), base, context.warn);
  EXPECT_EQ(s.viewMode, 1);
  EXPECT_EQ(s.viewZoom, 512);
  EXPECT_EQ(s.viewValue, 2);
  EXPECT_EQ(s.brainFirstLine, 8);
  EXPECT_EQ(s.brainTextLength, 5);
  EXPECT_TRUE(warned("line 2 \"big\" is not a number"));
  EXPECT_TRUE(warned("line 4 \"\" is not a number"));
  EXPECT_TRUE(warned("holds 5 of 20 lines"));
}

}  // namespace
}  // namespace quarn
