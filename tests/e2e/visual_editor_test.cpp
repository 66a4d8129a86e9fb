// The visual editor (RunMode 7) through the real binary: each session picks the visual from the
// browser, edits it with scripted clicks and keys, and saves the working copy under a name; the
// saved file, the untouched original and the screenshots are read back.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// A part line with the given texture mode, colour and field 28; the rest as a new part has it.
std::string partLine(int frame, int mode, int r, int g, int b, int extra = 0,
                     const std::string& model = "./visuals/default_.3ds") {
  return std::to_string(frame) + "|./images/default_.bmp|" + model + "|" + std::to_string(mode) +
         "|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|" + std::to_string(r) + "|" + std::to_string(g) + "|" +
         std::to_string(b) + "|" + std::to_string(extra) + "|1|./visuals/default_.3ds|0";
}

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> out;
  size_t at = 0;
  for (;;) {
    const size_t next = text.find(separator, at);
    out.push_back(text.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) return out;
    at = next + separator.size();
  }
}

// The part lines of a visual file (up to its first empty line).
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& line : split(text, "\r\n")) {
    if (line.empty()) break;
    out.push_back(line);
  }
  return out;
}

// Field n (from 1) of a part line.
std::string field(const std::string& line, int n) { return split(line, "|").at(static_cast<size_t>(n - 1)); }

// Rows of the property list: a click 5 pixels into row r.
std::string rowY(int row) { return std::to_string(292 + 11 * row + 5); }
std::string clickAt(int x, const std::string& y, const char* button = "left") {
  return "1 move " + std::to_string(x) + " " + y + "\n1 press " + button + "\n1 release " + button + "\n";
}
std::string clickRow(int row, const char* button = "left") { return clickAt(150, rowY(row), button); }
std::string clickOption(int row) { return clickAt(345, rowY(row)); }
std::string saveAs(const std::string& name) { return "1 tap ESC\n1 text " + name + "\n"; }

struct VisualEditor : ::testing::Test {
  test::ScratchDir dir;
  fs::path visual = dir / "visuals/work/test.v3d";
  std::string original;

  VisualEditor() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "visuals/work");
    fs::create_directories(dir / "shots");
    // The browser opens on the remembered visual's folder (line 11), which holds only the one.
    std::string paths;
    for (int line = 1; line <= 23; ++line)
      paths += (line == 11   ? visual.string()
                : line == 17 ? std::string("Quarn 5.1")
                             : dir.str() + "x") +
               "\r\n";
    test::writeFile(dir / "data/curpaths.ini", paths);
  }
  void write(const std::vector<std::string>& parts) {
    original.clear();
    for (const std::string& p : parts) original += p + "\r\n";
    test::writeFile(visual, original);
  }
  // A session: the visual is picked from the browser's first cell, then the script runs.
  void run(const std::string& script) {
    test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n7\r\n0\r\n");
    test::writeFile(dir / "script.txt", "1 move 120 140\n1 press left\n1 release left\n" + script);
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                             {{"QUARN_LOG", (dir / "quarn.log").string()},
                                              {"QUARN_SCRIPT", (dir / "script.txt").string()},
                                              {"QUARN_FAST", "1"}},
                                             60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << log();
    // Whatever the session did, the chosen file itself is never written.
    EXPECT_EQ(test::readFile(visual), original);
  }
  std::string saved(const std::string& name) const {
    return test::readFile(dir / ("visuals/myvisual/" + name + ".v3d"));
  }
  std::string log() const { return test::readFile(dir / "quarn.log"); }
};

