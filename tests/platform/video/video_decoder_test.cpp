// Decoding the third-party AVI files, and files that are broken in the ways a download or a
// careless copy breaks them: each ends its playing with a message, none stops the program.

#include "platform/video/video_decoder.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "platform/video/video_playback.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Path of a sample file in the "avi" folder of the test data.
std::string avi(const std::string& name) { return (test::testdataDir() / "avi" / name).string(); }

// Frames decoded until the end; `error` is the reason it stopped early, if any.
int decodeAll(VideoDecoder& decoder, std::string& error) {
  // Counts the nextFrame calls that succeed. The loop ends on the first false, which is either the
  // end of the file or a failure; the caller tells them apart by whether `error` is still empty.
  int frames = 0;
  while (decoder.nextFrame(error)) ++frames;
  return frames;
}

// Sums the colour bytes of a 4-byte-per-pixel surface and skips byte 3 of each pixel, so a black
// picture sums to 0. Rows start `pitch` bytes apart rather than w * 4, since a row may carry
// padding.
uint64_t brightness(SDL_Surface* s) {
  uint64_t sum = 0;
  for (int y = 0; y < s->h; ++y) {
    const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
    for (int x = 0; x < s->w * 4; ++x) sum += (x % 4 == 3) ? 0 : row[x];
  }
  return sum;
}

// The two sample files with their frame counts and frame lengths: 1001/30000 s is about 0.0334 s a
// frame, near 29.97 frames a second, and 0.05 s is 20 frames a second.
TEST(VideoDecoder, DecodesEveryFrameOfTheSampleFilesAtTheSizeAsked) {
  struct Case {
    const char* file;
    int frames;
    double frameSeconds;
  };
  for (Case c :
       {Case{"uncompressed_dib_64x64.avi", 48, 1001.0 / 30000}, Case{"mjpeg_32x24_pcm16k.avi", 20, 0.05}}) {
    SCOPED_TRACE(c.file);
    VideoDecoder decoder;
    std::string error;
    // The picture comes out at the 320x240 asked for, not at the file's own 64x64 or 32x24.
    ASSERT_TRUE(decoder.open(avi(c.file), 320, 240, error)) << error;
    EXPECT_NEAR(decoder.frameSeconds(), c.frameSeconds, 1e-6);
    EXPECT_EQ(decoder.picture()->w, 320);
    EXPECT_EQ(decoder.picture()->h, 240);
    EXPECT_EQ(decodeAll(decoder, error), c.frames);
    // An empty error after the loop shows that decoding reached the end rather than failing part
    // way.
    EXPECT_EQ(error, "");
    EXPECT_GT(brightness(decoder.picture()), 0u) << "the last picture holds something";
    // Repetitions start again from the first picture.
    ASSERT_TRUE(decoder.rewind());
    EXPECT_EQ(decodeAll(decoder, error), c.frames);
  }
  VideoDecoder withSound;
  std::string error;
  // An 8x8 target is accepted too. A non-negative soundStream means the MJPEG file's sound track
  // was found.
  ASSERT_TRUE(withSound.open(avi("mjpeg_32x24_pcm16k.avi"), 8, 8, error));
  EXPECT_GE(withSound.soundStream(), 0);
}

// Every sample of the sound track, decoded alongside the pictures.
std::vector<int16_t> decodeAllSound(VideoDecoder& decoder, int& frames) {
  // `piece` is refilled by each takeSound and appended to `all`, one batch of samples per decoded
  // frame.
  std::vector<int16_t> all, piece;
  std::string error;
  frames = 0;
  while (decoder.nextFrame(error)) {
    ++frames;
    decoder.takeSound(piece);
    all.insert(all.end(), piece.begin(), piece.end());
  }
  // One more takeSound after the last frame picks up samples still held once nextFrame has
  // returned false, so the end of the track is counted.
  decoder.takeSound(piece);
  all.insert(all.end(), piece.begin(), piece.end());
  return all;
}

