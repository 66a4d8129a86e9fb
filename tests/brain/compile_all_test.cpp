// Compiling every brain of a project: sharing, failures and their reports, and the run.

#include "brain/compiler/compile_all.h"

#include <random>

#include "core/string_state.h"
#include "tests/brain/brain_harness.h"
#include "tests/support/test_support.h"

namespace quarn::test {
namespace {

// Each test runs once for every back end that availableBrainBackends() lists (see the
// instantiation at the end); the parameter picks the back end by name.
class CompileAll : public ::testing::TestWithParam<BrainBackendKind> {
 protected:
  // memory_ is declared before pool_, so it is built first; wholePool(*memory_) depends on that
  // order.
  CompileAll() : memory_(std::make_unique<EngineMemory>()), pool_(wholePool(*memory_)) {
    state_ = makeBrainState(std::string(brainBackendName(GetParam())).c_str());
    context_.memory = memory_.get();
    context_.handlers = &handlerTable();
    context_.errors = &errors_;
    options_.baseDirectory = "/studio/";
    // Compile reports are collected rather than shown, so tests can compare their exact text and
    // count them.
    options_.showError = [this](std::string_view text) { shown_.emplace_back(text); };
  }

  // Writes the brain file and adds an element that uses it.
  void element(const std::string& name, const std::string& content) {
    writeFile(dir_.str() + name + ".brn", content);
    missingElement(name);
  }
  // Adds an element whose brain file is never written, to exercise the not-found path; elements
  // are numbered in the order they are pushed, which is the index record(i) reads.
  void missingElement(const std::string& name) { elements_.push_back({name, dir_.str() + name + ".brn"}); }

  CompileAllResult compile() { return compileAllBrains(*state_, *memory_, pool_, elements_, options_); }
  ElementRecord& record(int i) { return elementTable(*memory_)[i]; }
  // variableOffset gives a byte offset and records are read in 32-bit words, hence the division by
  // 4; variables count from 1 in declaration order (in "ball", z is variable 2).
  int32_t variable(int k, int i) { return recordWord(record(i), variableOffset(k) / 4); }
  BrainRunStatus run(int i) { return runElementBrain(*state_, context_, i); }

  ScratchDir dir_;
  std::unique_ptr<EngineMemory> memory_;
  StringPool pool_;
  std::unique_ptr<BrainState> state_;
  RecordedErrors errors_;
  BrainRunContext context_;
  CompileAllOptions options_;
  std::vector<BrainElement> elements_;
  std::vector<std::string> shown_;
};

TEST_P(CompileAll, CompilesEveryBrainAndRunsIt) {
  element("cube", "var x\r\nx = 5\r\n");
  element("ball", "var y\r\nvar z\r\nz = 7\r\n");
  CompileAllResult r = compile();
  EXPECT_EQ(r.compiled, 2);
  EXPECT_EQ(r.failed, 0);
  EXPECT_FALSE(state_->brainError);
  EXPECT_TRUE(shown_.empty());
  // Different texts get separate code.
  EXPECT_NE(record(0).brain_entry, record(1).brain_entry);
  EXPECT_EQ(run(0), BrainRunStatus::Returned);
  EXPECT_EQ(run(1), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 0), 5);
  EXPECT_EQ(variable(2, 1), 7);
}

// a and c are byte for byte the same, so only a and b are compiled (2) and c reuses a's entry
// (shared 1); c's n starts at 0 and ends at 1.
TEST_P(CompileAll, IdenticalBrainFilesShareOneCopyOfTheCode) {
  element("a", "var n\r\nn = n + 1\r\n");
  element("b", "var n\r\nn = n + 2\r\n");
  element("c", "var n\r\nn = n + 1\r\n");
  CompileAllResult r = compile();
  EXPECT_EQ(r.compiled, 2);
  EXPECT_EQ(r.shared, 1);
  EXPECT_EQ(record(2).brain_entry, record(0).brain_entry);
  EXPECT_EQ(run(2), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 2), 1);
}

// The two texts differ only by swapping 1 and 2, and the assertion confirms their checksums match;
// sharing must still compare the contents, so nothing is shared and the second brain keeps its own
// values.
TEST_P(CompileAll, EqualChecksumsAloneDoNotShare) {
  const char* first = "var x\r\nvar y\r\nx = 1\r\ny =  2\r\n";
  const char* swapped = "var x\r\nvar y\r\nx = 2\r\ny =  1\r\n";
  auto bytes = [](const char* s) { return std::span(reinterpret_cast<const uint8_t*>(s), std::strlen(s)); };
  ASSERT_EQ(brainChecksum(bytes(first)), brainChecksum(bytes(swapped)));
  element("first", first);
  element("swapped", swapped);
  EXPECT_EQ(compile().shared, 0);
  EXPECT_EQ(run(1), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 1), 2);
  EXPECT_EQ(variable(2, 1), 1);
}

