// The editor's single-purpose tools through the real binary, each opened by its RunMode on a
// copy of the studio and driven by a script; the files they write are read back.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct EditorTool : ::testing::Test {
  test::ScratchDir dir;
  fs::path logFile, scriptFile;

  EditorTool() {
    test::copyStudio(dir.path());
    logFile = dir / "quarn.log";
    scriptFile = dir / "script.txt";
    fs::create_directories(dir / "shots");
  }
  void run(int runMode, const std::string& script, const std::string& project = "./projects/demo/demo.prj") {
    test::writeFile(dir / "runmode.ini", project + "\r\n" + std::to_string(runMode) + "\r\n0\r\n");
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(
        dir / "quarn", dir.path(), {},
        {{"QUARN_LOG", logFile.string()}, {"QUARN_SCRIPT", scriptFile.string()}, {"QUARN_FAST", "1"}}, 60,
        true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
  std::string log() const { return test::readFile(logFile); }
};

// The demo's elements: 0 camera, 1 and 2 visuals, 3 and 4 lights, 5 camera, 6 visual. Its cross
// map has 8 x 8 cells of 80 x 60 pixels; the cell of pair (a, b) is centred at
// (80 * (b + 1) + 40, 60 * (a + 1) + 30).
struct CollisionEditor : EditorTool {
  CollisionEditor() {
    // Element 2 becomes a sprite, a kind that never collides.
    std::string prj = test::readFile(dir / "projects/demo/demo.prj");
    const size_t ball = prj.find("Ball|");
    const size_t kind = prj.find("|0|0|11|0|0/1|", ball);
    prj.replace(kind, 14, "|0|0|5|0|0/1|");
    test::writeFile(dir / "projects/demo/demo.prj", prj);
  }
  std::string table() const { return test::readFile(dir / "projects/demo/demo.col"); }
};

TEST_F(CollisionEditor, ClicksStepCollidablePairsWithWrapAndLeaveOthersAlone) {
  run(2,
      "1 move 200 90\n1 press right\n1 release right\n"                                // camera / visual
      "1 move 280 90\n1 press left\n1 release left\n1 press right\n1 release right\n"  // camera / sprite
      "1 press right\n1 release right\n"                                               // sprite again
      "1 move 600 150\n1 press left\n1 release left\n1 press left\n1 release left\n"   // visual / visual
      "1 move 360 90\n1 press left\n1 release left\n"                                  // camera / light
      "1 move 120 90\n1 press left\n1 release left\n"                                  // the diagonal
      "1 move 200 90\n1 shot shots/collision.png\n1 tap ESC\n");
  const std::string col = table();
  ASSERT_EQ(col.size(), 65536u);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 1]), 11);  // 0 - 1 wraps to 11
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 2]), 0);   // camera / sprite: not supported
  EXPECT_EQ(static_cast<uint8_t>(col[1 * 256 + 6]), 2);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 3]), 0);  // camera / light
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 0]), 0);
  EXPECT_TRUE(fs::exists(dir / "shots/collision.png"));

  // The next session starts from the saved table: 11 + 1 wraps to 0.
  run(2, "1 move 200 90\n1 press left\n1 release left\n1 tap ESC\n");
  EXPECT_EQ(static_cast<uint8_t>(table()[1]), 0);
}

std::array<int, 3> pixelOf(const fs::path& png, int x, int y) {
  SDL_Surface* s = IMG_Load(png.string().c_str());
  if (s == nullptr) return {-1, -1, -1};
  const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, s->format->BytesPerPixel);
  uint8_t r, g, b;
  SDL_GetRGB(value, s->format, &r, &g, &b);
  SDL_FreeSurface(s);
  return {r, g, b};
}

// A click on an element's icon frames the cells of its pairs in yellow; a second click takes the
// trace away. Icons are no cells: the table does not change.
TEST_F(CollisionEditor, ClickingAnIconTracesThePairsOfItsElement) {
  run(2,
      "1 move 200 30\n1 press left\n1 release left\n1 move 5 470\n1 shot shots/traced.png\n"
      "1 move 200 30\n1 press left\n1 release left\n1 move 5 470\n1 shot shots/plain.png\n"
      "1 move 40 150\n1 press left\n1 release left\n1 move 5 470\n1 shot shots/row.png\n1 tap ESC\n");
  const std::array<int, 3> yellow{255, 255, 0};
  // Element 1's pairs: (1, 2..6) on row 2 from column 3 on, and (0, 1) at row 1, column 2.
  EXPECT_EQ(pixelOf(dir / "shots/traced.png", 500, 120), yellow) << log();
  EXPECT_EQ(pixelOf(dir / "shots/traced.png", 200, 60), yellow);
  EXPECT_EQ(pixelOf(dir / "shots/traced.png", 200, 0), yellow);    // its icon
  EXPECT_NE(pixelOf(dir / "shots/traced.png", 500, 180), yellow);  // another element's row
  EXPECT_NE(pixelOf(dir / "shots/plain.png", 500, 120), yellow);
  EXPECT_NE(pixelOf(dir / "shots/plain.png", 200, 60), yellow);
  // The row icons trace as well (element 1 again, from its row).
  EXPECT_EQ(pixelOf(dir / "shots/row.png", 500, 120), yellow);
  const std::string col = table();
  ASSERT_EQ(col.size(), 65536u);
  for (int b = 0; b < 7; ++b) EXPECT_EQ(static_cast<uint8_t>(col[1 * 256 + b]), 0) << b;
}

