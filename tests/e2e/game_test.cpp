// A finished game on the real binary: a game folder made here (no runmode.ini, scrambled
// level001.prj and level002.prj) played from sub-project 1, with globals carried between
// sub-projects and launches, a save slot written and resumed, the end screen, a missing
// sub-project and a cut-scene video.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "core/scramble.h"
#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// One camera whose brain is `brain`, stored scrambled as a game stores its projects.
std::string scrambledProject(const std::string& brain) {
  std::string text =
      ";Game level\r\n"
      "1\r\n"
      "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0."
      "000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/"
      "1|4096/2/50/0|14815378\r\n"
      "|0|\r\n"
      "@0\r\n" +
      brain;
  scrambleBytes({reinterpret_cast<uint8_t*>(text.data()), text.size()});
  return text;
}

// Level 1 counts its steps in global 1. In its first step it copies global 10 (left by an
// earlier launch) to global 12; in its second it sets global 10, saves to slot 3 and asks for
// sub-project 2. Resumed from slot 3 (global 22 is 1 only in the saved world), its next step
// records its brain variable and global 20 as they came back, and leaves with exit -3.
const char* kLevel1 =
    "var v\r\n"
    "v = v + 1\r\n"
    "global_add(1, 1)\r\n"
    "if global(1) = 1\r\n"
    "global_set(12, global(10))\r\n"
    "endif\r\n"
    "if global(1) = 2\r\n"
    "global_set(10, 111)\r\n"
    "global_set(20, 555)\r\n"
    "global_set(22, 1)\r\n"
    "global_set(29, v)\r\n"
    "save_x(3)\r\n"
    "global_set(22, 0)\r\n"
    "exit(2)\r\n"
    "endif\r\n"
    "if global(1) = 3 and global(22) = 1\r\n"
    "global_set(30, v)\r\n"
    "global_set(31, global(20))\r\n"
    "exit(-3)\r\n"
    "endif\r\n";

// Sees level 1's global, starts the count again for the next launch, and asks for the end screen.
const char* kLevel2EndScreen =
    "global_set(11, global(10) + 1)\r\n"
    "global_set(1, 0)\r\n"
    "exit(-2)\r\n";

// Spoils what level 1 saved, then resumes slot 3.
const char* kLevel2Resume =
    "global_set(20, 0)\r\n"
    "global_set(1, 100)\r\n"
    "resume_x(3)\r\n";

int32_t wordAt(const std::string& bytes, size_t index) {
  int32_t v = 0;
  std::memcpy(&v, bytes.data() + index * 4, 4);
  return v;
}

struct Game : ::testing::Test {
  test::ScratchDir dir;

  Game() {
    test::copyStudio(dir.path());
    fs::remove(dir / "runmode.ini");
  }
  void level(int n, const std::string& brain) {
    char name[32];
    std::snprintf(name, sizeof name, "level%03d.prj", n);
    test::writeFile(dir / name, scrambledProject(brain));
  }
  void play(const std::string& script = "", const std::vector<std::string>& args = {}) {
    fs::remove(dir / "quarn.log");
    std::map<std::string, std::string> env{{"QUARN_LOG", (dir / "quarn.log").string()},
                                           {"QUARN_DUMP", (dir / "dump.json").string()},
                                           {"QUARN_FAST", "1"}};
    if (!script.empty()) {
      test::writeFile(dir / "script.txt", script);
      env["QUARN_SCRIPT"] = (dir / "script.txt").string();
    }
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), args, env, 60, true);
    ASSERT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
  }
  std::string log() const { return fs::exists(dir / "quarn.log") ? test::readFile(dir / "quarn.log") : ""; }
  bool endScreenShown() const { return log().find("end_.bmp") != std::string::npos; }
  std::string globvars() const { return test::readFile(dir / "globvars.dat"); }
};

TEST_F(Game, Exit2LeadsToLevel2AndGlobalsReachLevel2AndTheNextLaunch) {
  level(1, kLevel1);
  level(2, kLevel2EndScreen);
  play();
  ASSERT_EQ(globvars().size(), 8192u) << log();
  EXPECT_EQ(wordAt(globvars(), 11), 112) << "level 2 saw level 1's global 10";
  EXPECT_EQ(wordAt(globvars(), 12), 0);
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(dump["exit_request"], -2);
  EXPECT_TRUE(endScreenShown()) << log();
  // Working brain files do not stay in a game folder.
  for (const auto& entry : fs::directory_iterator(dir.path()))
    EXPECT_NE(entry.path().extension(), ".bra") << entry.path();

  play();
  EXPECT_EQ(wordAt(globvars(), 12), 111) << "the second launch saw the first one's global 10";
}

