// The pieces of the executable compiler that work on files and bytes: the multi-project list,
// hash names, the scrambled copies, the title patch and the blanking of the program copy,
// visuals and the texture names of .x models, and the level check of a game.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "core/crlf_lines.h"
#include "core/scramble.h"
#include "project/copy_program.h"
#include "project/game_files.h"
#include "project/level_integrity.h"
#include "project/multi_project_list.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// The base folder with a trailing slash, onto which the list functions join relative names.
std::string base(const test::ScratchDir& dir) { return dir.path().string() + "/"; }

TEST(MultiProjectList, AMissingListIsTheDefaultListWithTheFirstEntrySwitchedOn) {
  test::ScratchDir dir;
  MultiProjectList list;
  // With no list path, the list is filled with defaults. Entry 0 names the wait and any-key images
  // and the default project, and its switch is 1; entry 1 is off.
  EXPECT_EQ(loadList(list, "", base(dir)), ListRead::Defaulted);
  EXPECT_EQ(list.entries[0], base(dir) + "images/wait_.bmp|" + base(dir) + "images/anykey_.bmp|" + base(dir) +
                                 "projects/myprj/default_.prj|1");
  EXPECT_EQ(list.entries[499], defaultListEntry(base(dir)));
  EXPECT_FALSE(entrySwitchedOn(list.entries[1]));
  // A folder in the list's place is no list: reported, and the defaults stand.
  fs::create_directories(dir / "data/multilev.ini");
  EXPECT_EQ(loadList(list, "", base(dir)), ListRead::Unreadable);
  EXPECT_TRUE(entrySwitchedOn(list.entries[0]));
}

TEST(MultiProjectList, SavedRelativeReadBackAbsoluteWithMissingLinesEmpty) {
  test::ScratchDir dir;
  fs::create_directories(dir / "multilev");
  std::string b = base(dir);
  MultiProjectList list;
  resetList(list, b);
  list.entries[3] = b + "images/a.bmp|" + b + "images/b.bmp|" + b + "projects/x/y.prj|1|carried";
  std::string path = b + "multilev/mine.mlv";
  // saveList writes 500 CRLF lines with the base replaced by "./", and fields after the switch are
  // kept. loadList makes the paths absolute again.
  ASSERT_TRUE(saveList(list, path, b));
  std::vector<std::string> lines = splitCrlfLines(test::readFile(path));
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines[3], "./images/a.bmp|./images/b.bmp|./projects/x/y.prj|1|carried");

  MultiProjectList back;
  ASSERT_EQ(loadList(back, path, b), ListRead::Loaded);
  EXPECT_EQ(back.entries, list.entries);

  // Backslashes of a hand-written list, and lines it lacks.
  test::writeFile(path, ".\\images\\c.bmp|x|.\\p.prj|1\r\n");
  ASSERT_EQ(loadList(back, path, b), ListRead::Loaded);
  EXPECT_EQ(back.entries[0], b + "images/c.bmp|x|" + b + "p.prj|1");
  EXPECT_EQ(back.entries[1], "");
}

TEST(MultiProjectList, ToggleSwapsTheSwitchAndAddsTheFieldWhenMissing) {
  MultiProjectList list;
  list.entries[2] = "a|b|c|1";
  list.entries[3] = "a|b";
  list.entries[4] = "a|b|c|on|five";
  // The fourth field goes from 1 to 0, and any other value, such as "on", becomes 1. Without a
  // fourth field, an empty third field and a 1 are added. Index 500 lies past the end and changes
  // nothing.
  toggleEntry(list, 2);
  toggleEntry(list, 3);
  toggleEntry(list, 4);
  toggleEntry(list, 500);  // outside the list: nothing
  EXPECT_EQ(list.entries[2], "a|b|c|0");
  EXPECT_EQ(list.entries[3], "a|b||1");
  EXPECT_EQ(list.entries[4], "a|b|c|1|five");
}