TEST_F(CollisionEditor, ATableOfTheWrongSizeIsReportedAndReplacedByAWholeOneOnSave) {
  test::writeFile(dir / "projects/demo/demo.col", std::string(1000, '\x05'));
  run(2, "1 move 600 150\n1 press left\n1 release left\n1 tap ESC\n");
  EXPECT_NE(log().find("demo.col"), std::string::npos) << log();
  const std::string col = table();
  ASSERT_EQ(col.size(), 65536u);
  EXPECT_EQ(static_cast<uint8_t>(col[1 * 256 + 6]), 1);
  EXPECT_EQ(static_cast<uint8_t>(col[0 * 256 + 1]), 0);
}

struct AnimationRename : EditorTool {
  fs::path pics = dir / "pics";
  AnimationRename() { fs::create_directories(pics); }
  void put(const std::string& name) { test::writeFile(pics / name, "picture " + name); }
  std::string content(const std::string& name) const { return test::readFile(pics / name); }
  bool has(const std::string& name) const { return fs::exists(pics / name); }
};

TEST_F(AnimationRename, ANumberedListBecomesAnAnimation) {
  for (const char* n : {"walk01.pcx", "walk02.pcx", "walk03.pcx", "walk05.pcx"}) put(n);
  run(9, "1 text Rename .PCX List To Animation\n1 text " + (pics / "walk01.pcx").string() +
             "\n1 shot shots/rename.png\n");
  EXPECT_EQ(content("walk.pcx"), "picture walk01.pcx");
  EXPECT_EQ(content("walk.002"), "picture walk02.pcx");
  EXPECT_EQ(content("walk.003"), "picture walk03.pcx");
  EXPECT_FALSE(has("walk01.pcx") || has("walk02.pcx") || has("walk03.pcx"));
  // The list ends at its first gap: item 5 is no frame.
  EXPECT_TRUE(has("walk05.pcx"));
  EXPECT_FALSE(has("walk.004") || has("walk.005"));
  EXPECT_NE(log().find("3 files renamed."), std::string::npos) << log();
}

TEST_F(AnimationRename, AnExistingAnimationIsReplacedOnlyAfterYes) {
  for (const char* n : {"run1.pcx", "run2.pcx", "run.pcx", "run.002", "run.003"}) put(n);
  const std::string script =
      "1 text Rename .PCX List To Animation\n1 text " + (pics / "run1.pcx").string() + "\n";
  run(9, script + "1 answer 1\n");  // NO
  EXPECT_EQ(content("run.pcx"), "picture run.pcx");
  EXPECT_EQ(content("run.003"), "picture run.003");
  EXPECT_TRUE(has("run1.pcx") && has("run2.pcx"));
  EXPECT_NE(log().find("WARNING! An animation named 'run' already exists!"), std::string::npos) << log();

  run(9, script + "1 answer 2\n");  // YES
  EXPECT_EQ(content("run.pcx"), "picture run1.pcx");
  EXPECT_EQ(content("run.002"), "picture run2.pcx");
  // The replaced animation's third frame would otherwise become the new one's.
  EXPECT_FALSE(has("run.003"));
  EXPECT_FALSE(has("run1.pcx") || has("run2.pcx"));
}

TEST_F(AnimationRename, NamesThatAreNoListItemAreRefused) {
  for (const char* n : {"hero.pcx", "hero.002", "hero7.pcx", "hero7.002"}) put(n);
  run(9, "1 text Rename .PCX List To Animation\n1 text " + (pics / "hero.pcx").string() +
             "\n1 text Rename .PCX List To Animation\n1 text " + (pics / "hero7.pcx").string() + "\n");
  EXPECT_NE(log().find("The .pcx list must be in the form"), std::string::npos) << log();
  EXPECT_NE(log().find("Error, 'hero7.pcx' is the first frame of an animation"), std::string::npos) << log();
  EXPECT_TRUE(has("hero.pcx") && has("hero.002") && has("hero7.pcx") && has("hero7.002"));
}