TEST_F(Game, SaveX3ThenResumeX3RestoresTheRecordsAndGlobalsAndExitMinus3HasNoEndScreen) {
  level(1, kLevel1);
  level(2, kLevel2Resume);
  play();
  std::string save = test::readFile(dir / "curr3.dat");
  ASSERT_EQ(save.size(), 270344u) << log();
  EXPECT_EQ(wordAt(save, 0), 1) << "saved while sub-project 1 ran";
  std::string globals = globvars();
  ASSERT_EQ(globals.size(), 8192u);
  EXPECT_EQ(wordAt(globals, 31), 555) << "global 20 came back from the save\n" << log();
  EXPECT_EQ(wordAt(globals, 30), wordAt(globals, 29) + 1)
      << "the brain variable went on from its saved value";
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(dump["exit_request"], -3);
  EXPECT_FALSE(endScreenShown()) << log();
}

TEST_F(Game, BadFilesAreReportedAndTheGameGoesOn) {
  level(1, "exit(5)\r\n");
  test::writeFile(dir / "multilev.ini", "missing_.bmp\r\n");  // no load-complete field
  test::writeFile(dir / "globvars.dat", "short");
  play();
  // The message follows the run (and its dump): it is in the log.
  EXPECT_NE(log().find("Sub-project 005 not found, error!"), std::string::npos) << log();
  EXPECT_NE(log().find("globvars.dat is not a globals file"), std::string::npos) << log();
  EXPECT_TRUE(endScreenShown());
  EXPECT_EQ(globvars().size(), 8192u) << "rewritten whole after the sub-project";

  // A save slot that holds no save of this game: resume_x does nothing, the level goes on.
  test::writeFile(dir / "curr4.dat", std::string(1000, 'x'));
  level(1, "resume_x(4)\r\nexit(-2)\r\n");
  play();
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(dump["exit_request"], -2);
  EXPECT_NE(log().find("Couldn't resume the saved game"), std::string::npos) << log();
}

// reset starts the game again in a new process without command-line numbers, which waits for
// this one to leave the folder; the first launch leaves without the end screen. The brain asks
// in each of the steps before the run ends (four set-up steps and a pass), and yet one copy
// starts.
TEST_F(Game, ResetStartsTheGameAgainInANewProcess) {
  level(1,
        "if par_count() = 1\r\n"
        "reset()\r\n"
        "else\r\n"
        "global_set(41, 7)\r\n"
        "exit(-2)\r\n"
        "endif\r\n");
  play("", {"/1"});
  // The new copy plays on its own; its log goes to the same file.
  bool ended = false;
  for (int i = 0; i < 300 && !ended; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ended = endScreenShown() && fs::exists(dir / "globvars.dat") && wordAt(globvars(), 41) == 7;
  }
  EXPECT_TRUE(ended) << log();
  EXPECT_TRUE(test::folderReleased(dir.path(), 60000));  // it has left
  // One end screen between the two: the second launch's.
  std::string text = log();
  size_t first = text.find("end_.bmp");
  EXPECT_EQ(text.find("end_.bmp", first + 1), std::string::npos) << text;
}