TEST(MultiProjectList, GameLevelsNameTheImagesOfSwitchedOnEntriesOnly) {
  MultiProjectList list;
  list.entries.fill("/s/images/w.bmp|/s/images/k.bmp|/s/p.prj|0");
  list.entries[0] = "/s/images/w.bmp|/s/images/k.bmp|/s/p.prj|1";
  list.entries[3] = "/s/images/i_320x240.bmp|/s/images/black_.bmp|/s/q.prj|1|extra";
  // One line for each of the 500 entries. A switched-on entry gives the file names of its two
  // images, without folders, and its fifth field; an entry that is off gives "||".
  std::vector<std::string> lines = splitCrlfLines(gameLevelsText(list));
  ASSERT_EQ(lines.size(), 500u);
  EXPECT_EQ(lines[0], "w.bmp|k.bmp|");
  EXPECT_EQ(lines[1], "||");
  EXPECT_EQ(lines[2], "||");
  EXPECT_EQ(lines[3], "i_320x240.bmp|black_.bmp|extra");
}

// Hashes the lower-cased path as h = h * 31 + b over signed bytes and prints it as 8 upper-case
// hex digits plus ".dat". 97 * 31 + 98 = 3105 = 0xC21, and the byte 0xE9 counts as -23, giving
// FFFFFFE9.
TEST(HashedFileName, LowerCasedPathHashedBy31AsSignedBytes) {
  // h = h * 31 + b: "ab" is 97 * 31 + 98.
  EXPECT_EQ(hashedFileName("ab"), "00000C21.dat");
  EXPECT_EQ(hashedFileName("AB"), "00000C21.dat");
  // A byte above 127 counts as negative: 0xE9 is -23.
  EXPECT_EQ(hashedFileName("\xE9"), "FFFFFFE9.dat");
  // Tabs hash as spaces; a long path wraps in 32 bits.
  EXPECT_EQ(hashedFileName("a\tb"), hashedFileName("a b"));
  EXPECT_EQ(hashedFileName("/studio/visuals/ball.v3d").size(), 12u);
  // Two spellings of one file are two names.
  EXPECT_NE(hashedFileName("/s/visuals/ball.v3d"), hashedFileName("/s/visuals/../visuals/ball.v3d"));
  // The name null_.wav comes back as it stands, with no hash.
  EXPECT_EQ(hashedFileName("/s/sounds/null_.wav"), "null_.wav");
}

TEST(ScrambleCopy, RoundTripsAndLeavesTheBytesAfterTheLastWholeWord) {
  test::ScratchDir dir;
  // Scrambling works on 4-byte words read in native byte order. Ten bytes give two scrambled
  // words, and the last two bytes are copied as they are.
  std::string plain = "0123456789";  // 10 bytes: two words and two bytes more
  test::writeFile(dir / "ten.dat", plain);
  ASSERT_TRUE(scrambleCopy((dir / "ten.dat").string(), (dir / "s.dat").string(), false));
  std::string scrambled = test::readFile(dir / "s.dat");
  ASSERT_EQ(scrambled.size(), 10u);
  uint32_t first = 0, stored = 0;
  std::memcpy(&first, plain.data(), 4);
  std::memcpy(&stored, scrambled.data(), 4);
  EXPECT_EQ(stored, scrambleWord(first));
  EXPECT_NE(scrambled.substr(4, 4), plain.substr(4, 4));
  EXPECT_EQ(scrambled.substr(8), "89");
  std::string back = scrambled;
  unscrambleBytes({reinterpret_cast<uint8_t*>(back.data()), back.size()});
  EXPECT_EQ(back, plain);

  // In place, and a missing source writes nothing.
  ASSERT_TRUE(scrambleCopy((dir / "ten.dat").string(), (dir / "ten.dat").string(), false));
  EXPECT_EQ(test::readFile(dir / "ten.dat"), scrambled);
  // When the source does not exist, scrambleCopy fails and no output file is created.
  EXPECT_FALSE(scrambleCopy((dir / "none.dat").string(), (dir / "out.dat").string(), false));
  EXPECT_FALSE(fs::exists(dir / "out.dat"));
}

TEST(ScrambleCopy, WithNoEncryptOnlyProjectsAreScrambled) {
  test::ScratchDir dir;
  test::writeFile(dir / "level.prj", "12345678");
  test::writeFile(dir / "sound.wav", "12345678");
  // With the third argument true, the .prj file is scrambled, while the .wav file is copied byte
  // for byte even under a .dat name.
  ASSERT_TRUE(scrambleCopy((dir / "level.prj").string(), (dir / "out.prj").string(), true));
  ASSERT_TRUE(scrambleCopy((dir / "sound.wav").string(), (dir / "out.dat").string(), true));
  EXPECT_NE(test::readFile(dir / "out.prj"), "12345678");
  EXPECT_EQ(test::readFile(dir / "out.dat"), "12345678");
}

