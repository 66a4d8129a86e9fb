// The virtual editor (RunMode 3) through the real binary on the demo project: scripted mouse
// and keys, and the project it saves.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kProject = "projects/demo/demo.prj";

std::vector<std::string> splitOn(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

std::string joinWith(const std::vector<std::string>& parts, const std::string& separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) out += (i ? separator : "") + parts[i];
  return out;
}

struct VirtualEditor : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, scriptFile;

  VirtualEditor() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    scriptFile = dir / "script.txt";
    fs::create_directories(dir / "shots");
  }

  std::string project() const { return test::readFile(dir / kProject); }
  // Element line `element` of the project file (its lines follow the name and the count).
  std::string elementLine(int element) const { return splitOn(project(), "\r\n").at(2 + element); }
  std::string field(int element, int n) const { return splitOn(elementLine(element), "|").at(n - 1); }

  void setField(int element, int n, const std::string& value) {
    std::vector<std::string> lines = splitOn(project(), "\r\n");
    std::vector<std::string> fields = splitOn(lines.at(2 + element), "|");
    fields.at(n - 1) = value;
    lines[2 + element] = joinWith(fields, "|");
    test::writeFile(dir / kProject, joinWith(lines, "\r\n"));
  }
  // Replaces the brain section "@N" of the project with `source` lines.
  void setBrain(int element, const std::string& source) {
    std::string text = project();
    const std::string head = "@" + std::to_string(element) + "\r\n";
    size_t at = text.find(head);
    ASSERT_NE(at, std::string::npos);
    size_t end = text.find("\r\n@", at + head.size());
    end = end == std::string::npos ? text.size() : end + 2;
    text.replace(at, end - at, head + source);
    test::writeFile(dir / kProject, text);
  }

  void run(int element, const std::string& script) {
    test::writeFile(dir / "runmode.ini",
                    std::string("./") + kProject + "\r\n3\r\n" + std::to_string(element) + "\r\n");
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_LOG", logFile.string()}, {"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}}, 120,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
  std::string log() const { return test::readFile(logFile); }
};

// Menu bar buttons are 30 pixels wide, 2 apart, from x = 4, in the bar's top 24 rows.
std::string clickButton(int index) {
  const int x = 4 + index * 32 + 15;
  return "1 move " + std::to_string(x) + " 12\n1 press left\n1 release left\n";
}

TEST_F(VirtualEditor, WithoutACameraThatIsOnItSaysSoAndChangesNothing) {
  setField(0, 33, "0");  // the main camera
  setField(5, 33, "0");  // the overhead camera
  const std::string before = project();
  run(1, "1 tap F6\n1 move 320 240\n1 press left\n1 move 400 200\n1 release left\n1 tap ESC\n");
  EXPECT_NE(log().find("To virtual edit the project enable|at least one camera element first!"),
            std::string::npos)
      << log();
  EXPECT_EQ(log().find("Compiling brains, please wait..."), std::string::npos);
  EXPECT_EQ(project(), before);
}

TEST_F(VirtualEditor, ADragInTheTopViewMovesTheElementAndUndoRestoresIt) {
  const std::string before = elementLine(1);
  ASSERT_EQ(field(1, 5), "1");
  // The top view starts 40 m wide over 640 pixels: 16 pixels are one metre. Right is +x, up
  // the screen is +z.
  run(1,
      "1 tap F6\n1 move 320 240\n1 press left\n1 move 352 200\n1 release left\n1 shot shots/top.png\n"
      "1 tap ESC\n");
  EXPECT_NE(log().find("Loading data, please wait..."), std::string::npos);
  EXPECT_NE(log().find("Compiling brains, please wait..."), std::string::npos);
  EXPECT_EQ(field(1, 5), "3.000");
  EXPECT_EQ(field(1, 6), "0");  // untouched fields keep their text
  EXPECT_EQ(field(1, 7), "2.500");
  // Everything else of the line stays as it was.
  std::vector<std::string> was = splitOn(before, "|"), now = splitOn(elementLine(1), "|");
  ASSERT_EQ(was.size(), now.size());
  for (size_t i = 0; i < was.size(); ++i)
    if (i != 4 && i != 6) {
      EXPECT_EQ(now[i], was[i]) << "field " << i + 1;
    }

  // Two drags, then two undos: the position from before the session.
  const std::string moved = elementLine(1);
  run(1,
      "1 tap F6\n1 move 320 240\n1 press left\n1 move 300 260\n1 release left\n"
      "1 press left\n1 move 200 200\n1 release left\n1 tap U\n1 tap U\n1 tap ESC\n");
  EXPECT_EQ(elementLine(1), moved);
  // Undo reaches back over operations on other elements and selects the element it restores.
  run(2,
      "1 tap F7\n1 move 320 240\n1 press left\n1 move 320 224\n1 release left\n1 tap PAGEUP\n"
      "1 tap F6\n1 press left\n1 move 400 240\n1 release left\n" +
          clickButton(13) + clickButton(13) + "1 tap ESC\n");
  EXPECT_EQ(elementLine(1), moved);
  EXPECT_EQ(field(2, 6), "2");
}