TEST_F(VisualEditor, SteppingTheTextureModeFromCylindricalWrapGivesColourOnly) {
  write({partLine(1, 3, 255, 255, 255)});
  // Leaving without a name saves nothing.
  run(clickRow(9) + "1 shot shots/mode.png\n" + saveAs(""));
  EXPECT_NE(
      log().find("Save visual as (blank to exit without saving)|The visual (.v3d) file will be saved to "
                 "the|" +
                 dir.str() + "visuals/myvisual/ folder."),
      std::string::npos)
      << log();
  EXPECT_FALSE(fs::exists(dir / "visuals/myvisual"));

  run(clickRow(9) + saveAs("mine"));
  const std::vector<std::string> parts = lines(saved("mine"));
  ASSERT_EQ(parts.size(), 1u);
  EXPECT_EQ(parts[0], partLine(1, 0, 255, 255, 255));
  // The texture mode and the texture are stored with "./" paths like any visual.
  EXPECT_EQ(parts[0].find("1|./images/default_.bmp|./visuals/default_.3ds|0|"), 0u);

  // A right click steps back to FLAT PROJECTION, and with Space held a left click steps three
  // times: past CYLINDRICAL WRAP and COLOR ONLY to SIX VIEWS.
  run(clickRow(9, "right") + "1 down SPACE\n" + clickRow(9) + "1 up SPACE\n" + saveAs("back"));
  EXPECT_EQ(field(lines(saved("back")).at(0), 4), "1");
}

TEST_F(VisualEditor, ARightClickOnTheFrameRowAtFrameOneGoesToTheLastFrame) {
  write({partLine(1, 1, 1, 1, 1), partLine(2, 1, 2, 2, 2), partLine(3, 1, 3, 3, 3)});
  // At the last frame, the quality steps from GOURAUD to WIREFRAME.
  run(clickRow(2, "right") + "1 shot shots/frame.png\n" + clickRow(13) + saveAs("frames"));
  const std::vector<std::string> parts = lines(saved("frames"));
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], partLine(1, 1, 1, 1, 1));
  EXPECT_EQ(parts[1], partLine(2, 1, 2, 2, 2));
  EXPECT_EQ(field(parts[2], 25), "3");
  EXPECT_EQ(field(parts[2], 5), "0");

  // And from the last frame a left click wraps to the first.
  run(clickRow(2, "right") + clickRow(2) + clickRow(13) + saveAs("wrapped"));
  EXPECT_EQ(field(lines(saved("wrapped")).at(0), 5), "0");
}

TEST_F(VisualEditor, PartsAreAddedAndDeletedButNeverTheOnlyPartOfAFrame) {
  write({partLine(1, 0, 10, 10, 10), partLine(1, 0, 20, 20, 20), partLine(2, 0, 30, 30, 30)});
  const std::string remove = clickOption(3) + "1 text DELETE CURRENT PART\n";
  // Frame 1 loses its first part; frame 2 keeps its only one, then gets a new one after it.
  run(remove + clickRow(2) + remove + clickOption(3) + "1 text ADD NEW PART\n" + "1 shot shots/parts.png\n" +
      saveAs("parts"));
  const std::vector<std::string> parts = lines(saved("parts"));
  ASSERT_EQ(parts.size(), 3u) << saved("parts");
  EXPECT_EQ(parts[0], partLine(1, 0, 20, 20, 20));
  EXPECT_EQ(parts[1], partLine(2, 0, 30, 30, 30));
  EXPECT_EQ(parts[2],
            "2|./images/default_.bmp|./visuals/"
            "default_.3ds|1|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|"
            "0|1|./visuals/default_.3ds|0");
}

TEST_F(VisualEditor, PastingOnTheColourRowCopiesTheColourAndField28Only) {
  const std::string first = partLine(1, 0, 11, 22, 33, 77, "./visuals/other.3ds");
  const std::string second = partLine(1, 2, 200, 201, 202, 5);
  write({first, second});
  const std::string copy = "1 down CTRL\n1 tap C\n1 up CTRL\n";
  const std::string paste = "1 down CTRL\n1 tap V\n1 up CTRL\n";
  // The model row is pasted too when the mouse is on it; the colour row brings 25 to 28.
  run("1 tap RETURN\n" + copy + clickRow(3) + "1 move 150 " + rowY(16) + "\n" + paste + saveAs("pasted"));
  const std::vector<std::string> parts = lines(saved("pasted"));
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_EQ(parts[0], first);
  EXPECT_EQ(parts[1], partLine(1, 2, 11, 22, 33, 77));

  // Away from the list the texture placement is pasted, and nothing else.
  const std::string placed =
      "1|./images/default_.bmp|./visuals/"
      "default_.3ds|2|3|0|0|0|0|0|0|31000|1|2|3|4|5|6|7|8|9|10|11|12|9|9|9|9|1|"
      "./visuals/default_.3ds|0";
  write({placed, second});
  run(copy + clickRow(3) + "1 move 600 200\n" + paste + saveAs("placed"));
  EXPECT_EQ(
      lines(saved("placed")).at(1),
      "1|./images/default_.bmp|./visuals/default_.3ds|2|3|0|0|0|0|0|0|31000|1|2|3|4|5|6|7|8|9|10|11|12|200|"
      "201|202|5|1|./visuals/default_.3ds|0");
}