std::vector<uint8_t> bytesOf(const std::string& s) { return {s.begin(), s.end()}; }

TEST(CopyProgram, TheTitleIsPaddedOrCutTo32BytesInEveryPlaceholder) {
  // The placeholder is "kelp-demo" padded with spaces to 32 bytes. Each whole occurrence becomes
  // the title, padded with spaces or cut to 32 bytes, and patchTitle returns how many occurrences
  // it replaced. The bare "kelp-demo tail" is no match.
  std::string placeholder = titlePlaceholder();
  ASSERT_EQ(placeholder, "kelp-demo" + std::string(23, ' '));
  struct Case {
    std::string title;
    std::string expected;
  } cases[] = {
      {"Level", "Level" + std::string(27, ' ')},
      {"A title of forty characters, cut at 32!!", "A title of forty characters, cut"},
      {"", std::string(32, ' ')},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> program = bytesOf("head" + placeholder + "middle" + placeholder + "kelp-demo tail");
    EXPECT_EQ(patchTitle(program, c.title), 2) << c.title;
    EXPECT_EQ(std::string(program.begin(), program.end()),
              "head" + c.expected + "middle" + c.expected + "kelp-demo tail")
        << c.title;
  }
}

TEST(CopyProgram, BlanksFromOneByteAfterTheFirstMarkerUpToTheNext) {
  std::array<uint8_t, 8> m = editorCodeMarker();
  std::string marker(m.begin(), m.end());
  ASSERT_EQ(marker, "\x40\x48\x83\xC0\x03\x83\xE8\x03");
  std::vector<uint8_t> program = bytesOf("code" + marker + "editor" + marker + "game");
  // Blanking starts one byte into the first marker, so 0x40 stays. The marker's other 7 bytes plus
  // the 6 of "editor" make 13 zeros, and the blanking stops at the second marker.
  EXPECT_EQ(blankEditorCode(program), 13u);
  EXPECT_EQ(std::string(program.begin(), program.end()),
            "code\x40" + std::string(13, '\0') + marker + "game");
  // Without a second marker the blanking runs to the end; without any, nothing changes.
  program = bytesOf("code" + marker + "rest");
  // Without a second marker the blanking runs to the end: 7 marker bytes plus the 4 of "rest" make
  // 11.
  EXPECT_EQ(blankEditorCode(program), 11u);
  EXPECT_EQ(std::string(program.begin(), program.end()), "code\x40" + std::string(11, '\0'));
  program = bytesOf("no markers");
  EXPECT_EQ(blankEditorCode(program), 0u);
}

TEST(CopyProgram, CopiesAnExecutableAndWritesNothingWithoutASource) {
  test::ScratchDir dir;
  std::string marker = "\x40\x48\x83\xC0\x03\x83\xE8\x03";
  test::writeFile(dir / "program", titlePlaceholder() + marker + "xx" + marker);
  // The copy gets the title patched and the code blanked: "Game" plus 28 spaces, then 0x40, then 7
  // + 2 = 9 zeros, then the second marker. The copy is also given owner-execute permission.
  ASSERT_EQ(copyProgram((dir / "program").string(), (dir / "copy").string(), "Game"), ProgramCopy::Copied);
  EXPECT_EQ(test::readFile(dir / "copy"),
            "Game" + std::string(28, ' ') + "\x40" + std::string(9, '\0') + marker);
  EXPECT_NE(fs::status(dir / "copy").permissions() & fs::perms::owner_exec, fs::perms::none);
  EXPECT_EQ(copyProgram((dir / "none").string(), (dir / "copy2").string(), "Game"),
            ProgramCopy::SourceMissing);
  EXPECT_FALSE(fs::exists(dir / "copy2"));
}

