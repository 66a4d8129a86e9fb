// The demo game Gem Dash on the real binaries: both levels test-run from the studio with every
// brain running alike on the two back ends; the game folder the executable compiler makes from
// the demo's multi-project list plays level 1 under held keys into level 2 with every generated
// resource read; the save slot level 2 writes is resumed from level 1 of the next launch; a
// scrambled resource tampered with is reported and drawn as its substitute.

#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <string>

#include "core/scramble.h"
#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Element numbers both levels share (the gem brain file names them).
constexpr int kPlayer = 4, kGemCounter = 7;
constexpr int kTimerWord = 43, kCreditsWord = 23, kBrainEntryWord = 21;

int32_t word(const nlohmann::json& dump, int element, int index) {
  return dump["elements"][element]["words"][index].get<int32_t>();
}

nlohmann::json readDump(const fs::path& file) {
  if (!fs::exists(file)) return nlohmann::json::object();
  return nlohmann::json::parse(test::readFile(file), nullptr, false);
}

// The colour of one pixel of a PNG screenshot as 0xRRGGBB; -1 when it cannot be read.
int64_t pixel(const fs::path& png, int x, int y) {
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return -1;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (s == nullptr) return -1;
  uint32_t p = 0;
  if (x < s->w && y < s->h) std::memcpy(&p, static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * 4, 4);
  SDL_FreeSurface(s);
  return p & 0xFFFFFF;
}

// How many pixels of the box [x0, x1) x [y0, y1) differ between two screenshots of one size;
// -1 when either cannot be read or their sizes differ.
int64_t differingPixels(const fs::path& a, const fs::path& b, int x0, int y0, int x1, int y1) {
  auto load = [](const fs::path& png) {
    SDL_Surface* loaded = IMG_Load(png.c_str());
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    return s;
  };
  SDL_Surface* sa = load(a);
  SDL_Surface* sb = load(b);
  int64_t count = -1;
  if (sa && sb && sa->w == sb->w && sa->h == sb->h && x1 <= sa->w && y1 <= sa->h) {
    count = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        uint32_t pa = 0, pb = 0;
        std::memcpy(&pa, static_cast<const uint8_t*>(sa->pixels) + y * sa->pitch + x * 4, 4);
        std::memcpy(&pb, static_cast<const uint8_t*>(sb->pixels) + y * sb->pitch + x * 4, 4);
        if ((pa & 0xFFFFFF) != (pb & 0xFFFFFF)) ++count;
      }
  }
  if (sa) SDL_FreeSurface(sa);
  if (sb) SDL_FreeSurface(sb);
  return count;
}

std::string unscrambled(std::string bytes) {
  unscrambleBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return bytes;
}

// The file name an element line of a level names as its aspect ("Gem icon|./1A2B3C4D.dat|").
std::string aspectOf(const std::string& level, const std::string& element) {
  size_t at = level.find("\n" + element + "|./");
  if (at == std::string::npos) return "";
  size_t start = at + element.size() + 4;
  return level.substr(start, level.find('|', start) - start);
}

// Each channel within 8 of the colour's.
bool near(int64_t rgb, int64_t colour) {
  if (rgb < 0) return false;
  for (int shift : {0, 8, 16})
    if (std::abs(((rgb >> shift) & 0xFF) - ((colour >> shift) & 0xFF)) > 8) return false;
  return true;
}

// A test run of one level from the studio on one back end, the player holding Up and, for a
// while, Left.
nlohmann::json testRun(const test::ScratchDir& dir, int level, const std::string& backend) {
  test::writeFile(dir / "runmode.ini",
                  "./projects/gemdash/level" + std::to_string(level) + ".prj\r\n1\r\n0\r\n");
  test::writeFile(dir / "script.txt", "1 down UP\n30 down LEFT\n45 up LEFT\n");
  const fs::path dump = dir / ("dump-" + backend + ".json");
  test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                           {{"QUARN_DUMP", dump.string()},
                                            {"QUARN_LOG", (dir / "quarn.log").string()},
                                            {"QUARN_SCRIPT", "script.txt"},
                                            {"QUARN_BRAIN_BACKEND", backend},
                                            {"QUARN_FAST", "1"},
                                            {"QUARN_STEPS", "90"}},
                                           120, true);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitCode, 0);
  return readDump(dump);
}

