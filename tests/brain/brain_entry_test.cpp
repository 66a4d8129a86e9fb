// Brain entries and the room brains take in the code area, on every back end. An element's
// `brain_entry` is a record word that any brain can rewrite (register_set), so a run must
// enter compiled code only where a brain starts.

#include <cstddef>
#include <string>

#include "brain/backends/code_area.h"
#include "tests/brain/world_brains.h"

namespace quarn::test {
namespace {

constexpr int kBrainEntryWord = static_cast<int>(offsetof(ElementRecord, brain_entry) / 4);

class BrainEntries : public ::testing::TestWithParam<BrainBackendKind> {};

TEST_P(BrainEntries, ABrainMovedIntoTheMiddleOfAnotherBrainIsRefused) {
  WorldBrains w(GetParam(), 3);
  ASSERT_TRUE(w.compile({"var x", "x = x + 1", "x = x * 3", "if x > 100", "x = 0", "endif"}, 1));
  const uint32_t start = w.record(1).brain_entry;
  // Element 0 moves element 1's entry on by `step` bytes (its first variable).
  const std::string word = std::to_string(kBrainEntryWord);
  const std::string move = "register_set(element#1, " + word + ", register(element#1, " + word + ") + step)";
  ASSERT_TRUE(w.compile({"var step", move}, 0));
  const uint32_t length = w.record(0).brain_entry - start;
  ASSERT_GT(length, 1u);

  for (uint32_t step = 0; step < length; ++step) {
    SCOPED_TRACE("entry moved by " + std::to_string(step) + " bytes");
    w.record(1).brain_entry = start;
    setRecordWord(w.record(1), 255, 5);
    setRecordWord(w.record(0), 255, static_cast<int32_t>(step));
    w.errors().texts.clear();
    ASSERT_EQ(w.run(0), BrainRunStatus::Returned);
    ASSERT_EQ(w.record(1).brain_entry, start + step);
    if (step == 0) {
      EXPECT_EQ(w.run(1), BrainRunStatus::Returned);
      EXPECT_EQ(w.variable(1, 1), 18);
      continue;
    }
    EXPECT_EQ(w.run(1), BrainRunStatus::BadEntry);
    EXPECT_EQ(w.variable(1, 1), 5) << "no code of the brain ran";
    EXPECT_EQ(w.errors().texts,
              std::vector<std::string>{brainStopMessage(BrainRunStatus::BadEntry, "element 1")});
  }
}

// A project's brains share one code area of fixed size; a brain of call lines must fit as many
// lines on every back end.
TEST_P(BrainEntries, ElevenThousandCallLinesFitTheCodeArea) {
  WorldBrains w(GetParam(), 3);
  std::string source = "var x\r\n";
  for (int i = 0; i < 11000; ++i) source += "global_set(1, sum(x, 1))\r\n";
  ASSERT_TRUE(w.compile(source, 1));
  ASSERT_TRUE(w.compile({"var y", "y = global(1)"}, 2));
  setRecordWord(w.record(1), 255, 41);
  ASSERT_EQ(w.run(1), BrainRunStatus::Returned);
  ASSERT_EQ(w.run(2), BrainRunStatus::Returned);
  EXPECT_EQ(w.variable(1, 2), 42);
  EXPECT_TRUE(w.errors().texts.empty());
}

INSTANTIATE_TEST_SUITE_P(AllBackEnds, BrainEntries, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

TEST(CodeAreaBrainStarts, RewindAndResetForgetTheStartsTheyGiveBack) {
  CodeArea code;
  const uint8_t bytes[64] = {};
  ASSERT_TRUE(code.append(bytes));
  code.markBrainStart(0);
  code.markBrainStart(16);
  code.markBrainStart(40);
  EXPECT_TRUE(code.isBrainStart(0));
  EXPECT_TRUE(code.isBrainStart(16));
  EXPECT_FALSE(code.isBrainStart(17));
  code.rewind(16);
  EXPECT_TRUE(code.isBrainStart(0));
  EXPECT_FALSE(code.isBrainStart(16));
  EXPECT_FALSE(code.isBrainStart(40));
  ASSERT_TRUE(code.append(bytes));
  code.markBrainStart(30);
  EXPECT_TRUE(code.isBrainStart(30));
  code.reset();
  EXPECT_FALSE(code.isBrainStart(0));
  EXPECT_FALSE(code.isBrainStart(30));
  EXPECT_FALSE(code.isBrainStart(kCodeAreaBytes));
}

}  // namespace
}  // namespace quarn::test
