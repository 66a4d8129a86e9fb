// Which files of a game folder are read back unscrambled, decided by name alone.

#include "core/game_folder_files.h"

#include <gtest/gtest.h>

#include <string>

#include "core/scramble.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

using test::ScratchDir;

std::string scrambled(std::string bytes) {
  scrambleBytes({reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()});
  return bytes;
}

struct GameFolderFiles : ::testing::Test {
  ScratchDir dir;
  GameFolderFiles() { test::writeFile(dir / "multilev.ini", "intro.pcx|Ready_.PCX|x\r\n||\r\n"); }
  ~GameFolderFiles() override { clearScrambledGameFolder(); }
};

TEST_F(GameFolderFiles, OnlyWhatTheCompilerScramblesReadsAsScrambled) {
  setScrambledGameFolder(dir.str(), false);
  struct Case {
    const char* name;
    bool scrambled;
  } cases[] = {
      {"1A2B3C4D.dat", true},                        // an aspect, sound or visual part
      {"1a2b3c4d.DAT", true},                        // names are matched in any case
      {"1A2B3C4D.002", true},                        // its numbered companion
      {"1A2B3C4D.avi", false},                       // no companion
      {"1A2B3C4.dat", false},                        // seven digits are no hash name
      {"car.x", true},                               // an .x model and its frames
      {"car_002.x", true},     {"hood0a.x", false},  // the data files' hood models
      {"hood4b.x", false},     {"tex.bmp", true},    // a model's texture
      {"tex.ppm", true},       {"tex.pcx", false},   // its plain twin
      {"resume_.bmp", false},                        // data pictures
      {"end_.bmp", false},     {"panels.pcx", false},
      {"intro.pcx", true},                    // the loading images multilev.ini names
      {"ready_.pcx", true},    {"x", false},  // multilev.ini's third field names nothing
      {"3.bra", true},                        // a working brain
      {"level001.prj", true},  {"level001.col", false},
      {"multilev.ini", false}, {"globvars.dat", false},
      {"curr0.dat", false},    {"font.fnt", false},
      {"config.ini", false},
  };
  for (const Case& c : cases) EXPECT_EQ(storedScrambled(dir.str() + c.name), c.scrambled) << c.name;
  // Only the folder itself: not a sub-folder, not another folder.
  EXPECT_FALSE(storedScrambled(dir.str() + "sub/1A2B3C4D.dat"));
  EXPECT_FALSE(storedScrambled(dir.path().parent_path().string() + "/1A2B3C4D.dat"));
  EXPECT_FALSE(storedScrambled(dir.str()));
}

TEST_F(GameFolderFiles, NoEncryptLeavesOnlyTheLevelsScrambledAndTheStudioNothing) {
  setScrambledGameFolder(dir.str(), true);
  EXPECT_TRUE(storedScrambled(dir.str() + "level002.prj"));
  for (const char* name : {"1A2B3C4D.dat", "car.x", "tex.bmp", "intro.pcx", "3.bra"})
    EXPECT_FALSE(storedScrambled(dir.str() + name)) << name;
  clearScrambledGameFolder();
  for (const char* name : {"level002.prj", "1A2B3C4D.dat"})
    EXPECT_FALSE(storedScrambled(dir.str() + name)) << name;
}

TEST_F(GameFolderFiles, ResourcesReadBackAsTheyWereBeforeScrambling) {
  const std::string picture = "BM picture bytes, 10 more";  // 25 bytes: a part word at the end
  test::writeFile(dir / "0000ABCD.dat", scrambled(picture));
  test::writeFile(dir / "resume_.bmp", picture);
  test::writeFile(dir / "empty.x", "");
  setScrambledGameFolder(dir.str(), false);
  std::string bytes;
  ASSERT_EQ(readStoredFile(dir.str() + "0000ABCD.dat", 1 << 10, bytes), FileRead::Ok);
  EXPECT_EQ(bytes, picture);
  ASSERT_EQ(readStoredFile(dir.str() + "resume_.bmp", 1 << 10, bytes), FileRead::Ok);
  EXPECT_EQ(bytes, picture);
  ASSERT_EQ(readStoredFile(dir.str() + "empty.x", 1 << 10, bytes), FileRead::Ok);
  EXPECT_TRUE(bytes.empty());
  EXPECT_EQ(readStoredFile(dir.str() + "0000ABCD.dat", 8, bytes), FileRead::TooLarge);
  EXPECT_EQ(readStoredFile(dir.str() + "gone.dat", 1 << 10, bytes), FileRead::Missing);
  EXPECT_EQ(readStoredFile(dir.str(), 1 << 10, bytes), FileRead::Missing);
}

}  // namespace
}  // namespace quarn
