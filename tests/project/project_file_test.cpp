/*
 * Exercises loading and saving of project files in a scratch program folder. LoadProject reads a
 * .prj and the .col collision file beside it, turns "./" paths into paths under the base directory
 * and writes each brain out to a freshly numbered working file. SaveProject writes everything back
 * with "./" paths, brains inlined after "@n" lines and the collision table in the .col. Most tests
 * first install the hand-written fixture through installFixture, then check element fields, the
 * collision table in engine memory and the view settings. Others cover round-trip stability, a
 * missing file, a save cut short by a file size limit, element range files and stand-alone games.
 */
#include "project/project_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <cstring>

#include "project/collision_file.h"
#include "project/working_brains.h"
#include "tests/project/project_fixture.h"
#include "world/element_line.h"

namespace quarn {
namespace {

using test::ProjectFixture;
using test::readFile;
using test::writeFile;

// Builds a 65536-byte collision file. Each (offset, value) pair sets one byte, which the tests
// index as row * 256 + column. Six 32-bit words then go at byte 65036; the load test reads them
// back as scene distance 25, hood top 100, hood bottom 400 and hood type 2, then 0 and viewField.
std::string colBytes(const std::vector<std::pair<int, uint8_t>>& bytes, int32_t viewField = 100) {
  std::string col(65536, '\0');
  for (auto [at, v] : bytes) col[static_cast<size_t>(at)] = static_cast<char>(v);
  const int32_t words[] = {25, 100, 400, 2, 0, viewField};
  std::memcpy(col.data() + 65036, words, sizeof words);
  return col;
}

class ProjectFileTest : public ::testing::Test, public ProjectFixture {
 protected:
  // Copies the hand-written fixture (and the brain source it names) into the program folder.
  std::string installFixture() {
    std::filesystem::copy_file(test::fixturePath("handwritten.prj"), dir / "projects/fixture.prj");
    // Row 0 column 1 gets 3 and row 1 column 2 gets 11, which the load test reads back as table[1]
    // and table[256 + 2].
    writeFile(dir / "projects/fixture.col", colBytes({{0 * 256 + 1, 3}, {1 * 256 + 2, 11}}));
    // The fixture's third element names this brain source; loading copies it byte for byte,
    // trailing CRLF included, into a working file.
    writeFile(dir / "brains/walk.brn", "; walking\r\nvar step\r\n");
    return path("projects/fixture.prj");
  }
};

TEST_F(ProjectFileTest, HandWrittenProjectLoadsWithBaseDirectory) {
  int shown = 0;
  // Counts progress messages. An editor load shows exactly one; in the stand-alone test below any
  // message fails.
  context.showProgress = [&](std::string_view text) {
    EXPECT_EQ(text, "Loading data, please wait...");
    ++shown;
  };
  ASSERT_EQ(LoadProject(memory, st, project, context, installFixture()), ProjectLoad::Loaded);
  EXPECT_EQ(shown, 1);
  // lastElement is the highest index, so 2 means three elements, 0 to 2.
  EXPECT_EQ(project.lastElement, 2);
  EXPECT_EQ(project.headerText, "Hand-written fixture");
  EXPECT_EQ(field(0, 2), base + "cameras/default_.03d");
  EXPECT_EQ(field(1, 3), base + "sounds/engine.wav");
  EXPECT_EQ(field(2, 37), "10/20/110/60/3x4");
  EXPECT_EQ(project.backgroundImage, base + "images/back.bmp");
  EXPECT_EQ(project.trailerNumber, 1);  // 0 in the file
  EXPECT_EQ(project.sharedList, "1,2(5)");

  // Brains: two from the section, one copied from the file field 4 named.
  EXPECT_EQ(field(0, 4), base + "brains/1.bra");
  EXPECT_EQ(field(1, 4), base + "brains/2.bra");
  EXPECT_EQ(field(2, 4), base + "brains/3.bra");
  // Brains taken from the file's brain section come out without a trailing line break, while the
  // copied source keeps its own final CRLF.
  EXPECT_EQ(readFile(dir / "brains/1.bra"), "; camera brain\r\nvar turn\r\nturn = 1");
  EXPECT_EQ(readFile(dir / "brains/2.bra"), "; car brain\r\nlabel top\r\ngoto top");
  EXPECT_EQ(readFile(dir / "brains/3.bra"), "; walking\r\nvar step\r\n");

  // The table is in engine memory, so these bytes are what LoadProject copied out of fixture.col.
  const uint8_t* table = collisionTable(memory);
  EXPECT_EQ(table[1], 3);
  EXPECT_EQ(table[256 + 2], 11);
  EXPECT_EQ(project.view.sceneDistance, 25);
  EXPECT_EQ(project.view.hoodTop, 100);
  EXPECT_EQ(project.view.hoodBottom, 400);
  EXPECT_EQ(project.view.hoodType, 2);
  EXPECT_EQ(project.fogStart, 10240);
  EXPECT_EQ(project.sceneColour, 0xFF000000u);
  // The streamed warnings.front() is only evaluated when the expectation fails, so an empty vector
  // is never read.
  EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Save, load the saved file and save again must give byte-identical .prj and .col files, so the
// save carries everything the load reads.
TEST_F(ProjectFileTest, SaveLoadSaveIsStable) {
  LoadProject(memory, st, project, context, installFixture());
  std::string a = path("projects/a.prj");
  std::string b = path("projects/b.prj");
  ASSERT_TRUE(SaveProject(memory, st, project, context, a));
  // This second load goes on from working brain 4 because the first load in this test used 1 to 3.
  ASSERT_EQ(LoadProject(memory, st, project, context, a), ProjectLoad::Loaded);
  EXPECT_EQ(field(0, 4), base + "brains/4.bra");  // a fresh working file each load
  ASSERT_TRUE(SaveProject(memory, st, project, context, b));
  EXPECT_EQ(readFile(dir / "projects/a.prj"), readFile(dir / "projects/b.prj"));
  EXPECT_EQ(readFile(dir / "projects/a.col"), readFile(dir / "projects/b.col"));

  std::string saved = readFile(dir / "projects/a.prj");
  // The file opens with ';' and the header text, then the element count (lastElement + 1 = 3),
  // then the first element line, which starts with its kind name.
  EXPECT_EQ(saved.substr(0, 27), ";Hand-written fixture\r\n3\r\nC");
  EXPECT_NE(saved.find("Camera|./cameras/default_.03d|./sounds/null_.wav|-|"), std::string::npos);
  EXPECT_NE(saved.find("Score|./sprites/digits.pcx|./sounds/null_.wav|-|10|"), std::string::npos)
      << "field 4 is always \"-\" when saved";
  // No absolute base path may reach the saved file; paths go back to the "./" form.
  EXPECT_EQ(saved.find(base), std::string::npos);
  // After the elements comes a line with background image, trailer number and shared list joined
  // by '|'. Each brain follows as an "@index" line and then its text.
  EXPECT_NE(
      saved.find("\r\n./images/back.bmp|1|1,2(5)\r\n@0\r\n; camera brain\r\nvar turn\r\nturn = 1\r\n@1\r\n"),
      std::string::npos);
  EXPECT_NE(saved.find("@2\r\n; walking\r\nvar step\r\n"), std::string::npos);
  // The .col file keeps its fixed 65536-byte size.
  EXPECT_EQ(readFile(dir / "projects/a.col").size(), 65536u);
}

TEST_F(ProjectFileTest, SaveClearsChannelsBeyondTheLastElementAndStoresViewSettings) {
  LoadProject(memory, st, project, context, installFixture());
  uint8_t* table = collisionTable(memory);
  table[5 * 256 + 9] = 4;  // both beyond element 2: cleared
  table[1 * 256 + 9] = 6;  // row inside: kept
  project.view.viewField = 60;
  ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/c.prj")));
  std::string col = readFile(dir / "projects/c.col");
  EXPECT_EQ(col[5 * 256 + 9], 0);
  EXPECT_EQ(col[1 * 256 + 9], 6);
  EXPECT_EQ(col[1], 3);
  // The words are read back from the same offset colBytes wrote them to; viewField was set to 60
  // before the save.
  int32_t words[6];
  std::memcpy(words, col.data() + 65036, sizeof words);
  EXPECT_EQ(words[0], 25);
  EXPECT_EQ(words[3], 2);
  EXPECT_EQ(words[4], 0);
  EXPECT_EQ(words[5], 60);
}

TEST_F(ProjectFileTest, MissingFileGivesANewProjectWithTheDefaultCamera) {
  // A byte set beforehand shows that a missing file also clears the collision table.
  collisionTable(memory)[77] = 9;
  EXPECT_EQ(LoadProject(memory, st, project, context, path("projects/none.prj")), ProjectLoad::NewProject);
  EXPECT_EQ(project.lastElement, 0);
  // The default camera, its brain an empty working file (no "Brain not found" when it compiles).
  std::string brain = lineFieldText(st, project.line(0), line_field::kBrain);
  ASSERT_TRUE(std::filesystem::is_regular_file(brain)) << brain;
  EXPECT_EQ(readFile(brain), "");
  // The working brain path changes with every load, so it is swapped for "-" before comparing with
  // the default camera line for this base.
  std::string line(project.line(0).view());
  EXPECT_EQ(line.replace(line.find(brain), brain.size(), "-"), defaultCameraLine(base));
  EXPECT_EQ(collisionTable(memory)[77], 0);
  EXPECT_TRUE(warnings.empty());

  // Saving it writes the camera with relative paths and an empty brain.
  ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/new.prj")));
  std::string saved = readFile(dir / "projects/new.prj");
  // A new project saves as an empty header ";", count 1, the camera line with "./" paths, the
  // trailer "|1|" and an empty brain under "@0".
  EXPECT_EQ(saved, ";\r\n1\r\n" + defaultCameraLine("./") + "\r\n|1|\r\n@0\r\n");
}

// A failed save must leave the previous keep.prj and keep.col untouched and leave no file with
// ".quarn-save" in its name.
TEST_F(ProjectFileTest, FailedSaveLeavesThePreviousFilesWhole) {
  LoadProject(memory, st, project, context, installFixture());
  std::string target = path("projects/keep.prj");
  ASSERT_TRUE(SaveProject(memory, st, project, context, target));
  std::string oldPrj = readFile(dir / "projects/keep.prj");
  std::string oldCol = readFile(dir / "projects/keep.col");

  project.headerText = std::string(3000, 'h');  // the new file is larger than the limit below
  collisionTable(memory)[1] = 7;
  // A file size limit makes the write fail part-way, as a full disk would.
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  // SIGXFSZ is ignored so that the oversized write fails with an error instead of ending the test
  // process. The limit and handler are restored right after the save, before any assertion could
  // return early.
  auto oldHandler = signal(SIGXFSZ, SIG_IGN);
  rlimit small = old;
  // 1024 bytes is below the 3000-byte header, so the .prj cannot be written whole.
  small.rlim_cur = 1024;
  setrlimit(RLIMIT_FSIZE, &small);
  bool saved = SaveProject(memory, st, project, context, target);
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved);
  EXPECT_TRUE(warned("cannot write project"));
  EXPECT_EQ(readFile(dir / "projects/keep.prj"), oldPrj);
  EXPECT_EQ(readFile(dir / "projects/keep.col"), oldCol);
  for (const auto& entry : std::filesystem::directory_iterator(dir / "projects")) {
    EXPECT_EQ(entry.path().filename().string().find(".quarn-save"), std::string::npos) << entry.path();
  }
}

// SaveElementRange writes only elements 1 to 2, under the given header and a count of 2. It
// numbers their brains @0 and @1 and leaves out the trailer line.
TEST_F(ProjectFileTest, ElementRangeHasNoTrailerAndNumbersBrainsFromZero) {
  LoadProject(memory, st, project, context, installFixture());
  ASSERT_TRUE(SaveElementRange(st, project, context, path("elements.ele"), "two", 1, 2));
  std::string text = readFile(dir / "elements.ele");
  EXPECT_EQ(text.substr(0, 9), ";two\r\n2\r\n");
  EXPECT_NE(text.find("|./visuals/car.v3d|"), std::string::npos);
  EXPECT_EQ(text.find("Camera"), std::string::npos);
  // "|0|0|0|0" ends the last element line, so "@0" follows the elements directly, with no trailer
  // between.
  EXPECT_NE(text.find("|0|0|0|0\r\n@0\r\n; car brain\r\n"), std::string::npos);
  EXPECT_NE(text.find("@1\r\n; walking\r\n"), std::string::npos);
  EXPECT_EQ(text.find("back.bmp"), std::string::npos);

  // Loaded back, it has no trailer and both brains.
  ASSERT_EQ(LoadProject(memory, st, project, context, path("elements.ele")), ProjectLoad::Loaded);
  EXPECT_EQ(project.lastElement, 1);
  EXPECT_EQ(project.backgroundImage, "");
  EXPECT_EQ(readFile(field(0, 4)), "; car brain\r\nlabel top\r\ngoto top");
  EXPECT_EQ(readFile(field(1, 4)), "; walking\r\nvar step\r\n");

  // After the reload lastElement is 1, so a range up to 5 is refused and no file is written at
  // all.
  EXPECT_FALSE(SaveElementRange(st, project, context, path("bad.ele"), "", 1, 5));
  EXPECT_FALSE(std::filesystem::exists(dir / "bad.ele"));
}

// Each call hands out the next number. Stand-alone mode drops the "brains/" folder but keeps
// counting, which gives 3.
TEST_F(ProjectFileTest, WorkingBrainPathsCountUpForTheLifeOfTheProcess) {
  EXPECT_EQ(NextWorkingBrainPath(project, context), base + "brains/1.bra");
  EXPECT_EQ(NextWorkingBrainPath(project, context), base + "brains/2.bra");
  context.standAlone = true;
  EXPECT_EQ(NextWorkingBrainPath(project, context), base + "3.bra");
}

// A stand-alone game loads a level from the base folder itself and writes working brains as base +
// n.bra. scrambleInPlace is called exactly for the two brains from the file's brain section, in
// order.
TEST_F(ProjectFileTest, StandAloneGamesScrambleExtractedBrains) {
  std::filesystem::copy_file(test::fixturePath("handwritten.prj"), dir / "level001.prj");
  writeFile(dir / "brains/walk.brn", "x\r\n");
  context.standAlone = true;
  std::vector<std::string> scrambled;
  context.scrambleInPlace = [&](std::string_view p) {
    scrambled.emplace_back(p);
    return true;
  };
  // Any progress message in stand-alone mode fails the test.
  context.showProgress = [](std::string_view) { FAIL() << "no progress message in a game"; };
  LoadProject(memory, st, project, context, path("level001.prj"));
  EXPECT_EQ(scrambled, (std::vector<std::string>{base + "1.bra", base + "2.bra"}));
}

}  // namespace
}  // namespace quarn
