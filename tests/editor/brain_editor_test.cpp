// The brain editor screen on files it must not harm: a folder, a file too large to edit, a
// missing file, and a file with NUL bytes; and viewing, which never writes.

#include "editor/brain_editor.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "editor/brain_text.h"
#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

using BrainEditorScreen = test::EditorFixture;

// The folder is opened in Edit mode and the scripted ESC leaves; the check after it shows the
// folder was neither removed nor replaced by a file.
TEST_F(BrainEditorScreen, FilesThatCannotBeEditedAreReportedAndLeftAlone) {
  fs::create_directories(dir / "folder.brn");
  script("1 tap ESC\n");
  EXPECT_EQ(editText(*engine, (dir / "folder.brn").string(), EditMode::Edit), kEditTextEsc);
  EXPECT_TRUE(fs::is_directory(dir / "folder.brn"));
  EXPECT_TRUE(shown("Couldn't read the file|" + (dir / "folder.brn").string()));

  // One character past kBrainTextCapacity makes the file too large to edit, so the typed "xyz"
  // must never reach it and its bytes stay as written.
  const std::string big(kBrainTextCapacity + 1, 'a');
  test::writeFile(dir / "big.brn", big);
  script("1 type xyz\n1 tap ESC\n");
  editText(*engine, (dir / "big.brn").string(), EditMode::Edit);
  EXPECT_EQ(test::readFile(dir / "big.brn"), big);
  EXPECT_TRUE(shown("The file is too large for the text editor:|" + (dir / "big.brn").string()));
}

// F2 saves and returns kEditTextSave, and every typed line is written with CR LF, the last one
// included.
TEST_F(BrainEditorScreen, AMissingFileStartsEmptyAndIsCreatedWithCrLfLines) {
  script("1 type a = 1\n1 tap RETURN\n1 type b = 2\n1 tap F2\n");
  EXPECT_EQ(editText(*engine, (dir / "new.brn").string(), EditMode::Edit), kEditTextSave);
  EXPECT_EQ(test::readFile(dir / "new.brn"), "a = 1\r\nb = 2\r\n");
}

TEST_F(BrainEditorScreen, NulBytesAndLongLinesAreRepairedOnSave) {
  // The length 5 keeps the NUL in the string; on save it is dropped, and the 100-character line
  // breaks before its 80th character into 79 and 21.
  test::writeFile(dir / "odd.brn", std::string("a\0b\r\n", 5) + std::string(100, 'x') + "\r\n");
  script("1 tap F1\n");
  // F1 returns kEditTextLoad, yet the repaired text is still written back to the file.
  EXPECT_EQ(editText(*engine, (dir / "odd.brn").string(), EditMode::Edit), kEditTextLoad);
  EXPECT_EQ(test::readFile(dir / "odd.brn"),
            "ab\r\n" + std::string(79, 'x') + "\r\n" + std::string(21, 'x') + "\r\n");
}

TEST_F(BrainEditorScreen, ViewingNeverWritesAndOnlyEscLeaves) {
  const std::string text = "keep\n this\tas it is\r\n";
  test::writeFile(dir / "view.txt", text);
  // In View mode F2, typing and DELETE change nothing; only ESC leaves, and the lone LF and the
  // TAB stay byte for byte.
  script("1 tap F2\n1 type typed\n1 tap DELETE\n1 tap ESC\n");
  EXPECT_EQ(editText(*engine, (dir / "view.txt").string(), EditMode::View), kEditTextEsc);
  EXPECT_EQ(test::readFile(dir / "view.txt"), text);
}

}  // namespace
}  // namespace quarn