TEST(VideoDecoder, DecodesTheSoundTrackAlongsideThePictures) {
  VideoDecoder decoder;
  std::string error;
  ASSERT_TRUE(decoder.open(avi("mjpeg_32x24_pcm16k.avi"), 8, 8, error)) << error;
  // startSound must succeed before takeSound yields samples; the rate and channel count are known
  // only after it.
  ASSERT_TRUE(decoder.startSound(error)) << error;
  EXPECT_EQ(decoder.soundRate(), 16000);
  ASSERT_GE(decoder.soundChannels(), 1);
  int frames = 0;
  std::vector<int16_t> sound = decodeAllSound(decoder, frames);
  EXPECT_EQ(frames, 20) << "the pictures are all there still";
  // 20 pictures of 0.05 s: one second of sound.
  double seconds = static_cast<double>(sound.size()) / decoder.soundChannels() / decoder.soundRate();
  EXPECT_NEAR(seconds, 1.0, 0.05);
  int16_t loudest = 0;
  for (int16_t v : sound) loudest = std::max<int16_t>(loudest, static_cast<int16_t>(std::abs(v)));
  EXPECT_GT(loudest, 1000) << "the track is not silence";
  // A repetition hears it again from the start, nothing left over from before.
  ASSERT_TRUE(decoder.rewind());
  std::vector<int16_t> again = decodeAllSound(decoder, frames);
  // Equal sample vectors show that rewind also drops sound buffered from the first pass.
  EXPECT_EQ(again, sound);

  VideoDecoder silent;
  ASSERT_TRUE(silent.open(avi("uncompressed_dib_64x64.avi"), 8, 8, error));
  // The uncompressed file has no sound track, so startSound refuses and says why.
  EXPECT_FALSE(silent.startSound(error));
  EXPECT_FALSE(error.empty());
}

TEST(VideoDecoder, BrokenFilesStopWithAMessage) {
  test::ScratchDir dir;
  std::string whole = test::readFile(avi("mjpeg_32x24_pcm16k.avi"));
  std::string garbled = whole;
  // XOR with 0x5A flips bits in every seventh byte from offset 2000 on. The start of the file
  // stays intact, so open may still succeed and the damage shows up while decoding.
  for (size_t i = 2000; i < garbled.size(); i += 7) garbled[i] = static_cast<char>(garbled[i] ^ 0x5A);
  struct Case {
    const char* name;
    std::string bytes;
  };
  // An empty file, only the first 12 bytes (the RIFF header), the first half, the garbled copy,
  // and plain text.
  const Case cases[] = {
      {"empty.avi", ""},
      {"header.avi", whole.substr(0, 12)},
      {"half.avi", whole.substr(0, whole.size() / 2)},
      {"garbled.avi", garbled},
      {"text.avi", "this is not a video at all\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::writeFile(dir / c.name, c.bytes);
    VideoDecoder decoder;
    std::string error;
    // Either open refuses with a message and nextFrame then refuses as well, or decoding stops
    // within the 20 frames of the intact file.
    if (!decoder.open((dir / c.name).string(), 64, 48, error)) {
      EXPECT_FALSE(error.empty());
      EXPECT_FALSE(decoder.nextFrame(error));
      continue;
    }
    EXPECT_LE(decodeAll(decoder, error), 20);  // stops, whatever it found
  }
  std::string error;
  VideoDecoder missing, folder, tooLarge;
  EXPECT_FALSE(missing.open((dir / "none.avi").string(), 64, 48, error));
  EXPECT_FALSE(folder.open(dir.str(), 64, 48, error));
  // A width of 100000 is refused, and so is a width of 0 on the next line.
  EXPECT_FALSE(tooLarge.open(avi("mjpeg_32x24_pcm16k.avi"), 100000, 48, error));
  EXPECT_FALSE(tooLarge.open(avi("mjpeg_32x24_pcm16k.avi"), 0, 48, error));
}

TEST(VideoSize, ComesFromTheNameAfterItsFirstUnderscore) {
  const VideoSize display{800, 600};
  struct Case {
    const char* path;
    int32_t w, h;
  };
  // The size is read as WxH after the first underscore of the file name alone; x or X both work. A
  // malformed or zero dimension falls back to the display size, and a huge one is capped at 1 <<
  // 20 (1048576).
  const Case cases[] = {
      {"intro_320x240.avi", 320, 240},
      {"/games/my_game/intro_320x240.avi", 320, 240},  // folders do not count
      {"C:\\games\\intro_64X48.avi", 64, 48},
      {"intro_a_320x240.avi", 800, 600},  // after the FIRST underscore: "a"
      {"intro.avi", 800, 600},
      {"intro_320.avi", 800, 600},
      {"intro_0x240.avi", 800, 600},
      {"intro_320x0.avi", 800, 600},
      {"intro_99999999999x99999999999.avi", 1 << 20, 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    VideoSize s = videoSizeFromName(c.path, display);
    EXPECT_EQ(s.width, c.w);
    EXPECT_EQ(s.height, c.h);
  }
}

}  // namespace
}  // namespace quarn
