// Brain headers: signature, header parameters, descriptions and the editor's operations on an
// element line; element parameters written into records.

#include "brain/compiler/brain_header.h"

#include "brain/compiler/brain_source.h"
#include "tests/brain/brain_harness.h"
#include "tests/support/test_support.h"
#include "world/element_line.h"

namespace quarn::test {
namespace {

// Changing the last character from 'x' to 'y' raises the hash by one, 3304 to 3305, because the
// last character is not rotated. headerSignature XORs the line hashes, with the second line's hash
// shifted left by one first.
TEST(HeaderSignature, HashesEachHeaderLineAndRotatesItByItsPosition) {
  EXPECT_EQ(headerLineHash("var x"), 3304);
  // The 33rd character from the end is rotated by 0 again: 32 rotations of 'a' sum to
  // 3 x 0xFFFFFFFF, plus one more 'a'.
  EXPECT_EQ(headerLineHash(std::string(33, 'a')), 94);
  EXPECT_EQ(headerSignature("var x\r\n"), 3304);
  EXPECT_EQ(headerSignature("var x\r\nvar y\r\n"), 3304 ^ (3305 << 1));
  // A text that starts with a statement, and the empty text, both give 0.
  EXPECT_EQ(headerSignature("x = 1\r\n; var y\r\n"), 0);
  EXPECT_EQ(headerSignature(""), 0);
}

// Comments, letter case, spaces around a line and body lines leave the signature alone; a name,
// default, order or count does change it. A tab is hashed as it is, so "var\tspeed" differs from
// "var speed".
TEST(HeaderSignature, ChangesWithNamesDefaultsAndOrderButNotWithComments) {
  // The signature of this header must not be 0, or the "same" cases below could pass by accident.
  const std::string base = brainText({"; a ship", "userMET height = 1.5 ; in metres", "var speed", "x = 1"});
  const int32_t s = headerSignature(base);
  ASSERT_NE(s, 0);
  struct Case {
    const char* what;
    std::string text;
    bool same;
  } cases[] = {
      {"other comment",
       brainText({"; a boat", "usermet height = 1.5 ; in feet", "var speed ; fast", "x = 1"}), true},
      {"letter case and spaces around", brainText({"  USERmet height = 1.5", "VAR SPEED  ", "x = 2"}), true},
      {"other name", brainText({"usermet altitude = 1.5", "var speed"}), false},
      {"other default", brainText({"usermet height = 2.5", "var speed"}), false},
      {"swapped lines", brainText({"var speed", "usermet height = 1.5"}), false},
      {"one more line", brainText({"usermet height = 1.5", "var speed", "var more"}), false},
      {"a tab is no space", brainText({"usermet height = 1.5", "var\tspeed"}), false},
      {"a statement on a variable named user...",
       brainText({"usermet height = 1.5", "var speed", "user_x = 5"}), true},
      {"a declaration after a tab", brainText({"usermet height = 1.5", "var speed", "var\tmore"}), false},
  };
  for (const Case& c : cases) EXPECT_EQ(headerSignature(c.text) == s, c.same) << c.what;
}

// Types seen: var 7, usermet 3, userele 1. Values keep their text after "=" up to a comment, and
// offsets go down by 4 from 1020 for each declaration.
TEST(HeaderParameters, OneParameterPerHeaderLineWithTypeDefaultAndOffset) {
  std::vector<ElementParameter> p = headerParameters(brainText({
      "var a = 5 ; a comment",
      "x = 1",
      "usermet height = 1.5",
      "userxyz odd = 3",
      "USERELE Target=3",
      "var b",
      "user",
      "var c = 1/2",
      "var\td = 2",
      "usermet\th\t=\t4",
      "user_x = 2",
      "userloop:",
  }));
  // "userxyz", a bare "user", a statement and a label declare no variable, so they are no
  // parameters: the parameters stay in step with the compiler's variables.
  struct Expected {
    int32_t type;
    const char* value;
    int32_t offset;
  } expected[] = {{7, "5", 1020},   {3, "1.5", 1016}, {1, "3", 1012}, {7, "", 1008},
                  {7, "1 2", 1004}, {7, "2", 1000},   {3, "4", 996}};
  ASSERT_EQ(p.size(), std::size(expected));
  for (size_t i = 0; i < p.size(); ++i) {
    EXPECT_EQ(p[i].type, expected[i].type) << i;
    EXPECT_EQ(p[i].value, expected[i].value) << i;
    EXPECT_EQ(p[i].offset, expected[i].offset) << i;
  }
}

// The header and the compiler read declarations alike, so parameter i and variable i + 1 are one
// cell whatever the spacing, letter case or neighbours of the lines.
TEST(HeaderParameters, FollowTheCompilersVariables) {
  // Tabs, leading spaces, letter case, comments and lines that only look like declarations are
  // mixed here so that headerParameters and collectVariables must agree line by line.
  const std::string text = brainText({
      "var\tfirst",
      "  Var second = 2",
      "userint\tthird = 3",
      "USERMET fourth=1mt",
      "user_x = 5",
      "userzzz x",
      "abcdint fifth",
      "\tvar sixth",
      "user_loop:",
      "var",
      "var seventh;comment",
      "x = 1 ; var not",
      "uservel eighth",
  });
  std::vector<ElementParameter> parameters = headerParameters(text);
  VariableList variables;
  ASSERT_TRUE(collectVariables(text, variables));
  // collectVariables also enters "element" first, so it has exactly one more entry than there are
  // parameters.
  ASSERT_EQ(parameters.size() + 1, variables.entries.size());
  for (size_t i = 0; i < parameters.size(); ++i) {
    EXPECT_EQ(parameters[i].offset, variables.entries[i + 1].offset) << variables.entries[i + 1].name;
  }
  EXPECT_EQ(variables.entries[1].name, "first");
  EXPECT_EQ(variables.entries.back().name, "eighth");
  // The third parameter comes from "userint\tthird", so a tab after "userint" still gives an
  // integer parameter.
  EXPECT_EQ(parameters[2].type, kParameterInteger);
}

// 200 declarations give only 128 parameters, the last at 1020 - 4 * 127 = 512.
TEST(HeaderParameters, AtMost128) {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "var v" + std::to_string(i) + "\r\n";
  std::vector<ElementParameter> p = headerParameters(text);
  ASSERT_EQ(p.size(), 128u);
  EXPECT_EQ(p.back().offset, 1020 - 4 * 127);
}

// The index counts only "user..." lines: 1 is "userint count", 2 is "userdeg turn". The
// description joins the comments of the lines after that line, dropping leading spaces and ';',
// cutting at a second ';', and an empty ';' ends it. The user line's own comment is left out, and
// the comment on a following "var" line counts.
TEST(HeaderDescriptions, CommentsOfTheLinesAfterAUserLine) {
  const std::string text = brainText({
      "usermet height = 1.5 ; not part of it",
      "; Height of the ship",
      "\t;   above ground ; cut here",
      ";",
      "; not reached",
      "userint count",
      "var plain ; Counts",
      "userdeg turn",
      "x = 1",
  });
  EXPECT_EQ(userParameterDescription(text, 0), "Height of the ship above ground");
  EXPECT_EQ(userParameterDescription(text, 1), "Counts");
  EXPECT_EQ(userParameterDescription(text, 2), "");
  // Indexes past the last user line, and negative ones, give an empty description.
  EXPECT_EQ(userParameterDescription(text, 3), "");
  EXPECT_EQ(userParameterDescription(text, -1), "");

  std::string many;
  for (int i = 0; i < 40; ++i)
    many += "userint v" + std::to_string(i) + "\r\n; d" + std::to_string(i) + "\r\n";
  // Of 40 user lines only the first 33, indexes 0 to 32, get a description.
  EXPECT_EQ(userParameterDescription(many, 32), "d32");
  EXPECT_EQ(userParameterDescription(many, 33), "");
}

// A record is a count followed by type/value/offset triples, and only whole triples are read:
// "9/3/1.5/1020/2/7" claims nine but has one full triple, "1/x" has none, and a negative count
// gives none.
TEST(ParameterRecord, ReadsWhatIsThereAndNoMore) {
  struct Case {
    const char* field;
    size_t count;
  } cases[] = {
      {"0", 0}, {"", 0}, {"-3/1/2/3", 0}, {"2/3/1.5/1020/2/7/1016", 2}, {"9/3/1.5/1020/2/7", 1}, {"1/x", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(parseParameterRecord(c.field).size(), c.count) << c.field;
  std::vector<ElementParameter> p = parseParameterRecord("2/3/1.5/1020/2/-7/1016");
  // Formatting the parsed record gives back the same text, negative value included.
  EXPECT_EQ(formatParameterRecord(p), "2/3/1.5/1020/2/-7/1016");
  EXPECT_EQ(p[1].value, "-7");
  EXPECT_EQ(p[1].offset, 1016);
}

// Each test gets its own engine memory, a string from its stack for the element line (given back
// in the destructor) and a scratch directory for brain files.
class ElementLines : public ::testing::Test {
 protected:
  ElementLines() : memory_(std::make_unique<EngineMemory>()), st_(*memory_), line_(st_.stack.take()) {}
  ~ElementLines() override { st_.stack.release(line_); }

  // The line's '|'-separated fields are numbered from 1, so the brain path put fourth here is read
  // back as field(4).
  void setLine(const std::string& brainName, const std::string& brain) {
    std::string path = dir_.str() + brainName;
    writeFile(path, brain);
    assign(line_, "ship|a.v3d||" + path + "|0|0|0");
  }
  std::string field(int n) { return lineFieldText(st_, line_, n); }

  ScratchDir dir_;
  std::unique_ptr<EngineMemory> memory_;
  StringState st_;
  EngineString& line_;
  std::vector<int32_t> opened_;
  std::vector<std::string> messages_;
  // The callbacks record which element an editor was opened for and each message shown; the file
  // chooser starts null and is set by the test that needs it.
  BrainHeaderScreens screens_{[this](int32_t i) { opened_.push_back(i); },
                              [this](std::string_view t) { messages_.emplace_back(t); }, nullptr};
};

// Field 35 holds the parameter record; "0x10" stays text there and is only converted when applied.
TEST_F(ElementLines, ValuesAreCutAtTheirCommentAndNeverSplitTheRecord) {
  setLine("b.brn", brainText({"userint speed = 4", "var name = 0x10"}));
  readHeaderParameters(st_, line_);
  EXPECT_EQ(field(35), "2/2/4/1020/7/0x10/1016");
  EXPECT_EQ(parameterCount(st_, line_), 2);
  // The value is cut at its comment, so "12 ; fast" is stored as "12".
  EXPECT_TRUE(setParameterValue(st_, line_, 0, "12 ; fast"));
  EXPECT_EQ(parameterValue(st_, line_, 0), "12");
  // '/' and '|' in a value become spaces, so "a/b|c" can split neither the record nor the line.
  EXPECT_TRUE(setParameterValue(st_, line_, 1, "a/b|c"));
  EXPECT_EQ(field(35), "2/2/12/1020/7/a b c/1016");
  EXPECT_EQ(field(36), "");  // the line kept its other fields
  EXPECT_EQ(field(4), dir_.str() + "b.brn");
  // Index 2 is past the two parameters, so nothing is set; a missing parameter reads as type 0.
  EXPECT_FALSE(setParameterValue(st_, line_, 2, "1"));
  EXPECT_EQ(parameterType(st_, line_, 1), 7);
  EXPECT_EQ(parameterOffset(st_, line_, 0), 1020);
  EXPECT_EQ(parameterType(st_, line_, 5), 0);
}

// 128 declarations with 20-digit defaults cannot all fit in one engine string, so only a leading
// run of parameters is kept, with offsets still counting down from 1020.
TEST_F(ElementLines, AHeaderTooLongForTheLineKeepsTheParametersThatFit) {
  std::string brain;
  for (int i = 0; i < 128; ++i) brain += "var v" + std::to_string(i) + " = " + std::string(20, '1') + "\r\n";
  setLine("long.brn", brain);
  readHeaderParameters(st_, line_);
  int32_t n = parameterCount(st_, line_);
  EXPECT_GT(n, 10);
  EXPECT_LT(n, 128);
  EXPECT_LE(line_.length, kEngineStringCapacity);
  EXPECT_EQ(parameterOffset(st_, line_, n - 1), 1020 - 4 * (n - 1));
}

// Reading a missing brain replaces the old record "1/2/3/1020" with "0".
TEST_F(ElementLines, AMissingBrainHasNoParametersAndSignatureZero) {
  assign(line_, "ship|||/no/such/brain.brn|0");
  setLineField(st_, line_, 35, "1/2/3/1020");
  readHeaderParameters(st_, line_);
  EXPECT_EQ(field(35), "0");
  EXPECT_EQ(brainHeaderSignature("/no/such/brain.brn"), 0);
}

// Attaching a brain with a new header stores the path in field 4 and its signature in field 40,
// resets fields 45 and 46 to "0", writes the default record and opens the editor for the element
// index passed, here 7.
TEST_F(ElementLines, AttachingABrainWithANewHeaderResetsTheConfigurationAndOpensTheEditor) {
  const std::string brain = brainText({"usermet height = 1.5", "x = 1"});
  setLine("a.brn", brain);
  std::string path = field(4);
  assign(line_, "ship|a.v3d||/old.brn|0");
  setLineField(st_, line_, 45, "3");
  setLineField(st_, line_, 46, "2");

  attachBrain(st_, line_, 7, path, screens_);
  EXPECT_EQ(field(4), path);
  EXPECT_EQ(field(40), std::to_string(headerSignature(brain)));
  EXPECT_EQ(field(45), "0");
  EXPECT_EQ(field(46), "0");
  EXPECT_EQ(field(35), "1/3/1.5/1020");
  EXPECT_EQ(opened_, std::vector<int32_t>{7});

  // The same header again: the element keeps its own values and no editor opens.
  ASSERT_TRUE(setParameterValue(st_, line_, 0, "9"));
  attachBrain(st_, line_, 7, path, screens_);
  EXPECT_EQ(parameterValue(st_, line_, 0), "9");
  EXPECT_EQ(opened_.size(), 1u);
}

// selectBrain asks chooseFile with a title naming the element and the current path as the start.
// An empty answer changes nothing and opens no editor; a real path is attached as by attachBrain.
TEST_F(ElementLines, SelectingABrainGoesThroughTheFileBrowser) {
  setLine("chosen.brn", brainText({"var a = 1"}));
  std::string path = field(4);
  std::string title;
  std::string answer;
  screens_.chooseFile = [&](std::string_view t, std::string_view start) {
    title = t;
    EXPECT_EQ(start, path);
    return answer;
  };
  selectBrain(st_, line_, 2, screens_);
  EXPECT_EQ(title, "Select a brain for 'ship'");
  EXPECT_EQ(field(4), path);
  EXPECT_TRUE(opened_.empty());

  writeFile(dir_.str() + "other.brn", brainText({"var b = 2"}));
  answer = dir_.str() + "other.brn";
  selectBrain(st_, line_, 2, screens_);
  EXPECT_EQ(field(4), answer);
  EXPECT_EQ(field(35), "1/7/2/1020");
  EXPECT_EQ(opened_, std::vector<int32_t>{2});
}

// checkHeaderAfterEdit compares the file's header signature with field 40, so an edit that only
// touches comments and the body keeps the value 5.
TEST_F(ElementLines, AnEditThatChangesTheHeaderResetsTheConfiguration) {
  setLine("e.brn", brainText({"userint lives = 3", "var x"}));
  std::string path = field(4);
  attachBrain(st_, line_, 0, path, screens_);
  ASSERT_TRUE(setParameterValue(st_, line_, 0, "5"));

  // Only the body changed: nothing happens.
  writeFile(path, brainText({"userint lives = 3 ; comment", "var x", "x = 2"}));
  checkHeaderAfterEdit(st_, line_, screens_);
  EXPECT_EQ(parameterValue(st_, line_, 0), "5");
  EXPECT_TRUE(messages_.empty());

  writeFile(path, brainText({"userint lives = 4", "var x"}));
  // Field 45 is set to "1" so that its reset to "0" after the header change can be seen.
  setLineField(st_, line_, 45, "1");
  checkHeaderAfterEdit(st_, line_, screens_);
  EXPECT_EQ(messages_,
            std::vector<std::string>{
                "A brain's header modification has occurred, so the|ship|element configuration (if "
                "any) was reset.|To cofigure again the element, enter the Info panel for it"});
  EXPECT_EQ(parameterValue(st_, line_, 0), "4");
  EXPECT_EQ(field(40), std::to_string(headerSignature(readFile(path))));
  EXPECT_EQ(field(45), "0");
}

// With no "user..." lines the record is rebuilt with the new defaults and no message is shown.
TEST_F(ElementLines, ABrainWithoutUserLinesIsReconfiguredSilently) {
  setLine("v.brn", brainText({"var x = 1"}));
  std::string path = field(4);
  attachBrain(st_, line_, 0, path, screens_);
  writeFile(path, brainText({"var x = 2", "var y"}));
  checkHeaderAfterEdit(st_, line_, screens_);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(field(35), "2/7/2/1020/7//1016");
}

struct Conversion {
  int32_t type;
  const char* value;
  int32_t expected;
};

// Type 3 scales by 512000 (1.5 gives 768000) and type 4 by 512 (90 gives 46080). Type 2 reads
// leading digits after spaces and gives 0 for empty text. Type 7 accepts the suffixes "mt" and
// "dg", "0x" hex and plain integers; names, strings, element references and a bare decimal give 0.
// Type 1 turns an element index into that element's handle.
TEST(ElementParameterValues, ConvertByType) {
  auto memory = std::make_unique<EngineMemory>();
  const Conversion cases[] = {
      {3, "1.5", 768000},
      {3, "-0.25", -128000},
      {4, "90", 46080},
      {4, "0.001", 0},
      {5, "1", 17067},
      {5, "2.5", 42667},
      {6, "10", 1024},
      {6, "1.5", 153},
      {2, "-42", -42},
      {2, " 12abc", 12},
      {0, "7", 7},
      {2, "", 0},
      {7, "1.5mt", 768000},
      {7, "0x10", 16},
      {7, "90dg", 46080},
      {7, "-3", -3},
      {7, "speed", 0},
      {7, "\"text\"", 0},
      {7, "element#1", 0},
      {7, "1.5", 0},
      {1, "0", elementHandle(*memory, 0)},
      {1, "3", elementHandle(*memory, 3)},
  };
  for (const Conversion& c : cases) {
    EXPECT_EQ(convertParameterValue(*memory, c.type, c.value), c.expected) << c.type << " " << c.value;
  }
}

// An offset below 256 has 768 added (0 to 768, 252 to 1020, -768 to 0); the result must be a
// multiple of 4 from 0 to 1020, otherwise -1, as 255 (1023), 1021 and -800 (-32) show.
TEST(ElementParameterValues, OffsetsUpTo255CountInsideTheLocals) {
  const int32_t cases[][2] = {{1020, 1020}, {256, 256}, {255, -1},  {0, 768},  {4, 772},
                              {252, 1020},  {1021, -1}, {-800, -1}, {-768, 0}, {INT32_MIN, -1}};
  for (const auto& c : cases) EXPECT_EQ(parameterRecordPosition(c[0]), c[1]) << c[0];
}

// The five triples: 1.5 metres to offset 1020 (word 255), element 3's handle to 1016 (word 254), 9
// to offset 4, which maps to 772 (word 193), and two with offsets 1021 and -900 that map to -1 and
// are skipped, so every other word stays 0.
TEST_F(ElementLines, ApplyingWritesEachParameterIntoTheRecord) {
  setLine("p.brn", "");
  setLineField(st_, line_, 35, "5/3/1.5/1020/1/3/1016/2/9/4/2/8/1021/2/6/-900");
  ElementRecord& record = elementTable(*memory_)[7];
  applyElementParameters(*memory_, st_, line_, record);
  EXPECT_EQ(recordWord(record, 255), 768000);
  // The element handle of element 3, whichever element owns the brain.
  EXPECT_EQ(recordWord(record, 254), elementHandle(*memory_, 3));
  EXPECT_EQ(recordWord(record, (768 + 4) / 4), 9);
  for (int w = 0; w < kRecordWords; ++w) {
    if (w != 255 && w != 254 && w != 193) {
      EXPECT_EQ(recordWord(record, w), 0) << w;
    }
  }
}

class ParametersInABrain : public ::testing::TestWithParam<BrainBackendKind> {};

// Parameters are written into record 4 before the brain is compiled for it. height is 1.5 metres,
// 768000, so x = 2 * 768000 = 1536000, and the +1 shows the comparison with target held.
TEST_P(ParametersInABrain, AreTheBrainsVariables) {
  BrainHarness h(GetParam());
  const std::string brain = brainText({"usermet height = 1.5", "userele target = 3", "var x",
                                       "x = height * 2", "if element#-1 = target", "x = x + 1", "endif"});
  ScratchDir dir;
  writeFile(dir / "b.brn", brain);
  StringState st(h.memory());
  EngineString& line = st.stack.take();
  assign(line, "ship|||" + dir.str() + "b.brn");
  readHeaderParameters(st, line);
  applyElementParameters(h.memory(), st, line, h.record(4));
  st.stack.release(line);

  ASSERT_TRUE(h.compile(brain, 4)) << h.error();
  EXPECT_EQ(h.run(4), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1, 4), 768000);
  EXPECT_EQ(h.variable(3, 4), 1536001);
}

// A tab after "var" is still a declaration for the header: the parameter after it lands in its
// own variable, not in the one before.
TEST_P(ParametersInABrain, LandInTheirVariablesAfterATabbedDeclaration) {
  BrainHarness h(GetParam());
  const std::string brain =
      brainText({"var\tcount", "usermet\theight = 1.5", "USERint lives = 3", "count = count + 1"});
  ScratchDir dir;
  writeFile(dir / "t.brn", brain);
  StringState st(h.memory());
  EngineString& line = st.stack.take();
  assign(line, "ship|||" + dir.str() + "t.brn");
  readHeaderParameters(st, line);
  applyElementParameters(h.memory(), st, line, h.record(2));
  st.stack.release(line);

  // count had an empty default, which converts to 0, so one run leaves it at 1; height and lives
  // land in variables 2 and 3 despite the tab on the first line.
  ASSERT_TRUE(h.compile(brain, 2)) << h.error();
  EXPECT_EQ(h.run(2), BrainRunStatus::Returned);
  EXPECT_EQ(h.variable(1, 2), 1);
  EXPECT_EQ(h.variable(2, 2), 768000);
  EXPECT_EQ(h.variable(3, 2), 3);
}

// Both parameter tests run once for each back end available on this machine.
INSTANTIATE_TEST_SUITE_P(Backends, ParametersInABrain, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
