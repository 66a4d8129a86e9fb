/*
 * Checks BrainCompiler through the BrainCompilerTest fixture, which joins lines with CR LF, runs
 * compileSource into a fresh RecordingEmitter and leaves the emitted operations in emitter->text()
 * and the resulting variable cells in emitter->variables. A failed compile is checked through
 * error(), which puts the source line, its number in parentheses and "|" before the message, and
 * through errorLine() and errorMessage(). The fixture's options carry over between compiles in one
 * test, so setting editorPass, stringStack or warnings changes every later compile there.
 * compileFile is checked against a scratch directory.
 */
#include "brain/compiler/brain_compiler.h"

#include <gtest/gtest.h>

#include "core/engine_string.h"
#include "tests/brain/brain_compiler_fixture.h"
#include "tests/support/test_support.h"

namespace quarn::test {
namespace {

// Comments, blank or whitespace-only lines and declarations, even one with a default such as
// "userint speed = 5", emit nothing, so the recorded text is just the "end" the compiler appends.
TEST_F(BrainCompilerTest, CommentsAndBlankLinesCompileToTheFinalReturnOnly) {
  ASSERT_TRUE(compile({"; a brain", "", "   \t ", "var x ; declared", "userint speed = 5 ; a parameter"}));
  EXPECT_EQ(emitter->text(), "end");
}

TEST_F(BrainCompilerTest, ErrorsNameTheLineAndStopTheBrain) {
  struct Case {
    std::vector<std::string> lines;
    std::string error;
  } cases[] = {
      {{"x = 1.5"}, "x = 1.5 (2)|Unknown symbol '1.5'!"},
      {{"if -x > 0", "endif"}, "if -x > 0 (2)|Unknown symbol ''!"},
      {{"x = q"}, "x = q (2)|Unknown symbol 'q'!"},
      {{"x = 12ab"}, "x = 12ab (2)|Unknown symbol '12ab'!"},
      {{"x = 0x1g"}, "x = 0x1g (2)|Unknown symbol '0x1g'!"},
      {{"x = element#0"}, "x = element#0 (2)|Unknown symbol 'element#0'!"},
      {{"x = elements"}, "x = elements (2)|Unknown symbol 'elements'!"},
      {{"x = element#"}, "x = element# (2)|Unknown symbol 'element#'!"},
      {{"x = @5000"}, "x = @5000 (2)|Unknown symbol '@5000'!"},
      {{"x = (1+2)"}, "x = (1+2) (2)|Square brackets '[' exected but round brackets '(' found instead!"},
      {{"x = [1+2"}, "x = [1+2 (2)|Brackets nesting error!"},
      {{"x = abs(1]"}, "x = abs(1] (2)|Brackets nesting error!"},
      {{"x = )1("}, "x = )1( (2)|Brackets nesting error!"},
      {{"x = foo(1)"}, "x = foo(1) (2)|Unknown function/instruction 'foo'!"},
      {{"x = Abs(1, 2)"}, "x = abs(1, 2) (2)|'abs' requires 1 parameter(s)!"},
      {{"x = first_element(1)"}, "x = first_element(1) (2)|'first_element' requires 0 parameter(s)!"},
      {{"x = sum(1)"}, "x = sum(1) (2)|'sum' requires 2 parameter(s)!"},
      {{"x = abs(q)"}, "x = abs(q) (2)|Unknown parameter 'q'!"},
      {{"x = abs(-q)"}, "x = abs(-q) (2)|Unknown parameter '-q'!"},
      {{"x = 1 + element"}, "x = 1 + element (2)|Variable 'element' must be left operand"},
      {{"x = 1 +"}, "x = 1 + (2)|Variable (or value, or function) expected: 1+"},
      {{"x = 2 * 3 -"}, "x = 2 * 3 - (2)|Variable (or value, or function) expected: @0-"},
      {{"5 = 3"}, "5 = 3 (2)|Only a variable can be assigned a value: '5'!"},
      {{"element = 3"}, "element = 3 (2)|Only a variable can be assigned a value: 'element'!"},
      {{"abcdefghijklmnopq:"}, "abcdefghijklmnopq: (2)|Labels can't be longer than 16 characters"},
      {{"goto abcdefghijklmnopq"}, "goto abcdefghijklmnopq (2)|Labels can't be longer than 16 characters"},
      {{"a:", "x = 1", "A:"}, "a: (4)|Label already defined"},
      {{"x = 1", "goto nowhere", "x = 2"}, "goto nowhere (3)|Label 'nowhere' is not defined!"},
      {{"end:", "goto  end"}, "goto  end (3)|Label ' end' is not defined!"},
      {{"else"}, "If...endif nesting error!"},
      {{"endif"}, "If...endif nesting error!"},
      {{"if x", "x = 1"}, "If...endif nesting error!"},
      {{"if x", "endif", "end if"}, "If...endif nesting error!"},
      {{R"(X = STR_LEN("Ab C", 1))"}, R"(x = str_len("....", 1) (2)|'str_len' requires 1 parameter(s)!)"},
      {{"userxyz skipped"}, "userxyz skipped (2)|Unknown symbol 'userxyzskipped'!"},
      {{"play_sound(q) editor"}, "play_sound(q) editor (2)|Unknown parameter 'q'!"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines = {"var x"};
    lines.insert(lines.end(), c.lines.begin(), c.lines.end());
    // The last line of the case is streamed so that a failure names which brain went wrong.
    EXPECT_FALSE(compile(lines)) << c.lines.back();
    EXPECT_EQ(compiler.error(), c.error);
    // The same failure taken apart: the line number and the bare message. A nesting error
    // stands alone in the text; it belongs to the line where the nesting went wrong, the last
    // one in each of these brains.
    size_t cut = c.error.find(")|");
    // No ")|" means a nesting error with no line prefix; errorLine() is then the brain's length,
    // e.g. 3 for "var x", "if x", "x = 1".
    if (cut == std::string::npos) {
      EXPECT_EQ(compiler.errorMessage(), c.error);
      EXPECT_EQ(compiler.errorLine(), static_cast<int>(lines.size())) << c.error;
    } else {
      // rfind stops at the last " (" before ")|", so for "x = (1+2) (2)|..." it finds " (2" rather
      // than the bracket inside the line, and the text between yields 2.
      size_t open = c.error.rfind(" (", cut);
      EXPECT_EQ(compiler.errorMessage(), c.error.substr(cut + 2));
      EXPECT_EQ(compiler.errorLine(), std::stoi(c.error.substr(open + 2, cut - open - 2))) << c.error;
    }
  }
}

// Labels become L0, L1 in the order they are defined; "Sub:" answers "gosub sub" whatever the
// letter case, and "end if" with a space closes the block like "endif".
TEST_F(BrainCompilerTest, ControlFlowAndLabels) {
  ASSERT_TRUE(compile({"var x", "start:", "if x = 1", "  gosub sub", "else", "  goto start", "end if",
                       "return", "Sub:", "x = 2", "return"}))
      << compiler.error();
  // The "end" after the brain's own last "return" is the one the compiler always appends.
  EXPECT_EQ(emitter->text(),
            "label L0; v1020 = 1; temp @0; if; gosub L1; else; goto L0; endif; return; label L1; load 2; "
            "set v1020; return; end");
  // A line ending in ":" is a label even with other text in it, and spaces inside it count.
  ASSERT_TRUE(compile({"goto end", "end:", "x = 1 + 2:"})) << compiler.error();
  // "x = 1 + 2:" ends in ":" so it becomes label L1 and emits no assignment at all.
  EXPECT_EQ(emitter->text(), "goto L0; label L0; label L1; end");
}

TEST_F(BrainCompilerTest, LinesEndOnlyAtCarriageReturnLineFeed) {
  // A lone LF or CR stays inside the line; empty and comment lines still count.
  EXPECT_FALSE(compileText("var x\r\n\r\n; note\r\nx = 1 ; set\r\nx = 2\ny = 1\r\nx = 3"));
  EXPECT_EQ(compiler.error(), "x = 2\ny = 1 (5)|Unknown symbol '2\ny'!");
  // A last line without CR LF is still compiled.
  EXPECT_TRUE(compileText("var x\r\nx = 3"));
  EXPECT_EQ(emitter->variables[1020], 3);
  // A line longer than the engine's strings is cut to 2044 characters.
  EXPECT_TRUE(compileText("var x\r\nx = 4 " + std::string(3000, ' ') + "garbage\r\n"));
  EXPECT_EQ(emitter->variables[1020], 4);
}

// Type codes seen here: var 0, userint 2, usermet 3, and "ab  deg turn" is taken as a type-4
// declaration named "turn". Names are stored in lower case.
TEST_F(BrainCompilerTest, VariablesAreDeclaredInFileOrderDownFrom1020) {
  ASSERT_TRUE(compile({"var speed = 3", "userint lives = 5 ; how many", "USERMET Height", "ab  deg turn",
                       "var speed", "lives = speed + 1", "turn = height"}))
      << compiler.error();
  // Entry 0 is "element", which the compiler enters before any declaration, so declaration i is
  // entry i + 1.
  const auto& v = compiler.variables().entries;
  ASSERT_EQ(v.size(), 6u);
  EXPECT_EQ(v[0].name, "element");
  struct Expected {
    int type;
    const char* name;
    int32_t offset;
  } expected[] = {
      {0, "speed", 1020}, {2, "lives", 1016}, {3, "height", 1012}, {4, "turn", 1008}, {0, "speed", 1004}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(v[i + 1].type, expected[i].type);
    EXPECT_EQ(v[i + 1].name, expected[i].name);
    EXPECT_EQ(v[i + 1].offset, expected[i].offset);
  }
  // Duplicate names are all entered; the first one wins.
  EXPECT_EQ(emitter->text(), "v1020 + 1; temp @0; set v1016; load v1012; set v1008; end");
}

// 127 declarations end at 1020 - 4 * 126 = 516, the cell v126 sets; a 128th fails with a message
// that carries no line prefix.
TEST_F(BrainCompilerTest, AtMost127Declarations) {
  std::vector<std::string> lines;
  for (int i = 0; i < 127; ++i) lines.push_back("var v" + std::to_string(i));
  lines.push_back("v126 = 1");
  ASSERT_TRUE(compile(lines)) << compiler.error();
  EXPECT_EQ(emitter->variables[516], 1);
  lines.insert(lines.begin(), "var one_more");
  EXPECT_FALSE(compile(lines));
  EXPECT_EQ(compiler.error(), "Too many variables defined!");
}

// 102 defined labels fit; "goto another" names a 103rd, so a label only referenced counts toward
// the limit too, and the error is on that line, 103.
TEST_F(BrainCompilerTest, LimitsOfLabelsAndNestedBlocksAreErrors) {
  std::vector<std::string> lines;
  for (int i = 0; i < 102; ++i) lines.push_back("l" + std::to_string(i) + ":");
  EXPECT_TRUE(compile(lines)) << compiler.error();
  lines.push_back("goto another");
  EXPECT_FALSE(compile(lines));
  EXPECT_EQ(compiler.error(), "goto another (103)|Too many labels: at most 102 in one brain!");

  // 1023 nested ifs compile; one more "if 1" in front makes the 1024th opening line fail, before
  // any endif is read.
  std::vector<std::string> ifs(1023, "if 1");
  ifs.insert(ifs.end(), 1023, "endif");
  EXPECT_TRUE(compile(ifs)) << compiler.error();
  ifs.insert(ifs.begin(), "if 1");
  ifs.push_back("endif");
  EXPECT_FALSE(compile(ifs));
  EXPECT_EQ(compiler.error(), "if 1 (1024)|Too many nested if blocks!");
}

// Without editorPass a line ending in "editor" compiles like any other call, and every other line
// is compiled as well.
TEST_F(BrainCompilerTest, EditorPassCompilesOnlyEditorCalls) {
  std::vector<std::string> brain = {"var x",        "x = 5", "play_sound(x) editor",
                                    "goto nowhere", "if x",  "str_len(\"s\") editor",
                                    "return",       "endif"};
  // The undefined "nowhere" fails the whole brain even though only the editor calls matter in the
  // editor pass.
  ASSERT_FALSE(compile(brain));  // the label is never defined
  brain.push_back("nowhere:");
  ASSERT_TRUE(compile(brain)) << compiler.error();
  EXPECT_EQ(emitter->text(),
            "load 5; set v1020; arg1 v1020; call play_sound; temp @0; goto L0; load v1020; if; "
            "arg1 \"s\"; call str_len; temp @0; return; endif; label L0; end");

  // Variables count as 0 there, and a faulty editor call is left out without an error.
  options.editorPass = true;
  // Index 3 puts the faulty call right after the play_sound line.
  brain.insert(brain.begin() + 3, "abs(1, 2) editor");
  ASSERT_TRUE(compile(brain)) << compiler.error();
  EXPECT_EQ(emitter->text(), "arg1 0; call play_sound; arg1 \"s\"; call str_len; end");
}

TEST_F(BrainCompilerTest, BackEndFailureStopsTheBrain) {
  emitter = std::make_unique<RecordingEmitter>(&memory);
  emitter->failureText = "Code area is full!";
  EXPECT_FALSE(compiler.compileSource(source({"var x", "x = 1"}), *emitter, options));
  EXPECT_EQ(compiler.error(), "x = 1 (2)|Code area is full!");
}

// Records every value warning so a test can count them and compare the value and text.
struct RecordedWarnings : CompileWarnings {
  void valueWarning(double value, std::string_view text) override {
    values.push_back(value);
    texts.emplace_back(text);
  }
  std::vector<double> values;
  std::vector<std::string> texts;
};

// With plenty of free string-stack bytes no warning is raised; once the stack is below
// kLowParserMemory a three-line brain still gets exactly one warning.
TEST_F(BrainCompilerTest, LowStringStackIsWarnedOncePerBrain) {
  StringStack stack(memory);
  RecordedWarnings warnings;
  options.stringStack = &stack;
  options.warnings = &warnings;
  ASSERT_TRUE(compile({"var x", "x = 1", "x = 2"}));
  EXPECT_TRUE(warnings.texts.empty());

  std::vector<EngineString*> taken;
  while (stack.freeBytes() >= kLowParserMemory) taken.push_back(&stack.take());
  ASSERT_TRUE(compile({"var x", "x = 1", "x = 2"}));
  ASSERT_EQ(warnings.texts.size(), 1u);
  EXPECT_EQ(warnings.texts[0], "Warning! Expression parser memory low.");
  // The warned value is the stack's free byte count at that moment.
  EXPECT_EQ(warnings.values[0], static_cast<double>(stack.freeBytes()));
  // Strings are given back in the reverse of the order they were taken.
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) stack.release(**it);
}

// compileFile finds "Brains/Walk.brn" from "brains\\walk.brn", so letter case and backslash
// separators don't matter. The error names only the last part of the path, a directory counts as
// not found, and an empty path gives "()".
TEST_F(BrainCompilerTest, BrainFiles) {
  ScratchDir dir;
  std::filesystem::create_directory(dir / "Brains");
  writeFile(dir / "Brains" / "Walk.brn", "var x\r\nx = 7\r\n");
  emitter = std::make_unique<RecordingEmitter>(&memory);
  ASSERT_TRUE(compiler.compileFile(dir.str() + "brains\\walk.brn", *emitter, options)) << compiler.error();
  EXPECT_EQ(emitter->variables[1020], 7);
  EXPECT_FALSE(compiler.compileFile(dir.str() + "brains/missing.brn", *emitter, options));
  EXPECT_EQ(compiler.error(), "Brain not found (missing.brn)!");
  EXPECT_FALSE(compiler.compileFile(dir.str() + "Brains", *emitter, options));
  EXPECT_EQ(compiler.error(), "Brain not found (Brains)!");
  EXPECT_FALSE(compiler.compileFile("", *emitter, options));
  EXPECT_EQ(compiler.error(), "Brain not found ()!");
}

}  // namespace
}  // namespace quarn::test
