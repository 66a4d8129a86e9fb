// The executable compiler on the real binary: a multi-project list compiled by the RunMode 6
// screen into the game folder quarnexe/, whose game program then plays the levels, also after
// the folder has been moved elsewhere; what goes in plain or scrambled; levels that cannot be
// compiled; a game folder that cannot be emptied; levels tampered with after compiling.

#include <gtest/gtest.h>

#include <algorithm>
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

const std::string kCameraLine =
    "Camera|./cameras/default_.03d|./sounds/null_.wav|-|0|1.5|-6|0|0|0|0.000|0.000|0.000|0|0|0|0.000|0.000|"
    "0.000|0|0|0|0.000|0.000|0.000|0|0|0|0|0|1|0|1|0|1/1/2/1020|0|160/120/479/359/0/20&40/7|0/1|4096/2/50/0|"
    "14815378";
// A visual element whose aspect is `aspect`.
std::string visualLine(const std::string& name, const std::string& aspect) {
  return name + "|" + aspect +
         "|./sounds/null_.wav|-|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0.5|0|0|0|0|30|0|0|0|0|0|0|1|1.000|1|0|0|11|0|0/"
         "1|0|0|0|"
         "1.000|1.000|1.000|0|0|0|0";
}

// A camera with `brain` and two elements sharing one visual.
std::string project(const std::string& brain) {
  return ";Level\r\n3\r\n" + kCameraLine + "\r\n" + visualLine("Ball", "./visuals/ball.v3d") + "\r\n" +
         visualLine("Twin", "./visuals/ball.v3d") + "\r\n|0|\r\n@0\r\n" + brain + "@1\r\n@2\r\n";
}

int32_t wordAt(const std::string& bytes, size_t index) {
  int32_t v = 0;
  if (bytes.size() >= (index + 1) * 4) std::memcpy(&v, bytes.data() + index * 4, 4);
  return v;
}

std::string unscrambled(std::string bytes) {
  unscrambleBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return bytes;
}

const std::string kMarker = "\x40\x48\x83\xC0\x03\x83\xE8\x03";

struct Executable : ::testing::Test {
  test::ScratchDir dir;
  fs::path studio;
  fs::path game;

  Executable() {
    studio = dir / "studio";
    game = studio / "quarnexe";
    test::copyStudio(studio);
    fs::create_directories(studio / "projects/game");
    fs::create_directories(studio / "visuals");
    fs::create_directories(studio / "images");
    // Level 1 leaves a global for level 2 and asks for it; level 2 answers and ends the game.
    test::writeFile(studio / "projects/game/one.prj", project("global_set(7, 77)\r\nexit(2)\r\n"));
    test::writeFile(studio / "projects/game/two.prj",
                    project("global_set(8, global(7) + 1)\r\nexit(-2)\r\n"));
    test::writeFile(studio / "visuals/skin.bmp", "skin pixels of the ball");
    test::writeFile(studio / "visuals/ball.v3d", "part|./visuals/skin.bmp|./visuals/ball.3ds\r\n");
    test::writeFile(studio / "images/wait_.bmp", "a loading picture");
    test::writeFile(studio / "runmode.ini", "./projects/demo/demo.prj\r\n6\r\n0\r\n");
  }

  void list(const std::vector<std::string>& projects) {
    std::string text;
    for (const std::string& p : projects) text += "./images/wait_.bmp|./images/black_.bmp|" + p + "|1\r\n";
    test::writeFile(studio / "data/multilev.ini", text);
  }