// The report reads name|failing line (its line number)|message. The failed brain keeps nothing,
// not even its valid x = 2, so x stays 0, while the brain after it still compiles.
TEST_P(CompileAll, AFailedBrainIsReportedAndRunsEmpty) {
  element("good", "var x\r\nx = 1\r\n");
  element("Bad One", "var x\r\nx = 2\r\ny = 3 ; no such variable\r\n");
  element("after", "var x\r\nx = 4\r\n");
  CompileAllResult r = compile();
  EXPECT_EQ(r.failed, 1);
  EXPECT_TRUE(state_->brainError);
  EXPECT_EQ(shown_, std::vector<std::string>{"'Bad One' brain ERROR!|y = 3 (3)|Unknown symbol 'y'!"});
  for (int i = 0; i < 3; ++i) EXPECT_EQ(run(i), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 0), 1);
  EXPECT_EQ(variable(1, 1), 0);
  EXPECT_EQ(variable(1, 2), 4);
  // The failed brain gave its space back: only a lone return stands at its entry.
  EXPECT_EQ(record(2).brain_entry - record(1).brain_entry, state_->backend->emptyBrainBytes());
}

// The second missing brain reuses the first one's empty code, so it counts as shared, not failed,
// and raises no second report.
TEST_P(CompileAll, MissingBrainsShareAndOnlyTheFirstIsReported) {
  missingElement("one");
  missingElement("two");
  CompileAllResult r = compile();
  EXPECT_EQ(r.failed, 1);
  EXPECT_EQ(r.shared, 1);
  EXPECT_EQ(shown_, std::vector<std::string>{"'one' brain ERROR!|Brain not found (one.brn)!"});
  EXPECT_EQ(record(0).brain_entry, record(1).brain_entry);
  EXPECT_EQ(run(1), BrainRunStatus::Returned);
}

// A brain with nothing but comments and blank lines still takes space: exactly one empty brain,
// starting at the base of the code area.
TEST_P(CompileAll, ACommentOnlyBrainIsALoneReturn) {
  element("quiet", "; only a comment\r\n\r\n   ; and another\r\n");
  element("next", "var x\r\nx = 1\r\n");
  compile();
  EXPECT_EQ(record(0).brain_entry, kCodeAreaBase);
  EXPECT_EQ(record(1).brain_entry - record(0).brain_entry, state_->backend->emptyBrainBytes());
}

TEST_P(CompileAll, NotesACallOfVisualPickedAndThePoolPositions) {
  // Moving the pool first checks that poolStart is where the brains began, not the pool's origin.
  pool_.position += 100;  // resource loading used the pool before the brains
  uint32_t before = pool_.position;
  element("plain", "var x\r\nx = sum(\"one\", 0)\r\n");
  compile();
  EXPECT_FALSE(state_->visualPicking);
  EXPECT_EQ(state_->poolStart, before);
  // The single string literal "one" advances the pool end by 4.
  EXPECT_EQ(state_->poolEnd, before + 4);

  // Each of these calls alone sets visualPicking; the list is cleared each round so only the
  // picker brain is compiled.
  for (const char* call : {"x = visual_picked(element)", "x = visual_picked_get()", "x = visual_picked_get_ex(4)",
                           "x = x_picked(-1)", "x = x_pick_pt(0)"}) {
    elements_.clear();
    element("picker", std::string("var x\r\n") + call + "\r\n");
    compile();
    EXPECT_TRUE(state_->visualPicking) << call;
  }
}

// 50000 assignments overflow the code area; that brain fails like any compile error and runs
// empty, and the brain after it still gets space.
TEST_P(CompileAll, AFullCodeAreaIsACompileErrorAndLaterBrainsStillCompile) {
  std::string huge = "var x\r\n";
  for (int i = 0; i < 50000; ++i) huge += "x = 1\r\n";
  element("huge", huge);
  element("small", "var x\r\nx = 9\r\n");
  CompileAllResult r = compile();
  EXPECT_EQ(r.failed, 1);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_NE(shown_[0].find("code area full"), std::string::npos) << shown_[0];
  EXPECT_EQ(run(0), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 0), 0);
  EXPECT_EQ(run(1), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 1), 9);
}

// The hook changes only the text being compiled; the file on disk keeps its original upper-case
// content.
TEST_P(CompileAll, ProtectedBrainsAreTurnedBackBeforeCompiling) {
  element("secret", "VAR X\r\nX = 3\r\n");
  options_.unprotect = [](std::string& content) {
    for (char& c : content) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  };
  compile();
  EXPECT_EQ(readFile(elements_[0].brainPath), "VAR X\r\nX = 3\r\n");
  EXPECT_EQ(run(0), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 0), 3);
}

// In the editor pass the plain x = 5 is not compiled, so x stays at 0, and the line marked editor
// raises no brain error.
TEST_P(CompileAll, TheEditorPassCompilesOnlyEditorCalls) {
  element("scene", "var x\r\nx = 5\r\nx = sum(1, 2) editor\r\n");
  options_.editorPass = true;
  compile();
  EXPECT_FALSE(state_->brainError);
  EXPECT_EQ(run(0), BrainRunStatus::Returned);
  EXPECT_EQ(variable(1, 0), 0);
}

