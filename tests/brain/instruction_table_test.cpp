/*
 * Checks the compile-time instruction table and the keyword list built from it. Each table row is
 * text of the form flag|name|parameter count|group|, read up to a terminator row.
 * findInstruction's hash lookup must give the same answer as the linear scan. buildKeywordList
 * copies every row into string-stack entries, adds the handler id as field 5 and ends with an
 * '*end*' entry. storeVariableList then adds the brain's own variables after that entry, followed
 * by a second terminator.
 */
#include "brain/compiler/instruction_table.h"

#include <gtest/gtest.h>

#include <charconv>
#include <set>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "core/engine_string.h"
#include "brain/compiler/keyword_list.h"

namespace quarn {
namespace {

// Rebuilds a row from the accessor results; matching the stored text shows that the parsed fields
// and the raw row agree.
std::string composeText(int i) {
  return std::to_string(instructionFlag(i)) + "|" + std::string(instructionName(i)) + "|" +
         std::to_string(instructionParameterCount(i)) + "|" + std::to_string(instructionGroup(i)) + "|";
}

TEST(InstructionTable, HoldsEveryInstructionAndEndsStructurally) {
  // There are 474 instruction rows; row 474 is the END terminator and does not count as an entry.
  EXPECT_EQ(countInstructionEntries(kInstructionTable), 474);
  EXPECT_EQ(entryText(kInstructionTable[474]), "END");
  EXPECT_FALSE(isInstructionEntry(kInstructionTable[474]));

  // A reader stops at the first row whose second character is not "|", wherever it stands.
  InstructionTable cut = kInstructionTable;
  cut[10] = kInstructionTable[474];
  // Rows after the inserted terminator are ignored, so the count is 10 and not 473.
  EXPECT_EQ(countInstructionEntries(cut), 10);
}

TEST(InstructionTable, EveryEntryTextRoundTripsThroughItsFields) {
  std::set<std::string_view> names;
  for (int i = 0; i < kInstructionCount; ++i) {
    std::string_view text = entryText(kInstructionTable[i]);
    EXPECT_EQ(text, composeText(i)) << i;
    // A row holds at most 31 characters, and the next line checks that a NUL follows them.
    EXPECT_LE(text.size(), 31u) << text;
    EXPECT_EQ(kInstructionTable[i].text[text.size()], '\0');
    // Names must be unique, or a name could not map to a single index.
    EXPECT_TRUE(names.insert(instructionName(i)).second) << "duplicate " << instructionName(i);
  }
}

TEST(InstructionTable, KnownRows) {
  const char* rows[] = {
      "1|abs|1|0|",
      "1|absolute_value|1|0|",
      "0|race_next_checkpoint_set|2|0|",
      "0|3dbg_color_set|3|1|",
      "0|position|3|0|",
      "1|position_x|1|1|",
      "1|first_element|0|1|",
      "1|interpolate|5|1|",
      "0|a2_set|5|0|",
      "1|any_input|0|0|",
      "0|str_poll|2|0|",
      "0|state_change_optimize|1|0|",
      "1|steer_angle_to|3|1|",
      "0|visual_picked|1|1|",
      "0|velocity_set_xz|2|1|",
  };
  for (const char* row : rows) {
    // Fields count from 1, so field 2 is the name between the first and second bar.
    std::string_view name = barField(row, 2);
    int i = findInstruction(name);
    ASSERT_GE(i, 0) << name;
    EXPECT_EQ(entryText(kInstructionTable[i]), row);
  }
}

TEST(InstructionTable, AliasesShareOneHandlerAndEverythingElseHasItsOwn) {
  const std::vector<std::vector<std::string_view>> groups = {
      {"abs", "absolute_value"},
      {"above_ground_level", "agl", "aglevel"},
      {"boing_x", "rebound_x"},
      {"boing_y", "rebound_y"},
      {"boing_z", "rebound_z"},
      {"credits", "score"},
      {"credits_add", "score_add"},
      {"credits_set", "score_set"},
      {"flat_scale_x", "scale_x"},
      {"flat_scale_y", "scale_y"},
      {"hearer", "listener"},
      {"joy_b", "joy1_b"},
      {"samplerate_set", "sound_rate_set"},
      {"speed_set", "velocity_set"},
      {"speed_xz_set", "velocity_set_xz"},
      {"boundary_rebound", "ground_color_rebound"},
      {"a_kill", "str_kill"},
  };
  size_t aliasNames = 0;
  for (const auto& group : groups) {
    int first = findInstruction(group[0]);
    ASSERT_GE(first, 0) << group[0];
    for (std::string_view name : group) {
      int i = findInstruction(name);
      ASSERT_GE(i, 0) << name;
      EXPECT_EQ(instructionHandler(i), instructionHandler(first)) << name;
      EXPECT_EQ(instructionParameterCount(i), instructionParameterCount(first)) << name;
    }
    aliasNames += group.size() - 1;
  }
  std::set<HandlerId> handlers;
  for (int i = 0; i < kInstructionCount; ++i) handlers.insert(instructionHandler(i));
  // Each group shares its handler and parameter count with its first name. The distinct handlers
  // then equal the instruction count less one per extra alias name, so no other two instructions
  // may share a handler.
  EXPECT_EQ(handlers.size(), kInstructionCount - aliasNames);
}

TEST(InstructionTable, HashLookupAnswersAsTheLinearScan) {
  for (int i = 0; i < kInstructionCount; ++i) {
    std::string_view name = instructionName(i);
    EXPECT_EQ(findInstruction(name), i) << name;
    EXPECT_EQ(findInstructionLinear(name), i) << name;
    // Every proper prefix and a one-letter extension: prefixes must not match longer names.
    std::string longer = std::string(name) + "x";
    EXPECT_EQ(findInstruction(longer), findInstructionLinear(longer)) << longer;
    for (size_t n = 0; n < name.size(); ++n) {
      EXPECT_EQ(findInstruction(name.substr(0, n)), findInstructionLinear(name.substr(0, n)))
          << name.substr(0, n);
    }
  }
  // Case changes, surrounding spaces, partial names, both terminators, whole row text and bar
  // fragments must all miss in both lookups.
  const char* others[] = {"",
                          "ABS",
                          "abs ",
                          " abs",
                          "position_",
                          "*end*",
                          "END",
                          "1|abs|1|0|",
                          "abs|1",
                          "abs(",
                          "x",
                          "a|b",
                          "race_next_checkpoint_set_"};
  for (std::string_view name : others) {
    EXPECT_EQ(findInstruction(name), findInstructionLinear(name)) << name;
    EXPECT_EQ(findInstruction(name), -1) << name;
  }
  // A view holding 'sum' plus a NUL must not match, so lookup compares the full length instead of
  // stopping at the NUL.
  EXPECT_EQ(findInstruction(std::string_view("sum\0", 4)), -1);
  EXPECT_EQ(instructionName(findInstruction("position")), "position");
}

class KeywordListTest : public ::testing::Test {
 protected:
  // Takes the entries from the string stack before any list is built; the destructor gives them
  // back from the last index down to the first.
  KeywordListTest() : stack(memory) { stack.takeArray(entries.data(), kKeywordCapacity - 1); }
  ~KeywordListTest() override {
    for (int i = kKeywordCapacity - 1; i >= 0; --i) stack.release(*entries[i]);
  }

