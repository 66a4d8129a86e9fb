// The editor screens through the real binary: RunMode 13 edits an element's brain, driven by
// scripted keys, and the project saved afterwards carries the edited brain.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// One element using the brain file brains/edited.brn.
constexpr const char* kElementLine =
    "Spinner|./visuals/default_.v3d|./sounds/null_.wav|./brains/"
    "edited.brn|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0.5|0|0|0|0|30|"
    "0|0|0|0|0|0|1|1.000|1|0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0";

struct BrainEditor : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, scriptFile;

  BrainEditor() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    scriptFile = dir / "script.txt";
    fs::create_directories(dir / "projects/edit");
    fs::create_directories(dir / "shots");
    test::writeFile(dir / "runmode.ini", "./projects/edit/edit.prj\r\n13\r\n0\r\n");
  }
  // Edits `brain` with the script's keys; answers the brain file as the saved project holds it.
  std::string edit(const std::string& brain, const std::string& script) {
    // The saved project carries the brain in itself, so every edit starts from a fresh one.
    test::writeFile(dir / "projects/edit/edit.prj",
                    std::string(";edit\r\n1\r\n") + kElementLine + "\r\n|0|\r\n");
    test::writeFile(dir / "brains/edited.brn", brain);
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_LOG", logFile.string()}, {"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}}, 60,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    std::string project = test::readFile(dir / "projects/edit/edit.prj");
    size_t at = project.find("@0\r\n");
    if (at == std::string::npos) return "(no brain section in)\n" + project;
    // The section holds the brain file's bytes and then the line end that closes the section.
    std::string section = project.substr(at + 4);
    if (section.ends_with("\r\n")) section.resize(section.size() - 2);
    return section;
  }
  std::string log() const { return test::readFile(logFile); }
};

TEST_F(BrainEditor, LfOnlyLineEndsAreDroppedAndCrLfKept) {
  EXPECT_EQ(edit("a = 1\nb = 2\n", "1 tap ESC\n"), "a = 1b = 2\r\n");
  EXPECT_EQ(edit("a = 1\r\nb = 2\r\n", "1 tap ESC\n"), "a = 1\r\nb = 2\r\n");
  // NUL bytes and bytes above "z" are dropped, nothing else of the line.
  EXPECT_EQ(edit(std::string("a\0 = {1}\r\n", 10), "1 tap ESC\n"), "a = 1\r\n");
  EXPECT_NE(log().find("The brain editor ended with code 0"), std::string::npos);
}

// Keys that type at column 79, tab at columns 3 and 4, and edit a selection.
const std::string kEdits =
    "1 tap END\n1 type ab\n"  // line 1 holds 78 characters
    "1 tap DOWN\n1 tap HOME\n1 tap RIGHT\n1 tap RIGHT\n1 tap RIGHT\n1 tap TAB\n1 type 3\n"       // column 3
    "1 tap DOWN\n1 tap END\n1 tap TAB\n1 type 4\n"                                               // column 4
    "1 tap DOWN\n1 tap HOME\n1 down LSHIFT\n1 tap RIGHT\n1 tap RIGHT\n1 up LSHIFT\n1 type Z\n";  // a
                                                                                                 // selection
                                                                                                 // replaced
const std::string kBrain = std::string(78, 'x') + "\r\nabc\r\nabcd\r\nkeep\r\n";
const std::string kEdited = std::string(78, 'x') + "a\r\nabc 3\r\nabcd  4\r\nZep\r\n";

TEST_F(BrainEditor, TypingStopsAtColumn79AndTabReachesTheNextEvenColumn) {
  EXPECT_EQ(edit(kBrain, kEdits + "1 tap ESC\n"), kEdited);
}

TEST_F(BrainEditor, UndoAndRedoThroughCtrlKeys) {
  // Undo twice: back over the replaced selection, then to the text as loaded.
  EXPECT_EQ(edit(kBrain, kEdits + "1 down CTRL\n1 tap U\n1 tap U\n1 up CTRL\n1 tap ESC\n"), kBrain);
  // Undo once: the state before the selection was replaced.
  EXPECT_EQ(edit(kBrain, kEdits + "1 down CTRL\n1 tap U\n1 up CTRL\n1 tap ESC\n"),
            std::string(78, 'x') + "a\r\nabc 3\r\nabcd  4\r\nkeep\r\n");
  // Undo and redo all the way: the edited text.
  EXPECT_EQ(edit(kBrain,
                 kEdits + "1 down CTRL\n1 tap U\n1 tap U\n1 tap R\n1 tap R\n1 tap R\n1 up CTRL\n1 tap ESC\n"),
            kEdited);
}