TEST_F(AnimationRename, AnAnimationIsRenamedWithAllItsFrames) {
  for (const char* n : {"bird.pcx", "bird.002", "bird.003"}) put(n);
  run(9, "1 text Rename Animation\n1 text " + (pics / "bird.pcx").string() + "\n1 text eagle\n");
  EXPECT_EQ(content("eagle.pcx"), "picture bird.pcx");
  EXPECT_EQ(content("eagle.003"), "picture bird.003");
  EXPECT_FALSE(has("bird.pcx") || has("bird.002") || has("bird.003"));
  EXPECT_NE(log().find("3 files renamed."), std::string::npos);
}

// The picture browser shows the visuals folder's one visual in its first cell.
constexpr const char* kPickFirstVisual = "1 move 120 140\n1 press left\n1 release left\n";

TEST(EditorToolsExplode, TheDefaultVisualExplodesIntoItsFrames) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  fs::create_directories(dir / "shots");
  const std::string cube = test::readFile(dir / "visuals/default_.3ds");
  test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n8\r\n0\r\n");
  test::writeFile(dir / "script.txt", std::string(kPickFirstVisual) +
                                          "1 shot shots/script.png\n1 tap ESC\n1 answer 1\n1 answer 1\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_LOG", (dir / "quarn.log").string()},
                                            {"QUARN_SCRIPT", (dir / "script.txt").string()},
                                            {"QUARN_FAST", "1"}},
                                           60, true);
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = test::readFile(dir / "quarn.log");
  EXPECT_NE(log.find("WARNING!|Selected visual (default_) will be overwritten!"), std::string::npos) << log;
  EXPECT_NE(log.find("Exploding visual successfully generated!"), std::string::npos) << log;
  // The default script asks for frames 1 to 30.
  for (int k : {1, 2, 30}) {
    char name[32];
    std::snprintf(name, sizeof name, "visuals/default_%03d.3ds", k);
    EXPECT_TRUE(fs::exists(dir / name)) << name;
  }
  EXPECT_FALSE(fs::exists(dir / "visuals/default_031.3ds"));
  // Twelve detached triangles: 36 vertices of 12 bytes and 12 faces of 8 bytes, plus the chunks.
  const std::string first = test::readFile(dir / "visuals/default_001.3ds");
  const std::string last = test::readFile(dir / "visuals/default_030.3ds");
  EXPECT_GT(first.size(), 36u * 12 + 12 * 8);
  EXPECT_EQ(first.size(), last.size());
  EXPECT_NE(first, last);
  EXPECT_EQ(test::readFile(dir / "visuals/default_.3ds"), cube);  // the model itself is kept
  const std::string visual = test::readFile(dir / "visuals/default_.v3d");
  EXPECT_EQ(visual.find("1|./images/default_.bmp|./visuals/default_001.3ds|"), 0u) << visual;
  EXPECT_NE(visual.find("\r\n30|./images/default_.bmp|./visuals/default_030.3ds|"), std::string::npos);
  EXPECT_EQ(test::readFile(dir / "data/current.exp").find("velocity=500/500\r\n"), 0u);
}

TEST(EditorToolsExplode, AScriptWithAValueOutOfRangeIsReportedAndNothingWritten) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  const std::string visualBefore = test::readFile(dir / "visuals/default_.v3d");
  test::writeFile(dir / "data/current.exp", "velocity=500/500\r\nframes=1/5000\r\n");
  test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n8\r\n0\r\n");
  // Esc leaves the script editor; the problem box is answered ABORT.
  test::writeFile(dir / "script.txt", std::string(kPickFirstVisual) + "1 tap ESC\n1 answer 2\n");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_LOG", (dir / "quarn.log").string()},
                                            {"QUARN_SCRIPT", (dir / "script.txt").string()},
                                            {"QUARN_FAST", "1"}},
                                           60, true);
  EXPECT_EQ(r.exitCode, 0);
  const std::string log = test::readFile(dir / "quarn.log");
  EXPECT_NE(log.find("Explode script line 2: frames must run from 1 to 999"), std::string::npos) << log;
  EXPECT_EQ(test::readFile(dir / "visuals/default_.v3d"), visualBefore);
  EXPECT_FALSE(fs::exists(dir / "visuals/default_001.3ds"));
}

