#include "platform/picture_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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
      {"pcx/256-palette.pcx", true, true},  {"pcx/indexed8.pcx", true, true},
      {"pcx/sample.pcx", true, false},      {"bmp/pal8.bmp", true, true},
      {"bmp/pal8rle.bmp", true, true},      {"bmp/rgb24.bmp", true, false},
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
  EXPECT_FALSE(decodePicture("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"8\" height=\"8\"/>", &problem));
  EXPECT_EQ(problem, "not a picture we read (PCX, BMP, PPM, PNG, JPEG or GIF)");
}

}  // namespace
}  // namespace quarn
