// The executable compiler on the real binary: a multi-project list compiled by the RunMode 6
// screen into the game folder quarnexe/, whose game program then plays the levels, also after
// the folder has been moved elsewhere; what goes in plain or scrambled; levels that cannot be
// compiled; a game folder that cannot be emptied; levels tampered with after compiling.

#include <elf.h>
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
// An element of `kind` (a visual unless told) whose aspect is `aspect`.
std::string visualLine(const std::string& name, const std::string& aspect, int kind = 11) {
  return name + "|" + aspect +
         "|./sounds/null_.wav|-|1|0|0|0|0|0|0|0|0|0|0|0|0|0|0.5|0|0|0|0|30|0|0|0|0|0|0|1|1.000|1|0|0|" +
         std::to_string(kind) +
         "|0|0/"
         "1|0|0|0|"
         "1.000|1.000|1.000|0|0|0|0";
}

// A camera with `brain` and two elements sharing one visual.
std::string project(const std::string& brain) {
  return ";Level\r\n3\r\n" + kCameraLine + "\r\n" + visualLine("Ball", "./visuals/Ball.v3d") + "\r\n" +
         visualLine("Twin", "./visuals/Ball.v3d") + "\r\n|0|\r\n@0\r\n" + brain + "@1\r\n@2\r\n";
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

// Where a function's code lies in an ELF program file: its symbol's offset in the file and its
// size; {0, 0} when the program has no symbol of that name.
struct CodeSpan {
  size_t offset = 0, size = 0;
};
CodeSpan functionInFile(const std::string& elf, const std::string& symbol) {
  auto at = [&](size_t offset, auto& value) {
    if (offset + sizeof value <= elf.size()) std::memcpy(&value, elf.data() + offset, sizeof value);
  };
  Elf64_Ehdr header{};
  at(0, header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return {};
  std::vector<Elf64_Shdr> sections(header.e_shnum);
  for (size_t i = 0; i < sections.size(); ++i) at(header.e_shoff + i * sizeof(Elf64_Shdr), sections[i]);
  for (const Elf64_Shdr& table : sections) {
    if (table.sh_type != SHT_SYMTAB || table.sh_link >= sections.size()) continue;
    const Elf64_Shdr& names = sections[table.sh_link];
    for (size_t k = 0; k < table.sh_size / sizeof(Elf64_Sym); ++k) {
      Elf64_Sym sym{};
      at(table.sh_offset + k * sizeof(Elf64_Sym), sym);
      if (sym.st_shndx == SHN_UNDEF || sym.st_shndx >= sections.size()) continue;
      size_t name = names.sh_offset + sym.st_name;
      if (name >= elf.size() || std::strcmp(elf.c_str() + name, symbol.c_str()) != 0) continue;
      const Elf64_Shdr& in = sections[sym.st_shndx];
      return {static_cast<size_t>(sym.st_value - in.sh_addr + in.sh_offset),
              static_cast<size_t>(sym.st_size)};
    }
  }
  return {};
}

struct Executable : ::testing::Test {
  test::ScratchDir dir;
  fs::path studio;
  fs::path game;

  Executable() {
    // Capitals in the studio's path and in file names: the files are found as they are named.
    studio = dir / "My Studio";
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
    test::writeFile(studio / "visuals/Ball.v3d", "part|./visuals/skin.bmp|./visuals/ball.3ds\r\n");
    test::writeFile(studio / "images/wait_.bmp", "a loading picture");
    test::writeFile(studio / "runmode.ini", "./projects/demo/demo.prj\r\n6\r\n0\r\n");
  }

  void list(const std::vector<std::string>& projects) {
    std::string text;
    for (const std::string& p : projects) text += "./images/wait_.bmp|./images/black_.bmp|" + p + "|1\r\n";
    test::writeFile(studio / "data/multilev.ini", text);
  }

  // The RunMode 6 screen, told to create the executable; its boxes take their first buttons.
  // `then` follows the key: the boxes read it as a user's input ("1 tap DELETE\n" answers the
  // first box with its second button).
  std::string compile(const std::string& then = "") {
    fs::remove(studio / "quarn.log");
    test::writeFile(studio / "script.txt", "1 tap X\n" + then);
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

  // The game's program carries no editor code: the stretch between the markers is blank, and
  // it holds the code of the editor tasks (markers that came out side by side would blank
  // nothing of it).
  std::string original = test::readFile(studio / "runtime/quarnexe");
  std::string copy = test::readFile(game / "quarnexe");
  size_t start = original.find(kMarker);
  size_t end = original.find(kMarker, start + 1);
  ASSERT_NE(end, std::string::npos);
  EXPECT_EQ(original.find(kMarker, end + 1), std::string::npos) << "the markers stand exactly twice";
  EXPECT_EQ(copy.substr(start + 1, end - start - 1), std::string(end - start - 1, '\0'));
  EXPECT_EQ(copy.substr(end, 8), kMarker);
  for (const char* task :
       {"_ZN5quarn7testRunERNS_6EngineE", "_ZN5quarn12_GLOBAL__N_122executableCompilerTaskERNS_6EngineE",
        "_ZN5quarn12_GLOBAL__N_113runEditorTaskERNS_6EngineERKNS_11RunModeFileE"}) {
    CodeSpan code = functionInFile(original, task);
    ASSERT_GT(code.size, 0u) << task << " is not among the program's symbols";
    EXPECT_GT(code.offset, start) << task;
    EXPECT_LE(code.offset + code.size, end) << task;
    EXPECT_NE(original.substr(code.offset, code.size), std::string(code.size, '\0')) << task;
  }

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
  test::writeFile(studio / "config", "#!/bin/sh\n");  // the outside settings program
  fs::permissions(studio / "config", fs::perms::owner_all);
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
  EXPECT_EQ(test::readFile(game / "config"), "#!/bin/sh\n");
  EXPECT_NE(fs::status(game / "config").permissions() & fs::perms::owner_exec, fs::perms::none);
}

// A level uses network features when an element's synchronisation field (field 47) has a bit
// beyond the local ones (0xCC): then the game folder gets netmode.ini.
TEST_F(Executable, ASynchronisationBitBeyondTheLocalOnesMakesANetworkGame) {
  struct Case {
    const char* sync;
    bool network;
  } cases[] = {{"204", false}, {"205", true}, {"256", true}};
  for (const Case& c : cases) {
    std::string line = visualLine("Ball", "./visuals/Ball.v3d");
    size_t at = 0;
    for (int bar = 0; bar < 46; ++bar) at = line.find('|', at) + 1;
    line.replace(at, line.find('|', at) - at, c.sync);
    test::writeFile(studio / "projects/game/sync.prj",
                    ";Level\r\n2\r\n" + kCameraLine + "\r\n" + line + "\r\n|0|\r\n@0\r\n@1\r\n");
    list({"./projects/game/sync.prj"});
    std::string log = compile();
    ASSERT_NE(log.find("The stand-alone version"), std::string::npos) << c.sync << "\n" << log;
    EXPECT_EQ(fs::exists(game / "netmode.ini"), c.network) << c.sync;
  }
}

// An .x model goes in under its own name with its frames and the textures it names (their .pcx
// twins plain), a sprite under its hash name with its numbered companions; all scrambled, and
// the game reads them back: the model has its size and none of the files is reported.
TEST_F(Executable, ModelsWithFramesAndTexturesAndSpritesWithCompanionsGoInScrambled) {
  fs::path testdata = test::testdataDir();
  fs::create_directories(studio / "xvisuals");
  fs::create_directories(studio / "sprites");
  fs::create_directories(studio / "bckgrnds");
  std::map<std::string, fs::path> sources = {
      {"xvisuals/Tiger.x", testdata / "x/tiger.x"},
      {"xvisuals/Tiger_002.x", testdata / "x/test_cube_text.x"},
      {"xvisuals/tiger.bmp", testdata / "x/tiger.bmp"},
      {"sprites/Run.pcx", testdata / "pcx/indexed8.pcx"},
      {"sprites/Run.002", testdata / "pcx/01r_00.pcx"},
      {"sprites/Run.003", testdata / "pcx/256-palette.pcx"},
      {"bckgrnds/Sky.bmp", testdata / "bmp/pal8.bmp"},
  };
  for (const auto& [name, from] : sources) fs::copy_file(from, studio / name);
  test::writeFile(studio / "xvisuals/tiger.pcx", "the texture's twin");
  test::writeFile(studio / "projects/game/models.prj",
                  ";Level\r\n4\r\n" + kCameraLine + "\r\n" + visualLine("Tiger", "./xvisuals/Tiger.x", 13) +
                      "\r\n" + visualLine("Runner", "./sprites/Run.pcx", 5) + "\r\n" +
                      visualLine("Ghost", "./xvisuals/gone.x", 13) +
                      "\r\n./bckgrnds/Sky.bmp|0|\r\n@0\r\nexit(-2)\r\n@1\r\n@2\r\n@3\r\n");
  list({"./projects/game/models.prj"});
  std::string log = compile();
  // A model missing with no default to stand for it is said so; it is no failed write.
  EXPECT_NE(log.find("gone.x nor its default"), std::string::npos) << log;
  ASSERT_NE(log.find("The stand-alone version"), std::string::npos) << log;

  std::string level = unscrambled(test::readFile(game / "level001.prj"));
  EXPECT_NE(level.find("Tiger|./tiger.x|"), std::string::npos) << level;
  size_t runner = level.find("Runner|./");
  ASSERT_NE(runner, std::string::npos) << level;
  std::string strip = level.substr(runner + 9, 12);
  ASSERT_TRUE(strip.ends_with(".dat")) << level;
  size_t trailer = level.find("\r\n./", runner);
  ASSERT_NE(trailer, std::string::npos) << level;
  std::string sky = level.substr(trailer + 4, 12);
  EXPECT_TRUE(sky.ends_with(".dat") && level[trailer + 16] == '|') << "the background image names its copy\n"
                                                                   << level;
  std::string stem = strip.substr(0, 9);
  std::map<std::string, fs::path> copies = {
      {"tiger.x", sources["xvisuals/Tiger.x"]},     {"tiger_002.x", sources["xvisuals/Tiger_002.x"]},
      {"tiger.bmp", sources["xvisuals/tiger.bmp"]}, {strip, sources["sprites/Run.pcx"]},
      {stem + "002", sources["sprites/Run.002"]},   {stem + "003", sources["sprites/Run.003"]},
      {sky, sources["bckgrnds/Sky.bmp"]},
  };
  for (const auto& [name, from] : copies) {
    std::string stored = test::readFile(game / name);
    std::string original = test::readFile(from);
    EXPECT_TRUE(!stored.empty() && stored != original) << name << " is there, scrambled";
    EXPECT_TRUE(unscrambled(stored) == original) << name << " unscrambles to its source";
  }
  EXPECT_FALSE(fs::exists(game / (stem + "004")));
  EXPECT_EQ(test::readFile(game / "tiger.pcx"), "the texture's twin");

  std::string played = play(game, dir.path());
  nlohmann::json dump = nlohmann::json::parse(test::readFile(game / "dump.json"));
  ASSERT_EQ(dump["elements"][1]["name"], "Tiger");
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_GT(dump["elements"][1]["words"][15 + axis].get<int32_t>(),
              dump["elements"][1]["words"][18 + axis].get<int32_t>())
        << "the model's box, axis " << axis;
  for (const std::string& name : {std::string("Tiger"), std::string("tiger"), stem, sky})
    EXPECT_EQ(played.find(name), std::string::npos) << name << "\n" << played;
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
  // " ABORT " at the confirmation: the folder is left as it was.
  fs::create_directories(game);
  test::writeFile(game / "old.dat", "old");
  std::string aborted = compile("1 tap DELETE\n");
  EXPECT_NE(aborted.find("Executable compilation. Please confirm:"), std::string::npos) << aborted;
  EXPECT_EQ(test::readFile(game / "old.dat"), "old");
  EXPECT_FALSE(fs::exists(game / "level001.prj"));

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
    paths += (i == 17 ? "A title of forty characters, cut at 32!!" : "") + std::string("\r\n");
  test::writeFile(studio / "data/curpaths.ini", paths);
  compile();
  std::string program = test::readFile(game / "quarnexe");
  EXPECT_NE(program.find("A title of forty characters, cut"), std::string::npos);
  EXPECT_EQ(program.find("A title of forty characters, cut at"), std::string::npos);
  EXPECT_EQ(program.find("kelp-demo" + std::string(23, ' ')), std::string::npos);
}

// The list's screen: a click on an on/off box switches the entry, "Reset List" asks first (" NO "
// keeps the list), S saves the list under a name, "Executable Name" sets the game's title,
// "Reset List" answered " YES " resets the list, and the close box writes the working copy.
TEST_F(Executable, TheScreenEditsAndSavesTheList) {
  fs::create_directories(studio / "multilev");
  list({"./projects/game/one.prj"});
  const std::string reset = "1 move 520 182\n1 press left\n1 release left\n";
  test::writeFile(studio / "script.txt",
                  "1 move 370 58\n1 press left\n1 release left\n"  // the on/off box of entry 2
                      + reset + "1 tap RETURN\n" +                 // " NO "
                      "1 text mine\n1 tap S\n"
                      "1 text My Game\n1 move 520 210\n1 press left\n1 release left\n" +
                      reset + "1 tap DELETE\n" +  // " YES "
                      "1 move 620 10\n1 press left\n1 release left\n");
  test::ProcessResult r = test::runProgram(
      studio / "quarn", studio, {},
      {{"QUARN_LOG", (studio / "quarn.log").string()}, {"QUARN_SCRIPT", "script.txt"}}, 60, true);
  ASSERT_EQ(r.exitCode, 0);
  std::string log = test::readFile(studio / "quarn.log");
  size_t asked = log.find("Are you sure you want to reset the current list?");
  ASSERT_NE(asked, std::string::npos) << log;
  EXPECT_NE(log.find("Are you sure you want to reset the current list?", asked + 1), std::string::npos)
      << log;
  std::string saved = test::readFile(studio / "multilev/mine.mlv");
  EXPECT_EQ(saved.substr(0, saved.find("\r\n", saved.find("\r\n") + 2)),
            "./images/wait_.bmp|./images/black_.bmp|./projects/game/one.prj|1\r\n|||1")
      << "entry 2, empty, was switched on and kept through \" NO \" before the list was saved";
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 500);
  std::string entry = "./images/wait_.bmp|./images/anykey_.bmp|./projects/myprj/default_.prj|";
  std::string working = test::readFile(studio / "data/multilev.ini");
  EXPECT_TRUE(working.starts_with(entry + "1\r\n" + entry + "0\r\n"))
      << "the list was reset, and the close box wrote the working copy\n"
      << working.substr(0, 300);
  std::string paths = test::readFile(studio / "data/curpaths.ini");
  EXPECT_NE(paths.find("\r\nMy Game\r\n"), std::string::npos) << paths;
}

}  // namespace
}  // namespace quarn