std::array<int, 3> pixelAt(SDL_Surface* s, int x, int y) {
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  uint8_t r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

// Whether any pixel of the cells from column c1 to c2 on screen row `row` has the colour, give
// or take what the display's pixel format rounds away.
bool cellsHold(SDL_Surface* s, int row, int c1, int c2, std::array<int, 3> colour) {
  for (int y = 3 + row * 12; y < 3 + row * 12 + 12; ++y)
    for (int x = c1 * 8; x < c2 * 8 + 8; ++x) {
      std::array<int, 3> p = pixelAt(s, x, y);
      if (std::abs(p[0] - colour[0]) <= 12 && std::abs(p[1] - colour[1]) <= 12 &&
          std::abs(p[2] - colour[2]) <= 12)
        return true;
    }
  return false;
}

TEST_F(BrainEditor, ACommentIsDrawnInItsOwnColourToTheEndOfItsLine) {
  edit("call(1) ; note\r\nnext_line\r\n", "1 shot shots/editor.png\n1 tap ESC\n");
  SDL_Surface* shot = IMG_Load((dir / "shots/editor.png").string().c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError() << log();
  const std::array<int, 3> text{212, 204, 204}, comment{127, 153, 153};
  EXPECT_TRUE(cellsHold(shot, 0, 0, 6, text));
  EXPECT_FALSE(cellsHold(shot, 0, 0, 6, comment));
  EXPECT_TRUE(cellsHold(shot, 0, 8, 13, comment));
  EXPECT_FALSE(cellsHold(shot, 0, 9, 13, text));
  EXPECT_TRUE(cellsHold(shot, 1, 0, 8, text));  // the next line starts in the text colour again
  EXPECT_FALSE(cellsHold(shot, 1, 0, 7, comment));
  SDL_FreeSurface(shot);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// RunModes 14 and 15 on the demo project.
struct DisplayTasks : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, scriptFile;

  DisplayTasks() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    scriptFile = dir / "script.txt";
  }
  std::string run(int runMode, const std::string& script) {
    test::writeFile(dir / "runmode.ini",
                    "./projects/demo/demo.prj\r\n" + std::to_string(runMode) + "\r\n0\r\n");
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_LOG", logFile.string()}, {"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}}, 60,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return test::readFile(dir / "projects/demo/demo.prj");
  }
  std::string log() const { return test::readFile(logFile); }
};

TEST_F(DisplayTasks, CornersFollowTheMouseInWholeBlocksAndKeepTheirGap) {
  const std::string before = test::readFile(dir / "projects/demo/demo.prj");
  ASSERT_NE(before.find("|0/0/639/479/0/20&40/8|"), std::string::npos);
  // The top-left corner goes to the start of the 8 x 8 block under the mouse; the bottom-right
  // one, dragged past it, stops 7 pixels beyond it.
  std::string after = run(14,
                          "1 move 1 1\n1 press left\n1 move 203 150\n1 release left\n"
                          "1 move 638 478\n1 press left\n1 move 100 400\n1 release left\n1 tap ESC\n");
  EXPECT_NE(after.find("|200/144/207/407/0/20&40/8|"), std::string::npos) << after.substr(0, 400);
  // A click in the last block reaches the screen's last pixel.
  after = run(14, "1 move 637 477\n1 press left\n1 release left\n1 tap ESC\n");
  EXPECT_NE(after.find("|200/144/639/479/0/20&40/8|"), std::string::npos) << after.substr(0, 400);
}

TEST_F(DisplayTasks, BackgroundImageAsksForRepetitionsUntilAPowerOfTwo) {
  test::writeFile(dir / "sky.bmp", "BM");
  std::string after = run(15, "1 text " + (dir / "sky.bmp").string() + "\n1 text 3\n1 text 0\n1 text 4\n");
  EXPECT_NE(after.find("\r\n./sky.bmp|4|"), std::string::npos) << after;
  EXPECT_NE(log().find("Background image repetitions (must be 1,2,4,8,...)"), std::string::npos);
  // Leaving the selector without a file changes nothing.
  const std::string kept = after;
  EXPECT_EQ(run(15, "1 tap ESC\n"), kept);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// A brain's dialog instructions during a test run, answered by the script's `text` lines.
TEST(DialogInstructions, InputListAndFileBoxesAreAnsweredByAScript) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  fs::create_directories(dir / "projects/dialogs");
  const std::string brain =
      "var h\r\nvar a\r\nvar b\r\nvar c\r\nvar done\r\nif done = 0\r\ndone = 1\r\nh = str_create(40)\r\n"
      "a = input_box(\"Your name?\", h, 0)\r\nglobal_set(1, a)\r\nglobal_set(2, str_comp(h, \"Ada\", 1))\r\n"
      "b = list_box(\"Pick\", h, \"red/green/blue\", 47, 0)\r\nglobal_set(3, b)\r\n"
      "global_set(4, str_comp(h, \"blue\", 1))\r\n"
      "c = file_box(h, \"*.txt\", 0)\r\nglobal_set(5, c)\r\nglobal_set(6, str_comp(h, \"/tmp/some.txt\", "
      "1))\r\n"
      "endif\r\n";
  test::writeFile(dir / "brains/dialogs.brn", brain);
  std::string line = std::string(kElementLine);
  line.replace(line.find("./brains/edited.brn"), 19, "./brains/dialogs.brn");
  test::writeFile(dir / "projects/dialogs/d.prj", ";d\r\n1\r\n" + line + "\r\n|0|\r\n");
  test::writeFile(dir / "runmode.ini", "./projects/dialogs/d.prj\r\n1\r\n0\r\n");
  test::writeFile(dir / "script.txt", "0 text Ada\n0 text blue\n0 text /tmp/some.txt\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_SCRIPT", (dir / "script.txt").string()},
                                            {"QUARN_DUMP", (dir / "dump.json").string()},
                                            {"QUARN_STEPS", "3"},
                                            {"QUARN_FAST", "1"}},
                                           60, true);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  const std::string dump = test::readFile(dir / "dump.json");
  // globals 1..6: the length typed, equal, the index chosen, equal, a file chosen, equal.
  EXPECT_NE(dump.find("\"globals\":[0,3,0,2,0,-1,0,"), std::string::npos) << dump.substr(0, 300);
}

}  // namespace
}  // namespace quarn