TEST(CopyVisual, PartFilesGoInUnderHashNamesAndTheLinesNameThem) {
  test::ScratchDir dir;
  std::string b = base(dir);
  fs::create_directories(dir / "visuals");
  fs::create_directories(dir / "game");
  test::writeFile(dir / "visuals/skin.bmp", "skin pixels");
  test::writeFile(dir / "visuals/default_.3ds", "default model");
  std::vector<std::string> fields(30, "0");
  fields[0] = "part";
  fields[1] = "./visuals/skin.bmp";
  // The backslash path is read as the slash form under the base, so its hash name below is taken
  // from b + "visuals/gone.3ds".
  fields[2] = ".\\visuals\\gone.3ds";  // missing: its folder's default goes in under its name
  fields[29] = "";
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) line += (i ? "|" : "") + fields[i];
  test::writeFile(dir / "visuals/ball.v3d", line + "\r\n\r\nkept after the parts\r\n");

  std::vector<std::string> wrote;
  GameFileSink sink{[&](const std::string& w) { wrote.push_back(w); }, {}};
  // Part files are copied scrambled under their hash names, and a part file that does not exist is
  // replaced by its folder's default_.3ds. Fields 2 and 3 of the first line, counted from 1, are
  // rewritten to "./" plus the hash name. The lines after the blank line are kept, and the sink is
  // told of three written files.
  ASSERT_TRUE(copyVisual(b + "visuals/ball.v3d", b + "game/V.dat", b, false, sink));
  std::string skinName = hashedFileName(b + "visuals/skin.bmp");
  std::string modelName = hashedFileName(b + "visuals/gone.3ds");
  std::string copied = test::readFile(dir / ("game/" + skinName));
  unscrambleBytes({reinterpret_cast<uint8_t*>(copied.data()), copied.size()});
  EXPECT_EQ(copied, "skin pixels");
  copied = test::readFile(dir / ("game/" + modelName));
  unscrambleBytes({reinterpret_cast<uint8_t*>(copied.data()), copied.size()});
  EXPECT_EQ(copied, "default model");
  std::vector<std::string> out = splitCrlfLines(test::readFile(dir / "game/V.dat"));
  ASSERT_EQ(out.size(), 3u);
  EXPECT_EQ(listField(out[0], 2), "./" + skinName);
  EXPECT_EQ(listField(out[0], 3), "./" + modelName);
  EXPECT_EQ(listField(out[0], 4), "0");
  EXPECT_EQ(out[2], "kept after the parts");
  EXPECT_EQ(wrote.size(), 3u);
}

TEST(TextureNames, NamesEndAtBmpOrPpmAndNeverCarryAFolder) {
  // The explicit length of 42 keeps the NUL inside the text, and "stone.ppm" starts right after
  // it.
  std::string x = std::string("TextureFilename { \"wood.BMP\"; }\0stone.ppm", 42) +
                  " \"../../../etc/evil.bmp\" \"C:\\tex\\win.bmp\" \"wood.BMP\"";
  // Names end at .bmp or .ppm in any case and lose any folder part, slash or backslash. They are
  // listed in order of first appearance with repeats dropped, so the second "wood.BMP" adds
  // nothing.
  EXPECT_EQ(textureNames(x), (std::vector<std::string>{"wood.BMP", "stone.ppm", "evil.bmp", "win.bmp"}));
  EXPECT_TRUE(textureNames("").empty());
  EXPECT_TRUE(textureNames(".bm").empty());
}

TEST(LevelIntegrity, ALevelMustMatchItsChecksumAndUnscrambleToProjectText) {
  std::string level = ";Level\r\n1\r\nCamera|x\r\n";
  scrambleBytes({reinterpret_cast<uint8_t*>(level.data()), level.size()});
  // The checksum text holds "name|CRC" lines. A scrambled level whose CRC matches is Intact, and
  // with no checksums a level that unscrambles to project text is Intact too.
  std::string sums = levelChecksumsText({{"level001.prj", levelCrc(level)}});
  EXPECT_EQ(checkLevel("level001.prj", level, sums), LevelCheck::Intact);
  EXPECT_EQ(checkLevel("level001.prj", level, ""), LevelCheck::Intact);

  std::string tampered = level;
  tampered[9] ^= 1;  // one bit: still text, but no longer the level that was compiled
  EXPECT_EQ(checkLevel("level001.prj", tampered, sums), LevelCheck::Damaged);
  EXPECT_EQ(checkLevel("level001.prj", level, "level001.prj|0BADF00D\r\n"), LevelCheck::Damaged);
  // Without a checksum, bytes that do not unscramble to project text.
  EXPECT_EQ(checkLevel("level001.prj", std::string(16, '\xFF'), ""), LevelCheck::Damaged);
  EXPECT_EQ(checkLevel("level001.prj", ";plain text is not scrambled", ""), LevelCheck::Damaged);
  EXPECT_EQ(checkLevel("level001.prj", "", ""), LevelCheck::Damaged);
}

}  // namespace
}  // namespace quarn
