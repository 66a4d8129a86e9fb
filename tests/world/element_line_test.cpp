/*
 * Checks how element lines, text fields separated by '|', are read and written. This covers
 * decimal text to thousandths, the unit each field of each kind uses, conversion into record units
 * and back, and field replacement within the engine's string length. It also covers the default
 * camera line, the kind in field 36 and sub-field splitting. The fixture reuses one buffer, which
 * line() reassigns before each case.
 */
#include "world/element_line.h"

#include <gtest/gtest.h>

#include "world/units.h"

namespace quarn {
namespace {

class ElementLineTest : public ::testing::Test {
 protected:
  EngineString& line(std::string_view text) {
    assign(buffer, text);
    return buffer;
  }
  EngineMemory memory;
  StringState st{memory};
  EngineString buffer{};
};

TEST(Thousandths, ReadingDecimalText) {
  // Reading skips leading spaces and stops at the first character that cannot continue the number.
  // Digits past the third decimal are dropped, not rounded, so 1.2345 gives 1234. The 64-bit
  // result holds 4294967295 × 1000.
  const std::pair<const char*, int64_t> cases[] = {
      {"12.3456", 12345}, {"12", 12000},    {"1.5", 1500},  {"-0.25", -250}, {"-2.25", -2250},
      {"0.5", 500},       {"1.2345", 1234}, {"", 0},        {"abc", 0},      {"  3.1", 3100},
      {"-0.5", -500},     {"7.", 7000},     {"1.5x", 1500}, {"-", 0},        {"4294967295", 4294967295000},
  };
  for (auto [text, expected] : cases) EXPECT_EQ(thousandthsOfText(text), expected) << text;
}

TEST(Thousandths, NumericTextCheck) {
  // Empty text counts as numeric, matching thousandthsOfText's 0 for it. A lone minus, an exponent
  // and a plus sign do not count.
  for (const char* good : {"", "0", "-1.5", " 12 ", "7.", ".5", "-0.000"})
    EXPECT_TRUE(isNumericText(good)) << good;
  for (const char* bad : {"abc", "1.2.3", "-", "1e5", "12a", "--1", "+1"})
    EXPECT_FALSE(isNumericText(bad)) << bad;
}

TEST_F(ElementLineTest, FieldUnitsByKindAndNumber) {
  struct Case {
    int32_t kind, field;
    FieldUnit unit;
  };
  // Sprites (5) use Plain for fields that other kinds convert. Counters (8) do too, except field
  // 47, which stays Integer as it is for kind 11.
  const Case cases[] = {
      {0, 5, FieldUnit::Length},        {11, 10, FieldUnit::Length},  {11, 13, FieldUnit::Angle},
      {11, 19, FieldUnit::Velocity},    {11, 28, FieldUnit::Spin},    {11, 29, FieldUnit::Integer},
      {11, 32, FieldUnit::Radius},      {11, 33, FieldUnit::Integer}, {11, 42, FieldUnit::Thousandths},
      {11, 44, FieldUnit::Thousandths}, {11, 47, FieldUnit::Integer}, {5, 5, FieldUnit::Plain},
      {5, 44, FieldUnit::Plain},        {8, 13, FieldUnit::Plain},    {8, 47, FieldUnit::Integer},
  };
  for (const Case& c : cases) EXPECT_EQ(fieldUnit(c.kind, c.field), c.unit) << c.kind << "/" << c.field;
}

TEST_F(ElementLineTest, LineToRecordAndBack) {
  struct Case {
    int32_t kind, field;
    const char* text;
    int32_t record;
    const char* written;
  };
  // Each case sets the text, reads the record value, writes the field back from that value and
  // reads the text again. Converted units come back with three decimals, while Integer and Plain
  // fields come back as whole numbers.
  const Case cases[] = {
      {11, 5, "1.5", 768000, "1.500"},
      {11, 6, "-2.25", -1152000, "-2.250"},
      {11, 11, "-90.000", -46080, "-90.000"},
      {11, 12, "12.3456", 6320, "12.343"},  // 12345 thousandths of a degree, kept to 1/512 degree
      {11, 17, "1", 17067, "1.000"},
      {11, 23, "10", 1024, "10.000"},
      {11, 29, "250", 250, "250"},
      {11, 31, "4194304", 4194304, "4194304"},  // masks keep their high bits
      {11, 31, "-1", -1, "-1"},
      {11, 32, "-2.5", 2500, "2.500"},  // radius: metres kept as positive millimetres
      {11, 42, "1.25", 1250, "1.250"},
      {11, 42, "0", 0, "0.000"},
      {11, 47, "12", 12, "12"},
      {5, 5, "320", 320, "320"},  // sprites: plain integers, no conversion
      {8, 11, "-90", -90, "-90"},
      {5, 42, "1000", 1000, "1000"},
  };
  for (const Case& c : cases) {
    EngineString& l = line("x");
    ASSERT_TRUE(setLineField(st, l, c.field, c.text));
    EXPECT_EQ(fieldRecordValue(st, l, c.kind, c.field), c.record)
        << c.kind << "/" << c.field << " " << c.text;
    ASSERT_TRUE(setFieldFromRecord(st, l, c.kind, c.field, c.record));
    EXPECT_EQ(lineFieldText(st, l, c.field), c.written) << c.kind << "/" << c.field << " " << c.text;
  }
}

TEST_F(ElementLineTest, SetFieldAddsMissingFieldsAndRefusesOverflow) {
  struct Case {
    const char* before;
    int32_t n;
    const char* value;
    const char* after;
  };
  // Setting a field past the end first adds empty fields. An empty value clears a field but keeps
  // its separator.
  const Case cases[] = {
      {"a|b", 4, "x", "a|b||x"}, {"a|b|c", 2, "long", "a|long|c"}, {"", 1, "x", "x"},
      {"", 2, "x", "|x"},        {"a|b|c", 3, "", "a|b|"},         {"a||c", 2, "b", "a|b|c"},
  };
  for (const Case& c : cases) {
    EngineString& l = line(c.before);
    ASSERT_TRUE(setLineField(st, l, c.n, c.value));
    EXPECT_EQ(l.view(), c.after) << c.before << " field " << c.n;
  }
  // The line is 2042 characters. Replacing "b" with "12345" would make 2046 and is refused,
  // leaving the line untouched. "123" makes 2044 and is accepted.
  EngineString& l = line(std::string(2040, 'a') + "|b");
  EXPECT_FALSE(setLineField(st, l, 2, "12345"));
  EXPECT_EQ(l.length, 2042);
  EXPECT_TRUE(setLineField(st, l, 2, "123"));
  EXPECT_EQ(l.length, 2044);
  // Field numbers start at 1, so field 0 is refused.
  EXPECT_FALSE(setLineField(st, l, 0, "x"));
  // No stack buffer stays taken after any of these calls, the refused ones included.
  EXPECT_EQ(st.stack.slotsInUse(), 0u);
}

TEST_F(ElementLineTest, DefaultCameraLine) {
  // The prefix is joined straight onto the substitute path in field 2, and the second sub-field of
  // field 38, the slot count, is 1.
  EngineString& l = line(defaultCameraLine("/studio/"));
  EXPECT_EQ(lineFieldCount(st, l), 40);
  EXPECT_EQ(lineKind(st, l), 0);
  EXPECT_EQ(lineFieldText(st, l, 2), "/studio/cameras/default_.03d");
  EXPECT_EQ(lineFieldText(st, l, 4), "-");
  EXPECT_EQ(lineFieldText(st, l, 37), "160/120/479/359/0/20&40/7");
  EXPECT_EQ(lineFieldText(st, l, 40), "14815378");
  EXPECT_EQ(subField(lineFieldText(st, l, 38), 2, '/'), "1");
}

TEST_F(ElementLineTest, KindOfALine) {
  // 35 separators put "11" into field 36.
  EXPECT_EQ(lineKind(st, line(std::string(35, '|') + "11|x")), 11);
  EXPECT_EQ(lineKind(st, line(std::string(35, '|'))), -1);  // field 36 empty
  EXPECT_EQ(lineKind(st, line("a|b")), -1);
  EXPECT_EQ(lineKind(st, line(std::string(35, '|') + "abc")), -1);
}

TEST(SubFields, SplitBySeparator) {
  // Sub-fields count from 1. A number past the end, or 0, gives empty text, and empty text has no
  // sub-fields.
  EXPECT_EQ(subField("1/1/5/1020", 3, '/'), "5");
  EXPECT_EQ(subField("1/1/5/1020", 5, '/'), "");
  EXPECT_EQ(subField("20x30", 2, 'x'), "30");
  EXPECT_EQ(subField("abc", 0, '/'), "");
  EXPECT_EQ(subFieldCount("160/120/479/359/0/20&40/7", '/'), 7);
  EXPECT_EQ(subFieldCount("", '/'), 0);
}

}  // namespace
}  // namespace quarn