TEST_F(VirtualEditor, ResetButtonsSetOneComponentToZero) {
  ASSERT_EQ(field(2, 5), "-1");
  ASSERT_EQ(field(2, 6), "2");
  setField(2, 12, "30");
  run(2, clickButton(7) + clickButton(10) + "1 tap ESC\n");  // Y position, Y rotation
  EXPECT_EQ(field(2, 5), "-1");
  EXPECT_EQ(field(2, 6), "0.000");
  EXPECT_EQ(field(2, 12), "0.000");
  // The scale button gives the model's own size back.
  setField(6, 42, "14.000");
  run(6, "1 tap S\n1 tap ESC\n");
  EXPECT_EQ(field(6, 42), "1.000");
  EXPECT_EQ(field(6, 43), "1.000");
}

TEST_F(VirtualEditor, OnlyTheBrainLinesMarkedEditorRun) {
  setBrain(2, "position_y_set(element, 1536000) editor\r\nposition_z_set(element, 2048000)\r\n");
  run(2, "1 shot shots/editor-line.png\n1 tap ESC\n");
  EXPECT_EQ(field(2, 6), "3.000");  // the editor line ran
  EXPECT_EQ(field(2, 7), "0");      // the other did not
  // The spinner's brain drifts it along z by its velocity in a run; no line of it is marked.
  EXPECT_EQ(field(1, 7), "0");
}

TEST_F(VirtualEditor, VelocityModeSetsTheVelocityFromTheDrag) {
  // 0.1 m/s a pixel, right along x and up the screen along z in the top view.
  run(1,
      "1 tap F6\n1 tap V\n1 move 320 240\n1 press left\n1 move 340 230\n1 release left\n"
      "1 shot shots/velocity.png\n1 tap ESC\n");
  EXPECT_EQ(field(1, 17), "2.000");
  EXPECT_EQ(field(1, 18), "0");
  EXPECT_EQ(field(1, 19), "1.000");
}

// The demo with a sprite added as element 7, at (100, 200) with its clip rectangle elsewhere.
TEST_F(VirtualEditor, SpritesArePlacedWithCtrlAndADragInScreenPixels) {
  std::vector<std::string> lines = splitOn(project(), "\r\n");
  ASSERT_EQ(lines.at(1), "7");
  lines[1] = "8";
  std::string sprite = "Logo|./sprites/default_.pcx|./sounds/null_.wav|-|100|200";
  for (int f = 7; f <= 35; ++f) sprite += f == 33 ? "|1" : "|0";
  lines.insert(lines.begin() + 9, sprite + "|5|200/220/300/260/0x0|0/1");
  test::writeFile(dir / kProject, joinWith(lines, "\r\n") + "@7\r\n");
  // A drag without Ctrl leaves it; with Ctrl it follows the mouse.
  run(7,
      "1 move 300 230\n1 press left\n1 move 310 200\n1 release left\n"
      "1 down CTRL\n1 press left\n1 move 330 240\n1 release left\n1 up CTRL\n1 tap ESC\n");
  EXPECT_EQ(field(7, 5), "120");
  EXPECT_EQ(field(7, 6), "240");
  EXPECT_EQ(field(7, 37), "200/220/300/260/0x0");
}

}  // namespace
}  // namespace quarn