TEST_F(VisualEditor, SaveAsAsksBeforeOverwritingAndRefusesNamesOutsideItsFolder) {
  write({partLine(1, 1, 255, 255, 255)});
  fs::create_directories(dir / "visuals/myvisual");
  test::writeFile(dir / "visuals/myvisual/mine.v3d", "old");
  // RENAME asks for the name again.
  run(clickRow(13) + saveAs("mine") + "1 tap RETURN\n1 text other\n");
  EXPECT_NE(log().find("Using the name 'mine' you will overwrite an existing file"), std::string::npos)
      << log();
  EXPECT_EQ(saved("mine"), "old");
  EXPECT_EQ(field(lines(saved("other")).at(0), 5), "0");

  // CONTINUE writes over it.
  run(clickRow(13) + saveAs("mine") + "1 tap DELETE\n");
  EXPECT_EQ(field(lines(saved("mine")).at(0), 5), "0");

  // A name that leads out of the folder is refused and asked again.
  run(saveAs("../evil") + "1 tap RETURN\n1 text \n");
  EXPECT_NE(log().find("'../evil' cannot be the name of a file in"), std::string::npos) << log();
  EXPECT_FALSE(fs::exists(dir / "visuals/evil.v3d"));
}

TEST_F(VisualEditor, AVisualWithMissingAndBrokenModelsIsReportedAndStillEditable) {
  test::writeFile(dir / "visuals/broken.3ds", std::string("\x4d\x4d\xff\xff\xff\x7f garbage", 14));
  std::string morphing = partLine(1, 1, 255, 255, 255, 0, "./visuals/missing.3ds");
  morphing.replace(morphing.rfind("./visuals/default_.3ds|0"), std::string::npos, "./visuals/broken.3ds|50");
  write({morphing});
  run("1 tap RETURN\n1 shot shots/missing.png\n" + clickRow(13) + saveAs("kept"));
  EXPECT_NE(log().find("Some files of this visual cannot be used:"), std::string::npos) << log();
  EXPECT_NE(log().find("missing.3ds"), std::string::npos);
  EXPECT_NE(log().find("broken.3ds"), std::string::npos);
  const std::string line = lines(saved("kept")).at(0);
  EXPECT_EQ(field(line, 3), "./visuals/missing.3ds");
  EXPECT_EQ(field(line, 30), "./visuals/broken.3ds");
  EXPECT_EQ(field(line, 31), "50");
  EXPECT_EQ(field(line, 5), "0");
}

TEST_F(VisualEditor, AnchorsAreDraggedOverThePreviewAndARightDragScalesTheTexture) {
  // FLAT PROJECTION wrapped from the right: only the RIGHT anchor (fields 15, 16) is shown, at
  // (320 + 50, 130 - 20).
  std::string line = partLine(1, 2, 255, 255, 255);
  line.replace(line.find("|25000|0|0|0|0|"), 15, "|25000|0|0|50|-20|");
  line.replace(line.rfind("|1|./visuals"), 2, "|2");
  write({line});
  run("1 move 371 111\n1 press left\n1 move 401 100\n1 shot shots/drag.png\n1 release left\n"
      "1 move 200 200\n1 press right\n1 move 225 200\n1 shot shots/scale.png\n1 release right\n" +
      saveAs("dragged"));
  const std::string out = lines(saved("dragged")).at(0);
  EXPECT_EQ(field(out, 15), "80");     // moved 30 pixels right
  EXPECT_EQ(field(out, 16), "-30");    // the mouse row 100, 30 above the centre row
  EXPECT_EQ(field(out, 12), "25502");  // two steps of 1 %
  for (int f : {13, 14, 17, 18, 19, 20, 21, 22, 23, 24}) EXPECT_EQ(field(out, f), "0") << f;
}