namespace quarn {
namespace {

// RunMode 5 through the real binary, on an element whose brain has two user parameters.
struct ParameterEditorTask : ::testing::Test {
  test::ScratchDir dir;
  ParameterEditorTask() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects/params");
    test::writeFile(
        dir / "brains/mover.brn",
        "; Mover\r\n;\r\nusermet speed = 1.5\r\n; how fast\r\nvar counter\r\nuserint count = 5\r\n");
    test::writeFile(dir / "runmode.ini", "./projects/params/p.prj\r\n5\r\n0\r\n");
  }
  // Runs the editor with the parameters `record` (field 35); answers the saved project.
  std::string run(const std::string& record, const std::string& script) {
    std::string line = std::string(kElementLine);
    line.replace(line.find("./brains/edited.brn"), 19, "./brains/mover.brn");
    size_t at = 0;
    for (int field = 1; field < 35; ++field) at = line.find('|', at) + 1;
    line.replace(at, line.find('|', at) - at, record);
    test::writeFile(dir / "projects/params/p.prj", ";p\r\n1\r\n" + line + "\r\n|0|\r\n");
    test::writeFile(dir / "script.txt", script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_SCRIPT", (dir / "script.txt").string()}, {"QUARN_LOG", (dir / "log.txt").string()}}, 60,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return test::readFile(dir / "projects/params/p.prj");
  }
};

TEST_F(ParameterEditorTask, AValueTypedIsSavedWithTheProject) {
  const std::string project =
      run("3/3/1.5/1020/7//1016/2/5/1012",
          "1 shot editor.png\n1 tap END\n1 type 0\n1 tap PAGEDOWN\n1 type 1\n1 tap ESC\n");
  EXPECT_NE(project.find("|3/3/1.50/1020/7//1016/2/51/1012|"), std::string::npos) << project;
  SDL_Surface* shot = IMG_Load((dir / "editor.png").string().c_str());
  ASSERT_NE(shot, nullptr) << test::readFile(dir / "log.txt");
  EXPECT_EQ(shot->w, 640);
  SDL_FreeSurface(shot);
}

TEST_F(ParameterEditorTask, TheResetQuestionAnswersEnterAndDelete) {
  const std::string changed = "3/3/9/1020/7//1016/2/7/1012";
  const std::string reset = "1 move 320 150\n1 press left\n1 release left\n";
  // Delete answers the second button, " NO ": nothing changes.
  EXPECT_NE(run(changed, reset + "1 shot box.png\n1 tap DELETE\n1 tap ESC\n").find("|" + changed + "|"),
            std::string::npos);
  // The box is drawn over a cleared screen, centred: its panel colour in the middle, black at the edge.
  SDL_Surface* shot = IMG_Load((dir / "box.png").string().c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(pixelAt(shot, 5, 240), (std::array<int, 3>{0, 0, 0}));
  EXPECT_NE(pixelAt(shot, 320, 200), (std::array<int, 3>{0, 0, 0}));
  SDL_FreeSurface(shot);
  // Enter answers the first, " YES ": the header's defaults come back.
  EXPECT_NE(
      run(changed, reset + "1 tap RETURN\n1 tap DELETE\n1 tap ESC\n").find("|3/3/1.5/1020/7//1016/2/5/1012|"),
      std::string::npos);
  EXPECT_NE(test::readFile(dir / "log.txt").find("Are you sure you want to reset the"), std::string::npos);
}

}  // namespace
}  // namespace quarn
