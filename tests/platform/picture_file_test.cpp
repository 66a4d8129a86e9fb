#include "platform/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

const std::string kTestData = QUARN_TESTDATA_DIR;

struct PictureCase {
  const char* file;
  bool loads;
  bool indexed;
};

// The real files: 8-bit PCX and BMP keep their indices; true-colour ones widen; the broken
// ones are refused with a reason instead of crashing the decoder.
TEST(PictureFile, ReadsOrRefusesEveryTestPicture) {
  const PictureCase cases[] = {
      {"pcx/256-palette.pcx", true, true}, {"pcx/indexed8.pcx", true, true}, {"pcx/sample.pcx", true, false},
      {"bmp/pal8.bmp", true, true},        {"bmp/pal8rle.bmp", true, true},  {"bmp/rgb24.bmp", true, false},
      {"bmp/shortfile.bmp", false, false},
  };
  for (const PictureCase& c : cases) {
    std::string problem;
    std::optional<Picture> picture = readPicture(kTestData + "/" + c.file, &problem);
    ASSERT_EQ(picture.has_value(), c.loads) << c.file << ": " << problem;
    if (!picture) {
      EXPECT_FALSE(problem.empty()) << c.file;
      continue;
    }
    EXPECT_EQ(picture->indexed, c.indexed) << c.file;
    const size_t count = static_cast<size_t>(picture->width) * picture->height;
    EXPECT_EQ(picture->indexed ? picture->indices.size() : picture->argb.size(), count) << c.file;
    EXPECT_EQ(picture->argbAt(0, 0) >> 24, 0xFFu) << c.file;
  }
}

// Every file of the folders, the fuzzed and truncated ones included: whole or refused with a reason.
TEST(PictureFile, EveryTestFileIsReadWholeOrRefusedWithAReason) {
  for (const char* folder : {"pcx", "bmp"})
    for (const auto& entry : std::filesystem::directory_iterator(kTestData + "/" + folder)) {
      std::string problem;
      std::optional<Picture> picture = readPicture(entry.path().string(), &problem);
      if (!picture) {
        EXPECT_FALSE(problem.empty()) << entry.path();
      } else {
        const size_t count = static_cast<size_t>(picture->width) * picture->height;
        EXPECT_EQ(picture->indexed ? picture->indices.size() : picture->argb.size(), count) << entry.path();
      }
    }
}

TEST(PictureFile, MissingFolderAndGarbageAreRefused) {
  std::string problem;
  EXPECT_FALSE(readPicture(kTestData + "/pcx/no-such.pcx", &problem));
  EXPECT_EQ(problem, "the file is missing");
  EXPECT_FALSE(readPicture(kTestData + "/pcx", &problem));
  EXPECT_FALSE(decodePicture("", &problem));
  EXPECT_FALSE(decodePicture(std::string(300, '\x0a'), &problem));
  EXPECT_FALSE(problem.empty());
  // A drawing in a format no picture of ours comes in is not handed to its decoder.
  EXPECT_FALSE(
      decodePicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", &problem));
  EXPECT_EQ(problem, "not a picture we read (PCX, BMP, PPM, PNG or GIF)");
  // A header claiming a picture of gigabytes is refused before the decoder allocates it.
  std::string bmp = test::readFile(kTestData + "/bmp/rgb24.bmp");
  for (int i = 18; i < 26; ++i) bmp[i] = '\x7f';
  EXPECT_FALSE(decodePicture(bmp, &problem));
  EXPECT_NE(problem.find("outside 1 .. 8192 x 8192"), std::string::npos) << problem;
  // Found by fuzzing: a bitmap header whose size asked the decoder for petabytes.
  const char fuzzed[] =
      "\x42\x4d\x7e\x8f\x8f\x8f\x8f\x0e\x8f\x8f\x8f\x8f\x42\x4d\x8f\x8f\x20\x56\x00\x00\x30\x60\x00\x20\xa9"
      "\x00\x00\x02\x02\x00\x00\x04\x00\x30\x00\x60\x02\x8f\x8f\x8f\x8f\x8f\x00\x30";
  EXPECT_FALSE(decodePicture(std::string_view(fuzzed, sizeof fuzzed - 1), &problem));
  EXPECT_NE(problem.find("outside 1 .. 8192 x 8192"), std::string::npos) << problem;
  // Found by fuzzing: a GIF of a 1 x 1 screen whose first image (behind an extension block)
  // claims 60000 x 60000 pixels; the small one beside it still decodes.
  auto gif = [](uint16_t size) {
    std::string g = "GIF89a";
    g += std::string("\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff", 13);
    g += std::string("!\xf9\x04\x00\x00\x00\x00\x00", 8);
    g += ',' + std::string(4, '\0');
    for (int i = 0; i < 2; ++i) g += {static_cast<char>(size & 0xFF), static_cast<char>(size >> 8)};
    g += std::string("\x00\x02\x02\x44\x01\x00;", 7);
    return g;
  };
  EXPECT_FALSE(decodePicture(gif(60000), &problem));
  EXPECT_EQ(problem, "the picture's header gives 60000 x 60000 pixels, outside 1 .. 8192 x 8192");
  std::optional<Picture> small = decodePicture(gif(1), &problem);
  ASSERT_TRUE(small) << problem;
  EXPECT_EQ(small->width, 1);
}

}  // namespace
}  // namespace quarn