  // The RunMode 6 screen, told to create the executable; its boxes take their first buttons.
  std::string compile() {
    fs::remove(studio / "quarn.log");
    test::writeFile(studio / "script.txt", "1 tap X\n");
    test::ProcessResult r = test::runProgram(
        studio / "quarn", studio, {},
        {{"QUARN_LOG", (studio / "quarn.log").string()}, {"QUARN_SCRIPT", "script.txt"}}, 120, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return fs::exists(studio / "quarn.log") ? test::readFile(studio / "quarn.log") : "";
  }

  // Plays a game folder's program, started from `from`; the log's text.
  std::string play(const fs::path& folder, const fs::path& from) {
    fs::remove(folder / "play.log");
    test::ProcessResult r = test::runProgram(folder / "quarnexe", from, {},
                                             {{"QUARN_LOG", (folder / "play.log").string()},
                                              {"QUARN_DUMP", (folder / "dump.json").string()},
                                              {"QUARN_FAST", "1"}},
                                             120, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return fs::exists(folder / "play.log") ? test::readFile(folder / "play.log") : "";
  }

  std::string hashFileOf(const std::string& text) const {
    // The one ".dat" name a level's Ball and Twin lines both name.
    size_t at = text.find("Ball|./");
    return at == std::string::npos ? "" : text.substr(at + 7, 12);
  }
};

TEST_F(Executable, TheLevelsPlayFromTheGameFolderAndFromACopyMovedElsewhere) {
  list({"./projects/game/one.prj", "./projects/game/two.prj"});
  std::string log = compile();
  ASSERT_NE(log.find("The stand-alone version of the multi-project is in 'quarn/quarnexe/' folder now"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("null_.wav"), std::string::npos) << "null_.wav names silence, no missing file\n" << log;
  for (const char* name :
       {"quarnexe", "launcher", "level001.prj", "level001.col", "level002.prj", "multilev.ini", "levels.crc",
        "readme.txt", "font.fnt", "font8.fnt", "panels.pcx", "wait_.bmp"})
    EXPECT_TRUE(fs::exists(game / name)) << name;

  // Both elements name one hash-named copy of their shared visual, which names its part files.
  std::string level = unscrambled(test::readFile(game / "level001.prj"));
  std::string shared = hashFileOf(level);
  ASSERT_EQ(shared.size(), 12u) << level;
  EXPECT_NE(level.find("Twin|./" + shared + "|"), std::string::npos) << level;
  std::string visual = test::readFile(game / shared);
  EXPECT_EQ(visual.find("./visuals/"), std::string::npos) << visual;
  std::string skin = visual.substr(visual.find("|./") + 3, 12);
  EXPECT_EQ(unscrambled(test::readFile(game / skin)), "skin pixels of the ball");
  EXPECT_EQ(unscrambled(test::readFile(game / "wait_.bmp")), "a loading picture");

  // The game's program carries no editor code: the stretch between the markers is blank.
  std::string original = test::readFile(studio / "runtime/quarnexe");
  std::string copy = test::readFile(game / "quarnexe");
  size_t start = original.find(kMarker);
  size_t end = original.find(kMarker, start + 1);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(original.find(kMarker, end + 1), std::string::npos) << "the markers stand exactly twice";
  EXPECT_NE(original.substr(start + 1, end - start - 1), std::string(end - start - 1, '\0'));
  EXPECT_EQ(copy.substr(start + 1, end - start - 1), std::string(end - start - 1, '\0'));
  EXPECT_EQ(copy.substr(end, 8), kMarker);

  // Moved to a folder of another name (with a space) and started from elsewhere, it plays.
  fs::path moved = dir / "elsewhere/My Game";
  fs::create_directories(moved.parent_path());
  fs::copy(game, moved, fs::copy_options::recursive);
  fs::remove_all(game);
  std::string played = play(moved, dir.path());
  std::string globals = test::readFile(moved / "globvars.dat");
  EXPECT_EQ(wordAt(globals, 7), 77) << played;
  EXPECT_EQ(wordAt(globals, 8), 78) << "level 2 ran after level 1\n" << played;
  nlohmann::json dump = nlohmann::json::parse(test::readFile(moved / "dump.json"));
  EXPECT_EQ(dump["exit_request"], -2);
  EXPECT_FALSE(fs::exists(dir / "globvars.dat")) << "the game plays its own folder, not the current one";
  for (const char* problem : {"not built yet", "curpaths", "scramble"})
    EXPECT_EQ(played.find(problem), std::string::npos) << problem << "\n" << played;
  EXPECT_FALSE(fs::exists(moved / "data")) << "a game writes no current paths file";

  // Tampered after compiling: the game says so and stops before playing the level.
  std::string two = test::readFile(moved / "level002.prj");
  two[20] ^= 0x01;
  test::writeFile(moved / "level002.prj", two);
  fs::remove(moved / "globvars.dat");
  played = play(moved, moved);
  EXPECT_NE(played.find("Sub-project 002 is damaged, error!"), std::string::npos) << played;
  EXPECT_EQ(wordAt(test::readFile(moved / "globvars.dat"), 8), 0) << "level 2 did not run";
  EXPECT_EQ(played.find("end_.bmp"), std::string::npos) << "the game stops without its end screen";
}

// The demo project as the game's second level, after a first level that asks for it: the
// compiled game plays both, the demo's brains moving its ball, under a script.
TEST_F(Executable, TheDemoPlaysAsTheSecondLevelOfAGame) {
  list({"./projects/game/one.prj", "./projects/demo/demo.prj"});
  compile();
  ASSERT_TRUE(fs::exists(game / "level002.prj"));
  test::writeFile(game / "script.txt", "run\n20 shot demo.png\n");
  fs::remove(game / "play.log");
  test::ProcessResult r = test::runProgram(game / "quarnexe", dir.path(), {},
                                           {{"QUARN_LOG", (game / "play.log").string()},
                                            {"QUARN_DUMP", (game / "dump.json").string()},
                                            {"QUARN_SCRIPT", (game / "script.txt").string()},
                                            {"QUARN_STEPS", "40"},
                                            {"QUARN_FAST", "1"}},
                                           120, true);
  ASSERT_EQ(r.exitCode, 0);
  EXPECT_EQ(wordAt(test::readFile(game / "globvars.dat"), 7), 77) << "level 1 ran";
  nlohmann::json dump = nlohmann::json::parse(test::readFile(game / "dump.json"));
  ASSERT_GE(dump["elements"].size(), 3u);
  ASSERT_EQ(dump["elements"][2]["name"], "Ball");
  EXPECT_EQ(dump["steps"], 40);
  // The ball, let go 2 m up, has fallen under its brain's gravity (word 4: height in 1/512 mm).
  int32_t height = dump["elements"][2]["words"][4];
  EXPECT_LT(height, 1024000);
  EXPECT_GE(height, 0);
  EXPECT_TRUE(fs::exists(game / "demo.png"));
}

TEST_F(Executable, WithNoEncryptOnlyTheLevelsAreScrambled) {
  test::writeFile(studio / "noencrypt.txt", "");
  test::writeFile(studio / "images/wait_.avi", "a video");
  test::writeFile(studio / "data/ssmod.bin", "screen saver");
  // A level that shares its Ball over the network.
  std::string shared = project("exit(-2)\r\n");
  shared.replace(shared.find("\r\n|0|\r\n"), 7, "\r\n|0|Ball\r\n");
  test::writeFile(studio / "projects/game/net.prj", shared);
  list({"./projects/game/one.prj", "./projects/game/net.prj"});
  std::string log = compile();
  EXPECT_EQ(test::readFile(game / "netmode.ini"), "\r\n");
  EXPECT_EQ(test::readFile(game / "wait_.avi"), "a video") << "videos are always plain";
  EXPECT_NE(log.find("Do you want to include Screen Saver installation module (quarnexe.scr)?"),
            std::string::npos);
  EXPECT_EQ(test::readFile(game / "quarnexe.scr"), "screen saver");
  std::string level = test::readFile(game / "level001.prj");
  ASSERT_FALSE(level.empty());
  EXPECT_NE(level[0], ';') << "levels are scrambled whatever noencrypt.txt says";
  std::string visual = test::readFile(game / hashFileOf(unscrambled(level)));
  std::string skin = visual.substr(visual.find("|./") + 3, 12);
  EXPECT_EQ(test::readFile(game / skin), "skin pixels of the ball");
  EXPECT_EQ(test::readFile(game / "wait_.bmp"), "a loading picture");
  EXPECT_TRUE(fs::exists(game / "noencrypt.txt"));
}

TEST_F(Executable, LevelsThatCannotBeCompiledAreLeftOutAndSaidSo) {
  fs::create_directories(studio / "projects/game/folder.prj");
  test::writeFile(studio / "projects/game/bad.prj", project("if\r\n"));
  list({"./projects/game/one.prj", "./projects/game/missing.prj", "./projects/game/bad.prj",
        "./projects/game/folder.prj", "./projects/game/two.prj"});
  std::string log = compile();
  EXPECT_TRUE(fs::exists(game / "level001.prj"));
  EXPECT_TRUE(fs::exists(game / "level005.prj")) << "a level after the bad ones compiles";
  for (const char* name : {"level002.prj", "level003.prj", "level004.prj"})
    EXPECT_FALSE(fs::exists(game / name));
  EXPECT_NE(log.find("missing.prj' of level 002 does not exist"), std::string::npos) << log;
  EXPECT_NE(log.find("The brains of 'bad' (level 003) do not compile"), std::string::npos) << log;
  EXPECT_NE(log.find("folder.prj' of level 004 cannot be read"), std::string::npos) << log;
  EXPECT_NE(log.find("The stand-alone version"), std::string::npos) << log;
}

TEST_F(Executable, NothingOutsideTheGameFolderIsDeleted) {
  list({"./projects/game/one.prj"});
  fs::create_directories(dir / "outside");
  test::writeFile(dir / "outside/precious.txt", "keep me");
  fs::create_directories(game / "sub");
  test::writeFile(game / "old.dat", "old");
  test::writeFile(game / "sub/kept.txt", "sub-folders stay");
  fs::create_symlink(dir / "outside/precious.txt", game / "link.txt");
  fs::create_directory_symlink(dir / "outside", game / "linked folder");
  compile();
  EXPECT_FALSE(fs::exists(game / "old.dat"));
  EXPECT_FALSE(fs::is_symlink(game / "link.txt"));
  EXPECT_TRUE(fs::exists(game / "sub/kept.txt"));
  EXPECT_EQ(test::readFile(dir / "outside/precious.txt"), "keep me");
  EXPECT_TRUE(fs::exists(game / "level001.prj"));

  // The game folder itself a link to a folder elsewhere, or not a folder at all: refused.
  fs::remove_all(game);
  fs::create_directory_symlink(dir / "outside", game);
  std::string log = compile();
  EXPECT_NE(log.find("The game folder could not be emptied"), std::string::npos) << log;
  EXPECT_EQ(test::readFile(dir / "outside/precious.txt"), "keep me");
  EXPECT_FALSE(fs::exists(dir / "outside/level001.prj"));
  // A folder where a level should be written: the level cannot be written, and the message says
  // the game is incomplete rather than ready.
  fs::remove(game);
  fs::create_directories(game / "level001.prj");
  log = compile();
  EXPECT_NE(log.find("could not be written completely:|" + (game / "level001.prj").string()),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("The stand-alone version"), std::string::npos) << log;
  fs::remove_all(game);
  test::writeFile(game, "a file");
  log = compile();
  EXPECT_NE(log.find("is not a folder"), std::string::npos) << log;
  EXPECT_EQ(test::readFile(game), "a file");
}

TEST_F(Executable, TheGameTitleIsWrittenIntoTheProgramCutTo32Characters) {
  list({"./projects/game/one.prj"});
  std::string paths;
  for (int i = 1; i <= 23; ++i)
    paths += (i == 17 ? "A title of forty characters, cut at 32!" : "") + std::string("\r\n");
  test::writeFile(studio / "data/curpaths.ini", paths);
  compile();
  std::string program = test::readFile(game / "quarnexe");
  EXPECT_NE(program.find("A title of forty characters, cut"), std::string::npos);
  EXPECT_EQ(program.find("A title of forty characters, cut at"), std::string::npos);
  EXPECT_EQ(program.find("kelp-demo" + std::string(23, ' ')), std::string::npos);
}

// The list's screen: a click on an on/off box switches the entry, S saves the list under a
// name, "Executable Name" sets the game's title, "Reset List" asks first, and the close box
// writes the working copy.
TEST_F(Executable, TheScreenEditsAndSavesTheList) {
  fs::create_directories(studio / "multilev");
  list({"./projects/game/one.prj"});
  test::writeFile(studio / "script.txt",
                  "1 move 370 58\n1 press left\n1 release left\n"  // the on/off box of entry 2
                  "1 text mine\n1 tap S\n"
                  "1 text My Game\n1 move 520 210\n1 press left\n1 release left\n"
                  "1 move 620 10\n1 press left\n1 release left\n");
  test::ProcessResult r = test::runProgram(
      studio / "quarn", studio, {},
      {{"QUARN_LOG", (studio / "quarn.log").string()}, {"QUARN_SCRIPT", "script.txt"}}, 60, true);
  ASSERT_EQ(r.exitCode, 0);
  std::string working = test::readFile(studio / "data/multilev.ini");
  std::string saved = test::readFile(studio / "multilev/mine.mlv");
  EXPECT_TRUE(
      working.starts_with("./images/wait_.bmp|./images/black_.bmp|./projects/game/one.prj|1\r\n|||1\r\n"))
      << "the close box wrote the working copy";
  EXPECT_EQ(saved.substr(0, saved.find("\r\n", saved.find("\r\n") + 2)),
            "./images/wait_.bmp|./images/black_.bmp|./projects/game/one.prj|1\r\n|||1")
      << "entry 2, empty, was switched on before the list was saved";
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 500);
  std::string paths = test::readFile(studio / "data/curpaths.ini");
  EXPECT_NE(paths.find("\r\nMy Game\r\n"), std::string::npos) << paths;
}

}  // namespace
}  // namespace quarn