TEST_P(CompileAll, ARunawayBrainIsNamedByItsElement) {
  element("camera", "; still\r\n");
  element("Spinner", "top:\r\ngoto top\r\n");
  compile();
  // A budget of 100 back edges stops the endless goto loop of element 1 as a runaway.
  context_.backEdgeBudget = 100;
  EXPECT_EQ(run(1), BrainRunStatus::Runaway);
  EXPECT_EQ(errors_.texts,
            std::vector<std::string>{"The brain of 'Spinner' does not come back: it loops without "
                                     "end (goto) or calls subroutines without end (gosub)"});
  // Index 7 matches no element here, so the name falls back to "element" and the number.
  EXPECT_EQ(elementNameForErrors(*state_, 7), "element 7");
}

// A second compile resets the code area rather than appending: the end position repeats and the
// first entry is the base again.
TEST_P(CompileAll, ACompileStartsFromAnEmptyCodeArea) {
  element("a", "var x\r\nx = 1\r\n");
  compile();
  uint32_t first = state_->code.position();
  compile();
  EXPECT_EQ(state_->code.position(), first);
  EXPECT_EQ(record(0).brain_entry, kCodeAreaBase);
}

// Any bytes at all as a brain: a report or a compiled brain, and a run that comes back.
TEST_P(CompileAll, AnyTextAsABrainCompilesOrFailsAndRunsSafely) {
  // A fixed seed makes every round reproducible.
  std::mt19937 random(12345);
  const std::string alphabet = "abcdefxyz0123456789 =+-*/<>[](),;:\"#@\\$!&.\r\n\tvarifelsendgotosubreturn";
  // The budget makes random goto loops end as runaways instead of hanging the test.
  context_.backEdgeBudget = 2000;
  int failed = 0;
  int compiled = 0;
  for (int round = 0; round < 40; ++round) {
    elements_.clear();
    for (int e = 0; e < 4; ++e) {
      std::string text = e == 0 ? "var a\r\nvar b\r\n" : "";
      int length = static_cast<int>(random() % 400);
      for (int i = 0; i < length; ++i) {
        // About one character in five is an arbitrary byte from 0 to 255; the rest come from the
        // alphabet, which holds keyword letters so real tokens form.
        text += random() % 5 == 0 ? static_cast<char>(random() % 256) : alphabet[random() % alphabet.size()];
      }
      element("e" + std::to_string(e), text);
    }
    shown_.clear();
    CompileAllResult r = compile();
    // Each failed brain gives exactly one report.
    EXPECT_EQ(static_cast<size_t>(r.failed), shown_.size());
    failed += r.failed;
    compiled += r.compiled;
    for (int e = 0; e < 4; ++e) {
      BrainRunStatus s = run(e);
      EXPECT_TRUE(s == BrainRunStatus::Returned || s == BrainRunStatus::Runaway ||
                  s == BrainRunStatus::TooDeep);
    }
  }
  // Both outcomes were met, so both paths were exercised.
  EXPECT_GT(failed, 0);
  // Together with the check above, this requires some rounds to fail and more brains to compile
  // than fail.
  EXPECT_LT(failed, compiled);
}

TEST(CompileAllLines, TakesNameAndBrainFromTheElementLines) {
  auto memory = std::make_unique<EngineMemory>();
  StringState st(*memory);
  EngineString& first = st.stack.take();
  EngineString& second = st.stack.take();
  // Fields are split on '|': the first is the name and the fourth the brain path; "ship" has no
  // fourth field, so its path is empty.
  assign(first, "camera|./cameras/default_.03d||/p/brains/cam.brn|0");
  assign(second, "ship");
  EngineString* lines[] = {&first, &second};
  std::vector<BrainElement> e = brainElementsOfLines(st, lines, 2);
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].name, "camera");
  EXPECT_EQ(e[0].brainPath, "/p/brains/cam.brn");
  EXPECT_EQ(e[1].name, "ship");
  EXPECT_EQ(e[1].brainPath, "");
  // Strings are released in the reverse order they were taken.
  st.stack.release(second);
  st.stack.release(first);
}

TEST(BrainChecksum, SumsLittleEndianWordsAndLeavesOutATrailingPart) {
  const uint8_t bytes[] = {1, 0, 0, 0, 0, 1, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 7, 7, 7};
  // The words 1, 0x100 and 0xFFFFFFFF sum to 0x100 after wrapping at 2^32; the trailing 7, 7, 7 is
  // not a whole word, and 3 bytes alone sum to 0.
  EXPECT_EQ(brainChecksum(bytes), 0x100);
  EXPECT_EQ(brainChecksum(std::span(bytes, 3)), 0);
}

// Test names carry the back end through backendTestName.
INSTANTIATE_TEST_SUITE_P(Backends, CompileAll, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