std::array<int, 3> pixelAt(SDL_Surface* s, int x, int y) {
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  uint8_t r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  return {r, g, b};
}

TEST_F(VisualEditor, AClickInColourOnlyModeTakesTheColourShownUnderTheMouse) {
  write({partLine(1, 0, 255, 255, 255)});
  run("1 move 630 5\n1 shot shots/pick.png\n" + clickAt(300, "150") + saveAs("picked"));
  SDL_Surface* shot = IMG_Load((dir / "shots/pick.png").string().c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  ASSERT_EQ(shot->w, 640);
  ASSERT_EQ(shot->h, 480);
  const std::array<int, 3> shown = pixelAt(shot, 300, 150);
  const std::array<int, 3> background = pixelAt(shot, 20, 20);
  SDL_FreeSurface(shot);
  EXPECT_NE(shown, background);  // the click lands on the lit cube
  const std::string out = lines(saved("picked")).at(0);
  EXPECT_EQ(
      (std::array<int, 3>{std::stoi(field(out, 25)), std::stoi(field(out, 26)), std::stoi(field(out, 27))}),
      shown);
}

TEST_F(VisualEditor, TypedValuesAndChosenFilesGoIntoThePart) {
  fs::create_directories(dir / "3dsfiles");
  fs::copy_file(dir / "visuals/default_.3ds", dir / "3dsfiles/box.3ds");
  write({partLine(1, 0, 255, 255, 255)});
  run(clickRow(6) + "1 text 150\n" + clickRow(16) + "1 text 10-20-300\n" + clickRow(4) + "1 text " +
      (dir / "3dsfiles/box.3ds").string() + "\n" + saveAs("typed"));
  EXPECT_NE(log().find("Morphing percentage"), std::string::npos) << log();
  EXPECT_NE(log().find("RGB color"), std::string::npos);
  const std::string out = lines(saved("typed")).at(0);
  EXPECT_EQ(field(out, 31), "100");
  EXPECT_EQ(field(out, 25) + "-" + field(out, 26) + "-" + field(out, 27), "10-20-255");
  EXPECT_EQ(field(out, 3), "./3dsfiles/box.3ds");
}

TEST_F(VisualEditor, FramesAreRearrangedInTheTextEditor) {
  write({partLine(1, 0, 1, 1, 1), partLine(2, 0, 2, 2, 2), partLine(2, 0, 22, 22, 22),
         partLine(3, 0, 3, 3, 3)});
  // The list "1 2 3" becomes "3 1": two lines deleted, one typed.
  run(clickOption(2) +
      "1 tap DOWN\n1 down ALT\n1 tap D\n1 tap D\n1 up ALT\n1 tap END\n1 tap RETURN\n1 type 1\n" +
      "1 tap ESC\n" + saveAs("order"));
  EXPECT_EQ(test::readFile(dir / "data/temp2.tmp"), "Re-arrange animation frames list:\r\n3\r\n1\r\n");
  const std::vector<std::string> parts = lines(saved("order"));
  ASSERT_EQ(parts.size(), 2u) << saved("order");
  EXPECT_EQ(parts[0], partLine(1, 0, 3, 3, 3));
  EXPECT_EQ(parts[1], partLine(2, 0, 1, 1, 1));
}

TEST_F(VisualEditor, AnEmptyVisualGetsAPartAndAnOversizedOneIsRefused) {
  write({});
  run(clickRow(14) + saveAs("empty"));
  EXPECT_EQ(saved("empty"),
            "1|./images/default_.bmp|./visuals/"
            "default_.3ds|1|3|1|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|"
            "0|1|./visuals/default_.3ds|0\r\n");

  original = std::string(5 << 20, '1');
  test::writeFile(visual, original);
  run(saveAs("big"));
  EXPECT_NE(log().find("Couldn't read the visual " + visual.string() + " (the file is too large)"),
            std::string::npos)
      << log();
  EXPECT_FALSE(fs::exists(dir / "visuals/myvisual/big.v3d"));
}

}  // namespace
}  // namespace quarn
