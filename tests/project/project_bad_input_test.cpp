/*
 * Feeds malformed project text to LoadProject through ProjectFixture and checks what is kept, cut,
 * defaulted or warned about. The text is an optional ';' header, a count line, '|'-separated
 * element lines, a trailer line, then "@n" brain sections. Each section's text goes into the
 * working brain file named in field 4 of its element. Several tests then call SaveProject and load
 * again to check the result holds across a round trip.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "project/collision_file.h"
#include "project/project_file.h"
#include "tests/project/project_fixture.h"
#include "world/element_line.h"

namespace quarn {
namespace {

using test::ProjectFixture;
using test::readFile;
using test::writeFile;

// An element line of the given kind whose name is `name`, with every numeric field 0.
std::string elementLine(const std::string& name, int kind = 11) {
  // Fields 1 to 4 are name, visual, sound and brain source ("-" for none). Zeros fill fields 5 to
  // 35, the kind is field 36, and "0/1" is field 38.
  std::string line = name + "|./visuals/x.v3d|./sounds/null_.wav|-";
  for (int f = 5; f <= 35; ++f) line += "|0";
  line += "|" + std::to_string(kind) + "|0|0/1";
  return line;
}

// Appends count sections "@i" each holding the line "brain i", all CRLF-ended.
std::string withBrains(std::string text, int count) {
  for (int i = 0; i < count; ++i) text += "@" + std::to_string(i) + "\r\nbrain " + std::to_string(i) + "\r\n";
  return text;
}

class BadProjectInput : public ::testing::Test, public ProjectFixture {
 protected:
  // Writes the bytes as projects/p.prj in the fixture folder and loads them into the fixture's
  // shared state.
  ProjectLoad load(const std::string& bytes) {
    writeFile(dir / "projects/p.prj", bytes);
    return LoadProject(memory, st, project, context, path("projects/p.prj"));
  }
};

// The short line ends the element list after "a", so lastElement is 0, the index of the last
// element. That line is then read as the trailer, and its "x" draws a warning. The brain section
// still reaches element 0.
TEST_F(BadProjectInput, ALineWithFewerFieldsEndsTheElementList) {
  ASSERT_EQ(
      load(withBrains(";h\r\n3\r\n" + elementLine("a") + "\r\nshort|x|y\r\n" + elementLine("b") + "\r\n", 1)),
      ProjectLoad::Loaded);
  EXPECT_EQ(project.lastElement, 0);
  EXPECT_EQ(project.backgroundImage, "short");  // the stopping line is the trailer
  EXPECT_EQ(project.trailerNumber, 1);
  EXPECT_TRUE(warned("\"x\" is not a number"));
  EXPECT_EQ(readFile(field(0, 4)), "brain 0");
}

// With no ';' line, the first line is taken as the count.
TEST_F(BadProjectInput, WithoutAHeaderLineTheFirstLineIsStillTheCount) {
  load(withBrains("2\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n", 1));
  EXPECT_EQ(project.headerText, "");
  EXPECT_EQ(project.lastElement, 1);
  EXPECT_EQ(field(0, 1), "a");

  // With two ';' lines the later one becomes the header text, "a" is consumed as the count, and
  // "b" becomes element 0.
  load(withBrains(";first\r\n;second\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n", 1));
  EXPECT_EQ(project.headerText, "second");
  EXPECT_EQ(project.lastElement, 0);  // "a" stood where the count belongs
  EXPECT_EQ(field(0, 1), "b");
}

// Working brain paths are still assigned in field 4, but with no sections no file is created, and
// each missing section is warned about.
TEST_F(BadProjectInput, AMissingBrainSectionLeavesThoseElementsWithoutBrainFiles) {
  load(";\r\n2\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n");
  EXPECT_EQ(project.lastElement, 1);
  EXPECT_EQ(field(1, 4), base + "brains/2.bra");
  EXPECT_FALSE(std::filesystem::exists(field(0, 4)));
  EXPECT_FALSE(std::filesystem::exists(field(1, 4)));
  EXPECT_TRUE(warned("no brain section for element 0"));
}

TEST_F(BadProjectInput, FewerBrainsThanElements) {
  load(withBrains(";\r\n2\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n", 1));
  EXPECT_EQ(readFile(field(0, 4)), "brain 0");
  EXPECT_FALSE(std::filesystem::exists(field(1, 4)));
  EXPECT_TRUE(warned("no brain section for element 1"));
}

// "@0" followed directly by "@1" gives an empty brain. The last section's final line end is not
// part of its brain.
TEST_F(BadProjectInput, EmptyBrainsStayEmpty) {
  load(";\r\n2\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n@0\r\n@1\r\nlast\r\n");
  EXPECT_EQ(readFile(field(0, 4)), "");
  EXPECT_EQ(readFile(field(1, 4)), "last");
}

// Each long line exceeds 2044 once the working brain path replaces "-". The name or field 2 is
// cut, while the brain path, kind and last field survive. In the third case, substr(16) drops
// "|./visuals/x.v3d", so the name is "x" and field 2 is the long path. nextWorkingBrain = 1 fixes
// element 0's file as brains/1.bra.
TEST_F(BadProjectInput, OverlongLinesGiveUpOtherTextNeverTheirBrain) {
  struct Case {
    const char* what;
    std::string line;
    std::string cutWarning;
  } cases[] = {
      // Fits as read, but not once the working brain path replaces "-".
      {"name just short of 2044", elementLine(std::string(2030, 'n')), "name cut from 2030 to"},
      {"name of 5000", elementLine(std::string(5000, 'n')), "name cut from 5000 to"},
      {"long aspect path", "x|./visuals/" + std::string(4000, 'v') + elementLine("").substr(16),
       "field 2 cut"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    warnings.clear();
    project.nextWorkingBrain = 1;
    ASSERT_EQ(load(withBrains(";\r\n2\r\n" + c.line + "\r\n" + elementLine("b") + "\r\n|1|\r\n", 2)),
              ProjectLoad::Loaded);
    ASSERT_EQ(project.lastElement, 1);
    EXPECT_LE(project.line(0).length, 2044);
    EXPECT_EQ(field(0, 4), base + "brains/1.bra");
    EXPECT_EQ(readFile(field(0, 4)), "brain 0");
    EXPECT_EQ(field(0, 36), "11");
    EXPECT_EQ(field(0, 38), "0/1");
    EXPECT_TRUE(warned(c.cutWarning)) << ::testing::PrintToString(warnings);

    // Saved and read back twice: still two elements, each with its brain.
    for (int round = 0; round < 2; ++round) {
      ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/p.prj")));
      ASSERT_EQ(LoadProject(memory, st, project, context, path("projects/p.prj")), ProjectLoad::Loaded);
      ASSERT_EQ(project.lastElement, 1);
      EXPECT_EQ(readFile(field(0, 4)), "brain 0");
      EXPECT_EQ(readFile(field(1, 4)), "brain 1");
      EXPECT_EQ(field(1, 1), "b");
    }
  }
}

// Both working brain files are pre-filled with "foreign". Element 1 gets none of its own: either
// there is no section, or the source is missing and its section is empty. Its working file must
// then be removed, and the stale text must not reach the saved project.
TEST_F(BadProjectInput, NoStaleWorkingBrainStandsInForAMissingBrain) {
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no brain section", ";\r\n2\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n|1|\r\n"},
      {"brain source missing",
       ";\r\n2\r\n" + elementLine("a") + "\r\n" +
           elementLine("b").replace(elementLine("b").find("|-|"), 3, "|./brains/no.brn|") +
           "\r\n|1|\r\n@0\r\nmine\r\n@1\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 1; i <= 2; ++i) writeFile(dir / "brains" / (std::to_string(i) + ".bra"), "foreign\r\n");
    project.nextWorkingBrain = 1;
    load(c.text);
    EXPECT_EQ(field(1, 4), base + "brains/2.bra");
    EXPECT_FALSE(std::filesystem::exists(field(1, 4)));
    ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/saved.prj")));
    std::string saved = readFile(dir / "projects/saved.prj");
    EXPECT_EQ(saved.find("foreign"), std::string::npos) << saved;
  }
}

// A plain file named brains blocks every working brain file. Saving still writes section 0's text,
// and fills element 1's empty section from mine.brn.
TEST_F(BadProjectInput, BrainsWhoseWorkingFileCannotBeWrittenAreStillSaved) {
  // A file where the brains folder should be: no working brain file can be written.
  std::filesystem::remove_all(dir / "brains");
  writeFile(dir / "brains", "not a folder");
  writeFile(dir / "mine.brn", "from a source\r\n");
  std::string text = ";\r\n2\r\n" + elementLine("a") + "\r\n" +
                     elementLine("b").replace(elementLine("b").find("|-|"), 3, "|./mine.brn|") +
                     "\r\n|1|\r\n@0\r\nfirst\r\n\r\n@1\r\n";
  load(text);
  EXPECT_TRUE(warned("cannot write working brain file"));
  EXPECT_FALSE(std::filesystem::exists(field(0, 4)));
  ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/saved.prj")));
  std::string saved = readFile(dir / "projects/saved.prj");
  EXPECT_NE(saved.find("\r\n@0\r\nfirst\r\n\r\n@1\r\nfrom a source\r\n\r\n"), std::string::npos) << saved;
}

// Only each section's final CRLF is dropped on load, so "one" with three line ends keeps two.
// Saving restores the text byte for byte, twice over.
TEST_F(BadProjectInput, BrainsKeepTheirTrailingBlankLines) {
  const std::string text = ";\r\n3\r\n" + elementLine("a") + "\r\n" + elementLine("b") + "\r\n" +
                           elementLine("c") +
                           "\r\n|1|\r\n@0\r\none\r\n\r\n\r\n@1\r\n\r\ntwo\r\n\r\n@2\r\nthree\r\n\r\n";
  load(text);
  EXPECT_EQ(readFile(field(0, 4)), "one\r\n\r\n");
  EXPECT_EQ(readFile(field(2, 4)), "three\r\n");
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(SaveProject(memory, st, project, context, path("projects/p.prj")));
    EXPECT_EQ(readFile(dir / "projects/p.prj"), text);
    load(readFile(dir / "projects/p.prj"));
  }
}

// Rewrites each CRLF as a lone LF or CR, skipping the LF just matched. The load must match the
// CRLF fixture and warn once about the line ends.
TEST_F(BadProjectInput, ForeignLineEndsLoadLikeCrLf) {
  std::string crlf = readFile(test::fixturePath("handwritten.prj"));
  writeFile(dir / "brains/walk.brn", "w\r\n");
  for (std::string ending : {"\n", "\r"}) {
    std::string text;
    for (size_t i = 0; i < crlf.size(); ++i) {
      if (crlf.compare(i, 2, "\r\n") == 0) {
        text += ending;
        ++i;
      } else {
        text += crlf[i];
      }
    }
    warnings.clear();
    ASSERT_EQ(load(text), ProjectLoad::Loaded);
    EXPECT_TRUE(warned("LF-only or CR-only line ends"));
    EXPECT_EQ(project.lastElement, 2);
    EXPECT_EQ(field(1, 2), base + "visuals/car.v3d");
    EXPECT_EQ(project.sharedList, "1,2(5)");
    EXPECT_EQ(readFile(field(0, 4)), "; camera brain\r\nvar turn\r\nturn = 1");
    EXPECT_EQ(readFile(field(1, 4)), "; car brain\r\nlabel top\r\ngoto top");
  }
}

// Only indices 0 to 255 are kept, and the 4 extra lines are reported. Their brain sections are
// still consumed, so section 255 lands on element 255.
TEST_F(BadProjectInput, MoreThan256ElementsAreCutAt256) {
  std::string text = ";\r\n260\r\n";
  for (int i = 0; i < 260; ++i) text += elementLine("e" + std::to_string(i)) + "\r\n";
  load(withBrains(text + "|1|\r\n", 260));
  EXPECT_EQ(project.lastElement, 255);
  EXPECT_EQ(field(255, 1), "e255");
  EXPECT_TRUE(warned("4 element lines skipped"));
  EXPECT_EQ(readFile(field(255, 4)), "brain 255");  // the skipped elements' brains follow
}

// An empty file, a lone header and a count of 0 all give one default camera with an empty brain
// and a warning.
TEST_F(BadProjectInput, AFileWithoutElementsGivesTheDefaultCamera) {
  for (const char* text : {"", ";only a header\r\n", ";h\r\n0\r\n|1|\r\n"}) {
    warnings.clear();
    load(text);
    EXPECT_EQ(project.lastElement, 0) << text;
    EXPECT_EQ(field(0, 1), "Camera") << text;
    EXPECT_EQ(readFile(field(0, 4)), "") << text;  // an empty brain of its own
    EXPECT_TRUE(warned("holds no element lines")) << text;
  }
}

// The fill cycles 1 to 7 and entry 65535 is set beforehand, so any leftover nonzero byte shows
// that the table was not reset. Setting hoodType to 3 shows that the view settings are left alone.
TEST_F(BadProjectInput, CollisionFilesOfTheWrongSize) {
  // A cut or padded table reads as the default one: no channels, the view settings kept.
  for (size_t size : {size_t{0}, size_t{100}, size_t{65040}, size_t{65535}, size_t{70000}}) {
    std::string col(size, '\0');
    for (size_t i = 0; i < size; ++i) col[i] = static_cast<char>(1 + i % 7);
    writeFile(dir / "projects/p.col", col);
    collisionTable(memory)[65535] = 1;
    project.view = ProjectViewSettings{};
    project.view.hoodType = 3;
    warnings.clear();
    load(withBrains(";\r\n1\r\n" + elementLine("a") + "\r\n", 1));
    EXPECT_TRUE(warned("instead of 65536")) << size;
    const uint8_t* table = collisionTable(memory);
    EXPECT_EQ(std::count(table, table + 65536, 0), 65536) << size;
    EXPECT_EQ(project.view.hoodType, 3) << size;
  }
}

// The six int32 words at byte 65036 are read, as the expectations show, as scene distance, hood
// top, hood bottom, hood type, one word not checked here, and view field. The out-of-range values
// -5, 600, 9 and 0 give 30, 0, 0 and 100. memcpy stores them in host byte order.
TEST_F(BadProjectInput, ViewSettingsOutOfRangeAreDefaulted) {
  std::string col(65536, '\0');
  const int32_t words[] = {-5, 600, 10, 9, 0, 0};
  std::memcpy(col.data() + 65036, words, sizeof words);
  writeFile(dir / "projects/p.col", col);
  load(withBrains(";\r\n1\r\n" + elementLine("a") + "\r\n", 1));
  EXPECT_EQ(project.view.sceneDistance, 30);
  EXPECT_EQ(project.view.hoodTop, 0);
  EXPECT_EQ(project.view.hoodBottom, 10);
  EXPECT_EQ(project.view.hoodType, 0);
  EXPECT_EQ(project.view.viewField, 100);
  EXPECT_TRUE(warned("hood type 9"));
}

// A bottom of 200 is not below a top of 200, so it reads as 479, while a view field of 50 is kept.
TEST_F(BadProjectInput, BottomLineNotBelowTopReadsAs479) {
  std::string col(65536, '\0');
  const int32_t words[] = {30, 200, 200, 1, 0, 50};
  std::memcpy(col.data() + 65036, words, sizeof words);
  writeFile(dir / "projects/p.col", col);
  load(withBrains(";\r\n1\r\n" + elementLine("a") + "\r\n", 1));
  EXPECT_EQ(project.view.hoodBottom, 479);
  EXPECT_EQ(project.view.viewField, 50);
}

}  // namespace
}  // namespace quarn