int32_t wordAt(const std::string& bytes, size_t at) {
  if (at + 4 > bytes.size()) return -1;
  return static_cast<int32_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8 |
                              static_cast<uint8_t>(bytes[at + 2]) << 16 |
                              static_cast<uint32_t>(static_cast<uint8_t>(bytes[at + 3])) << 24);
}

// The hood editor follows the background image's questions (RunMode 15); its settings are
// kept in the collision file's free part: band top at 65040, bottom at 65044, type at 65048.
TEST_F(EditorTool, HoodEditorStepsTheTypeWithWrapAndMovesTheNearerBandLine) {
  test::writeFile(dir / "sky.bmp", "BM");
  const std::string pick = "1 text " + (dir / "sky.bmp").string() + "\n1 text 2\n";
  run(15, pick +
              "1 tap F1\n"                                      // 0 - 1 wraps to 4
              "1 move 100 200\n1 press left\n1 release left\n"  // top 0 is nearer
              "1 move 100 450\n1 press left\n1 release left\n"  // bottom 479 is nearer
              "1 shot shots/hood.png\n1 tap ESC\n");
  std::string col = test::readFile(dir / "projects/demo/demo.col");
  EXPECT_EQ(wordAt(col, 65048), 4);
  EXPECT_EQ(wordAt(col, 65040), 200);
  EXPECT_EQ(wordAt(col, 65044), 450);
  EXPECT_NE(test::readFile(dir / "projects/demo/demo.prj").find("\r\n./sky.bmp|2|"), std::string::npos);

  run(15, pick + "1 tap F2\n1 tap F2\n1 tap ESC\n");  // 4 + 1 wraps to 0, then 1
  col = test::readFile(dir / "projects/demo/demo.col");
  EXPECT_EQ(wordAt(col, 65048), 1);
  EXPECT_EQ(wordAt(col, 65040), 200);
}

// A test run whose one element records its path for 30 steps; then the recording is saved
// under a name among the tracks.
struct TrackSaver : EditorTool {
  TrackSaver() {
    fs::create_directories(dir / "tracks");
    test::writeFile(
        dir / "projects/rec.prj",
        ";rec\r\n1\r\nRecorder|./visuals/default_.v3d|./sounds/null_.wav|-|0|0|0|0|0|0|0|0|0|0|0|0|0|0|"
        "0|0|0|0|0|0|0|0|0|0|0|0|1|1.000|1|0|0|11|0|0/1|0|0|0|1.000|1.000|1.000|0|0|0|0\r\n|0|\r\n"
        "@0\r\ntrack_record(element)\r\nposition_x_add(element, 0.1mt)\r\n");
  }
  void record(const std::string& script) {
    test::writeFile(dir / "runmode.ini", "./projects/rec.prj\r\n1\r\n0\r\n");
    test::writeFile(scriptFile, script);
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                             {{"QUARN_LOG", logFile.string()},
                                              {"QUARN_SCRIPT", scriptFile.string()},
                                              {"QUARN_FAST", "1"},
                                              {"QUARN_STEPS", "26"}},
                                             60, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
};

TEST_F(TrackSaver, TheRecordingIsSavedUnderTheNameGivenAfterAnEmptyOne) {
  record("1 text \n1 text flight\n");
  const std::string recording = test::readFile(dir / "data/currtrck.i3d");
  ASSERT_EQ(recording.size(), 720u);
  EXPECT_EQ(test::readFile(dir / "tracks/flight.i3d"), recording);
  // The empty name was asked again.
  const std::string l = log();
  const size_t first = l.find("Save recorded track as");
  ASSERT_NE(first, std::string::npos) << l;
  EXPECT_NE(l.find("Save recorded track as", first + 1), std::string::npos) << l;
}

TEST_F(TrackSaver, AnExistingTrackIsReplacedOnlyOnContinue) {
  test::writeFile(dir / "tracks/flight.i3d", "old track");
  // The first answer is the recording's own message box.
  record("1 text flight\n1 answer 1\n1 answer 2\n");
  EXPECT_NE(log().find("Using the name 'flight' you will overwrite an existing file"), std::string::npos)
      << log();
  EXPECT_EQ(test::readFile(dir / "tracks/flight.i3d"), "old track");
  record("1 text flight\n1 answer 1\n1 answer 1\n");
  EXPECT_EQ(test::readFile(dir / "tracks/flight.i3d"), test::readFile(dir / "data/currtrck.i3d"));
  // A name with a folder part never leaves the tracks folder.
  record("1 text ../escaped\n1 text kept\n");
  EXPECT_FALSE(fs::exists(dir / "escaped.i3d"));
  EXPECT_TRUE(fs::exists(dir / "tracks/kept.i3d"));
}

}  // namespace
}  // namespace quarn