TEST_F(Game, ALoadingImageWithAVideoBesideItPlaysTheVideoCentredAtTheSizeInItsName) {
  level(1, "exit(-2)\r\n");
  test::writeFile(dir / "multilev.ini", "intro_320x240.bmp|done_.bmp\r\n");
  fs::copy_file(test::testdataDir() / "avi/uncompressed_dib_64x64.avi", dir / "intro_320x240.avi");
  // The video takes the script's lines one a picture: it is looked at, then a key stops it.
  play("1 shot video.png\n1 down SPACE\n");
  ASSERT_TRUE(fs::exists(dir / "video.png")) << log();
  SDL_Surface* loaded = IMG_Load((dir / "video.png").c_str());
  ASSERT_NE(loaded, nullptr) << IMG_GetError();
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  ASSERT_EQ(shot->w, 640);
  ASSERT_EQ(shot->h, 480);
  int left = shot->w, right = -1, top = shot->h, bottom = -1;
  for (int y = 0; y < shot->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < shot->w; ++x) {
      if ((row[x] & 0xFFFFFF) == 0) continue;
      left = std::min(left, x);
      right = std::max(right, x);
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  SDL_FreeSurface(shot);
  // Everything drawn lies in the 320 x 240 rectangle in the middle, and fills most of it.
  EXPECT_GE(left, 160);
  EXPECT_LT(right, 480);
  EXPECT_GE(top, 120);
  EXPECT_LT(bottom, 360);
  EXPECT_GT(right - left, 240) << left << ".." << right;
  EXPECT_GT(bottom - top, 180) << top << ".." << bottom;
  EXPECT_EQ(log().find("Video"), std::string::npos) << log();
}

// In a test run from the editor the game's own instructions do nothing: no save file, no
// resume, no second copy.
TEST_F(Game, SaveResumeAndResetDoNothingInATestRun) {
  test::writeFile(dir / "curr0.dat", "kept as it is");
  fs::create_directories(dir / "projects");
  std::string plain =
      ";Test run\r\n1\r\n"
      "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0."
      "000|0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/"
      "1|4096/2/50/0|14815378\r\n|0|\r\n@0\r\nsave_x(3)\r\nsave()\r\nresume()\r\nreset()\r\n";
  test::writeFile(dir / "projects/t.prj", plain);
  test::writeFile(dir / "runmode.ini", "./projects/t.prj\r\n1\r\n0\r\n");
  test::ProcessResult r = test::runProgram(
      dir / "quarn", dir.path(), {},
      {{"QUARN_DUMP", (dir / "dump.json").string()}, {"QUARN_FAST", "1"}, {"QUARN_STEPS", "3"}}, 60, true);
  ASSERT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  nlohmann::json dump = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(dump["exit_request"], -1);
  EXPECT_EQ(dump["steps"], 3);
  EXPECT_FALSE(fs::exists(dir / "curr3.dat"));
  EXPECT_EQ(test::readFile(dir / "curr0.dat"), "kept as it is");
}

// The frame's non-black pixels: their bounding box, left/top/right/bottom inclusive, or an empty
// box (right < left) when all is black.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box drawnBox(const fs::path& png) {
  Box b;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (!loaded) return b;
  SDL_Surface* shot = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  for (int y = 0; y < shot->h; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(shot->pixels) + y * shot->pitch);
    for (int x = 0; x < shot->w; ++x) {
      if ((row[x] & 0xFFFFFF) == 0) continue;
      b.left = std::min(b.left, x);
      b.right = std::max(b.right, x);
      b.top = std::min(b.top, y);
      b.bottom = std::max(b.bottom, y);
    }
  }
  SDL_FreeSurface(shot);
  return b;
}

// A brain's play shows the video where play_set put it; play_task plays in the background
// until stop_task.
TEST_F(Game, BrainsPlayAVideoWherePlaySetPutItAndOneInTheBackground) {
  level(1,
        "global_add(1, 1)\r\n"
        "if global(1) = 1\r\n"
        "play_set(100, 50, 200, 100, 1)\r\n"
        "play(\".\\clip.avi\")\r\n"
        "play_task(\".\\clip.avi\")\r\n"
        "global_set(50, play_task_status())\r\n"
        "stop_task()\r\n"
        "global_set(51, play_task_status())\r\n"
        "exit(-2)\r\n"
        "endif\r\n");
  test::writeFile(dir / "multilev.ini", "none.bmp|BLACK_.BMP\r\n");  // no pause after loading
  fs::copy_file(test::testdataDir() / "avi/uncompressed_dib_64x64.avi", dir / "clip.avi");
  play("1 shot play.png\n1 down SPACE\n");
  Box b = drawnBox(dir / "play.png");
  EXPECT_GE(b.left, 100);
  EXPECT_LT(b.right, 300);
  EXPECT_GE(b.top, 50);
  EXPECT_LT(b.bottom, 150);
  EXPECT_GT(b.right - b.left, 150) << log();
  EXPECT_EQ(wordAt(globvars(), 50), -1);
  EXPECT_EQ(wordAt(globvars(), 51), 0);
}

}  // namespace
}  // namespace quarn