  EngineMemory memory;
  StringStack stack;
  std::array<EngineString*, kKeywordCapacity> entries{};
};

TEST_F(KeywordListTest, EntriesCarryTheTextAndTheHandlerAsField5) {
  int32_t count = buildKeywordList(entries);
  // 474 instructions plus the '*end*' entry.
  ASSERT_EQ(count, 475);
  EXPECT_EQ(entries[474]->view(), "*end*");
  for (int i = 0; i < kInstructionCount; ++i) {
    std::string_view entry = entries[i]->view();
    std::string_view text = entryText(kInstructionTable[i]);
    ASSERT_EQ(entry.substr(0, text.size()), text) << i;
    std::string_view handler = barField(entry, 5);
    unsigned parsed = 0;
    auto [end, ec] = std::from_chars(handler.data(), handler.data() + handler.size(), parsed);
    // Field 5 must be a decimal number with nothing after it, and it must equal the table's
    // handler id.
    EXPECT_EQ(end, handler.data() + handler.size()) << entry;
    EXPECT_EQ(parsed, instructionHandler(i)) << entry;
    // Reading a single character is enough only while every parameter count is one digit.
    EXPECT_EQ(barField(entry, 3)[0] - '0', instructionParameterCount(i));
  }
  // With 474 slots there is no room for the terminator after 474 rows, and the build reports 0.
  EXPECT_EQ(buildKeywordList(std::span(entries).first(474)), 0);
}

TEST_F(KeywordListTest, ScanAgreesWithTheTableLookup) {
  int32_t count = buildKeywordList(entries);
  for (int i = 0; i < kInstructionCount; ++i) {
    // The scan finds each instruction at its table index, because the list keeps the table's
    // order.
    EXPECT_EQ(findKeyword(entries, count, instructionName(i)), i);
  }
  EXPECT_EQ(findKeyword(entries, count, "ABS"), -1);
  EXPECT_EQ(findKeyword(entries, count, "position_"), -1);
  // The terminator takes part in the scan with an empty name.
  EXPECT_EQ(findKeyword(entries, count, ""), 474);
}

TEST_F(KeywordListTest, VariablesFollowTheKeywords) {
  int32_t count = buildKeywordList(entries);
  VariableList list;
  ASSERT_TRUE(collectVariables("var speed = 2\r\nuserdeg turn\r\n", list));
  // The list grows to 479 entries: the 475 keyword entries, an 'element' entry, one entry for each
  // declared variable and a closing '*end*'. speed and turn get 1020 and 1016 in declaration
  // order, and the first field differs between the var and userdeg declarations.
  EXPECT_EQ(storeVariableList(entries, count, list), 479);
  EXPECT_EQ(entries[474]->view(), "*end*");
  EXPECT_EQ(entries[475]->view(), "0|element|0");
  EXPECT_EQ(entries[476]->view(), "0|speed|1020");
  EXPECT_EQ(entries[477]->view(), "4|turn|1016");
  EXPECT_EQ(entries[478]->view(), "*end*");
  // With one slot too few for the closing terminator, storing fails with 0.
  EXPECT_EQ(storeVariableList(std::span(entries).first(478), count, list), 0);
}

}  // namespace
}  // namespace quarn