TEST(DemoGame, EveryBrainOfBothLevelsRunsAlikeOnBothBackEnds) {
  test::ScratchDir dir;
  test::copyStudio(dir.path());
  for (int level : {1, 2}) {
    SCOPED_TRACE("level " + std::to_string(level));
    nlohmann::json interp = testRun(dir, level, "interp");
    nlohmann::json native = testRun(dir, level, "x64");
    ASSERT_TRUE(interp.contains("elements") && native.contains("elements"))
        << test::readFile(dir / "quarn.log");
    // Neither a compile error nor a runtime error: the run went its 90 passes, every element's
    // brain ran in each step, and nothing but the loading notices was shown.
    for (const nlohmann::json* dump : {&interp, &native}) {
      EXPECT_EQ((*dump)["exit_request"], -1);
      EXPECT_EQ((*dump)["steps"], 90);
      for (const auto& m : (*dump)["messages"])
        EXPECT_NE(m.get<std::string>().find("please wait"), std::string::npos) << m;
      for (const auto& e : (*dump)["elements"])
        EXPECT_GT(e["words"][kTimerWord].get<int32_t>(), 0) << e["name"];
    }
    // The kart drove off, and the two back ends left the same world (the brain code's address
    // aside).
    EXPECT_GT(word(interp, kPlayer, 5), 10 * 512000 - 25 * 512000 * (level - 1));
    ASSERT_EQ(interp["elements"].size(), native["elements"].size());
    for (size_t e = 0; e < interp["elements"].size(); ++e) {
      for (int w = 0; w < 256; ++w) {
        if (w != kBrainEntryWord) {
          EXPECT_EQ(interp["elements"][e]["words"][w], native["elements"][e]["words"][w])
              << interp["elements"][e]["name"] << " word " << w;
        }
      }
    }
    EXPECT_EQ(interp["globals"], native["globals"]);
  }
}

struct CompiledDemo : ::testing::Test {
  test::ScratchDir dir;
  fs::path game;

  CompiledDemo() : game(dir / "quarnexe") {
    test::copyStudio(dir.path());
    fs::remove_all(game);
  }

  // The game folder made by the demo's compile script, as tools/run-demo.sh makes it.
  void compile() {
    test::ProcessResult r = test::runProgram(
        QUARN_CMAKE_COMMAND, dir.path(),
        {"-DSTUDIO=" + dir.path().string(), "-P", std::string(QUARN_SOURCE_DIR) + "/demo/compile_game.cmake"},
        {}, 300, true);
    ASSERT_EQ(r.exitCode, 0) << (fs::exists(dir / "temp/compile-demo.log")
                                     ? test::readFile(dir / "temp/compile-demo.log")
                                     : "");
  }

