/*
 * Checks the engine's lookup tables against values computed here with std::sin. The tables are a
 * 32-bit sine table in eighths of a degree, a byte sine table in rows of 256 fractional steps per
 * degree, an ascending tangent table searched by bisection, and a pool of random bytes. Each test
 * first asserts the exact file size, so every later offset read stays inside the file.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <set>

#include "tests/tools/data_file_reader.h"

namespace quarn::test {
namespace {

double sinDegrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }

TEST(LookupTables, FilesHaveTheSizesTheEngineReads) {
  const struct {
    const char* name;
    size_t size;
  } kFiles[] = {{"sinusbig.bin", 14400}, {"sinus.bin", 115200}, {"atan.bin", 2880}, {"random.bin", 2000}};
  for (const auto& file : kFiles) EXPECT_EQ(readDataFile(file.name).size(), file.size) << file.name;
}

TEST(LookupTables, SineTableHoldsEighthDegreeSinesScaledBy32768) {
  const std::string table = readDataFile("sinusbig.bin");
  ASSERT_EQ(table.size(), 14400u);
  EXPECT_EQ(i32At(table, 0), 0);
  EXPECT_EQ(i32At(table, 720 * 4), 32768);    // 90 degrees
  EXPECT_EQ(i32At(table, 1440 * 4), 0);       // 180 degrees
  EXPECT_EQ(i32At(table, 2160 * 4), -32768);  // 270 degrees
  // A tolerance of 0.5 requires each entry to be the rounded scaled sine.
  for (int i = 0; i < 3600; ++i) {
    EXPECT_NEAR(i32At(table, static_cast<size_t>(i) * 4), sinDegrees(i / 8.0) * 32768.0, 0.5)
        << "entry " << i;
  }
}

// Readers take the sine of a whole degree d from byte d*256+1 and its cosine from byte
// d*256+23295, the last byte of the row 90 degrees on.
TEST(LookupTables, ByteSineTableGivesSineAndCosineOfEveryWholeDegree) {
  const std::string table = readDataFile("sinus.bin");
  ASSERT_EQ(table.size(), 115200u);
  const auto sine = [&](int degree) { return static_cast<int8_t>(byteAt(table, degree * 256 + 1)); };
  // 23295 = 90 * 256 + 255, so byte d*256+23295 is byte 255 of row d+90; this is why the table
  // needs 450 rows rather than 360.
  const auto cosine = [&](int degree) { return static_cast<int8_t>(byteAt(table, degree * 256 + 23295)); };
  EXPECT_EQ(sine(90), 127);  // 128 does not fit a signed byte
  EXPECT_EQ(cosine(0), 127);
  EXPECT_EQ(sine(30), 64);
  EXPECT_EQ(sine(0), 0);
  EXPECT_EQ(sine(270), -128);
  EXPECT_EQ(cosine(180), -128);
  EXPECT_EQ(cosine(90), 0);
  for (int degree = 0; degree < 360; ++degree) {
    // The clamp mirrors the table: 128 * sin(90 degrees) = 128 is stored as 127.
    EXPECT_NEAR(sine(degree), std::clamp(128.0 * sinDegrees(degree), -128.0, 127.0), 0.5) << degree;
    EXPECT_NEAR(cosine(degree), std::clamp(128.0 * sinDegrees(degree + 90), -128.0, 127.0), 0.5) << degree;
  }
}

TEST(LookupTables, ByteSineRowsRunInFractionsOfTheirDegree) {
  const std::string table = readDataFile("sinus.bin");
  ASSERT_EQ(table.size(), 115200u);
  for (const int degree : {10, 45, 200, 300}) {
    for (const int k : {0, 64, 128, 254}) {
      // Byte k of row d holds sin(d + k/256 degrees) scaled by 128.
      EXPECT_NEAR(static_cast<int8_t>(byteAt(table, degree * 256 + k)),
                  128.0 * sinDegrees(degree + k / 256.0), 0.5)
          << degree << " + " << k << "/256";
    }
  }
}

// The heading search the world uses: bisection over 720 entries, as in the engine.
int arctanLookup(const std::string& table, int32_t key) {
  int low = 0;
  int high = 719;
  while (true) {
    // low < high holds throughout, so mid stays below high and the result is at most 718; once low
    // and high are adjacent, mid equals low and the lower entry is returned.
    const int mid = (low + high) / 2;
    const int32_t probe = i32At(table, static_cast<size_t>(mid) * 4);
    if (mid == low || probe == key) return mid;
    (key > probe ? low : high) = mid;
  }
}

TEST(LookupTables, ArctanTableIsAscendingTangentsScaledBy1024) {
  const std::string table = readDataFile("atan.bin");
  ASSERT_EQ(table.size(), 2880u);
  EXPECT_EQ(i32At(table, 0), 0);
  EXPECT_EQ(i32At(table, 360 * 4), 1024);  // 45 degrees
  for (int i = 1; i < 720; ++i) {
    EXPECT_LT(i32At(table, static_cast<size_t>(i - 1) * 4), i32At(table, static_cast<size_t>(i) * 4)) << i;
  }
}

TEST(LookupTables, ArctanSearchFindsTheHeadingOfADirection) {
  const std::string table = readDataFile("atan.bin");
  ASSERT_EQ(table.size(), 2880u);
  const struct {
    int along;
    int across;
    int eighths;  // expected heading, 1/8 degree
  } kCases[] = {{1000, 0, 0}, {1000, 1000, 360}, {1732, 1000, 240}, {577, 1000, 480}, {1000, 176, 79}};
  for (const auto& c : kCases) {
    // Keys use integer division: 176 * 1024 / 1000 gives 180 for the last case.
    EXPECT_EQ(arctanLookup(table, c.across * 1024 / c.along), c.eighths) << c.along << ", " << c.across;
  }
}

TEST(LookupTables, RandomPoolIsSpreadOverAllByteValues) {
  const std::string pool = readDataFile("random.bin");
  ASSERT_EQ(pool.size(), 2000u);
  // More than 240 of the 256 byte values must occur, and the mean must lie within 8 of 127.5, the
  // mean of uniform bytes.
  const std::set<char> distinct(pool.begin(), pool.end());
  EXPECT_GT(distinct.size(), 240u);
  long sum = 0;
  for (const char c : pool) sum += static_cast<uint8_t>(c);
  EXPECT_NEAR(static_cast<double>(sum) / 2000.0, 127.5, 8.0);
}

}  // namespace
}  // namespace quarn::test