  // Plays the game folder's program under `script`; the last run's dump.
  nlohmann::json play(const std::string& script) {
    test::writeFile(game / "script.txt", script);
    fs::remove(game / "dump.json");
    test::ProcessResult r = test::runProgram(game / "quarnexe", dir.path(), {},
                                             {{"QUARN_LOG", (game / "play.log").string()},
                                              {"QUARN_DUMP", (game / "dump.json").string()},
                                              {"QUARN_SCRIPT", (game / "script.txt").string()},
                                              {"QUARN_FAST", "1"}},
                                             300, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return readDump(game / "dump.json");
  }
  std::string log() const { return fs::exists(game / "play.log") ? test::readFile(game / "play.log") : ""; }
};

TEST_F(CompiledDemo, LevelOneDrivenWithHeldKeysLeadsIntoLevelTwo) {
  // The files the compile script sets up for the compiler's screen, one of them already there.
  test::writeFile(dir / "runmode.ini", "./projects/demo/demo.prj\r\n1\r\n0\r\n");
  std::map<std::string, std::string> studioFiles;
  for (const char* name : {"runmode.ini", "noencrypt.txt", "data/multilev.ini", "data/curpaths.ini"})
    studioFiles[name] = fs::exists(dir / name) ? test::readFile(dir / name) : "(none)";
  compile();
  for (const char* name : {"quarnexe", "launcher", "level001.prj", "level002.prj", "multilev.ini",
                           "level1.bmp", "level2.bmp", "end_.bmp", "resume_.bmp"})
    EXPECT_TRUE(fs::exists(game / name)) << name;
  EXPECT_FALSE(fs::exists(game / "noencrypt.txt")) << "the demo game is compiled scrambled";
  EXPECT_NE(test::readFile(game / "quarnexe").find("Gem Dash" + std::string(24, ' ')), std::string::npos)
      << "the game's window title, given on the compiler's screen";
  for (const auto& [name, before] : studioFiles)
    EXPECT_EQ(fs::exists(dir / name) ? test::readFile(dir / name) : "(none)", before)
        << name << ": the studio is left as it was";

  // Level 1: a key for the title picture, then Up held down the middle of the course, over the
  // gems lying there, to the finish; level 2: a picture, then Esc, which its camera's brain
  // reads to leave the game.
  nlohmann::json dump =
      play("1 tap SPACE\n2 down UP\n200 shot level1.png\n999 up UP\nrun\n30 shot level2.png\n31 down ESC\n");
  ASSERT_TRUE(dump.contains("elements")) << log();
  EXPECT_EQ(dump["exit_request"], -3);
  EXPECT_EQ(dump["elements"][3]["name"], "Hill") << "the last run was level 2";
  // The gems of level 1 counted into global 1 (as into its counter); none yet on the hill.
  EXPECT_GE(dump["globals"][1].get<int32_t>(), 3) << log();
  EXPECT_EQ(word(dump, kGemCounter, kCreditsWord), 0);
  // Every generated model, picture, sound, route and ground map was read in the game folder.
  for (const char* problem :
       {"cannot be used", "cannot be read", "is replaced", "missing", "not a ground map", "ground map",
        "not built yet", "curpaths", "scramble", "Brain not found"})
    EXPECT_EQ(log().find(problem), std::string::npos) << problem << "\n" << log();
  // Each level fills its sky with its own colour (give or take the dithering).
  EXPECT_TRUE(near(pixel(game / "level1.png", 320, 4), 0x78AAEB))
      << std::hex << pixel(game / "level1.png", 320, 4);
  EXPECT_TRUE(near(pixel(game / "level2.png", 320, 4), 0xE6B478))
      << std::hex << pixel(game / "level2.png", 320, 4);
  // Level 2 saved itself to slot 1 as it started.
  std::string save = test::readFile(game / "curr1.dat");
  ASSERT_EQ(save.size(), 270344u);
  int32_t savedLevel = 0;
  std::memcpy(&savedLevel, save.data(), 4);
  EXPECT_EQ(savedLevel, 2);
}

// The resources are stored scrambled and drawn as they were made: the gem icon (a sprite) and
// the gem counter's digits, tampered with in the game folder, are reported, drawn as their
// substitutes (other pixels where they stand), and the level plays on alike.
TEST_F(CompiledDemo, TamperedResourcesAreReportedAndTheLevelGoesOnWithTheirSubstitutes) {
  compile();
  std::string level = unscrambled(test::readFile(game / "level001.prj"));
  std::string icon = aspectOf(level, "Gem icon");
  std::string digits = aspectOf(level, "Gem counter");
  ASSERT_EQ(icon.size(), 12u) << level.substr(0, 2000);
  ASSERT_EQ(digits.size(), 12u);
  std::string stored = test::readFile(game / icon);
  ASSERT_GE(stored.size(), 128u);
  EXPECT_EQ(unscrambled(stored)[0], '\x0A') << "a PCX picture once unscrambled";
  EXPECT_NE(stored[0], '\x0A') << "stored scrambled";

  auto run = [&](const std::string& shot) {
    // Up, held, passes the title and drives the kart.
    test::writeFile(game / "script.txt", "1 tap SPACE\n2 down UP\n40 shot " + shot + "\n41 up UP\n");
    fs::remove(game / "dump.json");
    test::ProcessResult r = test::runProgram(game / "quarnexe", dir.path(), {},
                                             {{"QUARN_LOG", (game / "play.log").string()},
                                              {"QUARN_DUMP", (game / "dump.json").string()},
                                              {"QUARN_SCRIPT", (game / "script.txt").string()},
                                              {"QUARN_STEPS", "60"},
                                              {"QUARN_FAST", "1"}},
                                             300, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0) << "no crash";
    return readDump(game / "dump.json");
  };
  nlohmann::json intact = run("intact.png");
  EXPECT_EQ(log().find(icon), std::string::npos) << log();
  // Cut short and overwritten with noise: neither decodes.
  test::writeFile(game / icon, stored.substr(0, 10));
  std::string noise(test::readFile(game / digits).size(), '\x5A');
  test::writeFile(game / digits, noise);
  nlohmann::json tampered = run("tampered.png");
  ASSERT_TRUE(tampered.contains("elements")) << log();
  EXPECT_NE(log().find(icon), std::string::npos) << "the tampered sprite is reported\n" << log();
  EXPECT_NE(log().find(digits), std::string::npos) << "the tampered digits are reported\n" << log();
  EXPECT_EQ(tampered["steps"], intact["steps"]) << "the level went on";
  EXPECT_EQ(word(tampered, kPlayer, 4), word(intact, kPlayer, 4));
  // Gem icon at (14, 12), gem counter at (52, 14): the real pictures there, the substitutes
  // now; the sky far from them is the same.
  EXPECT_GT(differingPixels(game / "intact.png", game / "tampered.png", 14, 12, 46, 44), 20);
  EXPECT_GT(differingPixels(game / "intact.png", game / "tampered.png", 52, 14, 100, 44), 20);
  EXPECT_EQ(differingPixels(game / "intact.png", game / "tampered.png", 300, 0, 340, 8), 0);
}

TEST_F(CompiledDemo, FNineAtTheStartGoesBackToTheSavedHill) {
  compile();
  // Reach level 2 once with the gems of the middle of the course (level 2 saves as it
  // starts), and leave.
  nlohmann::json first = play("1 tap SPACE\n2 down UP\n999 up UP\nrun\n5 down ESC\n");
  ASSERT_TRUE(fs::exists(game / "curr1.dat")) << log();
  const int32_t gems = first["globals"][1].get<int32_t>();
  ASSERT_GT(gems, 0);
  // The next launch: level 1 clears the gem count as it starts, and F9 on the course goes back
  // to the saved hill, where Up drives on.
  nlohmann::json dump = play("1 tap SPACE\n5 down F9\n999 up F9\nrun\n1 down UP\n40 down ESC\n");
  ASSERT_TRUE(dump.contains("elements")) << log();
  EXPECT_EQ(dump["elements"][3]["name"], "Hill") << log();
  EXPECT_EQ(dump["exit_request"], -3);
  // The globals came back from the save: the gems of the first launch's course, and those
  // picked up on the hill since.
  EXPECT_GT(word(dump, kGemCounter, kCreditsWord), 0);
  EXPECT_EQ(dump["globals"][1], gems + word(dump, kGemCounter, kCreditsWord));
  // A fresh level's clock has run the four set-up steps and the passes; the resumed one also
  // the step it saved in.
  EXPECT_GT(word(dump, 9, kTimerWord), dump["steps"].get<int32_t>() + 4);
}

}  // namespace
}  // namespace quarn
