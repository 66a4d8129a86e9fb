// WAV files as people really write them, and broken ones: each is read or refused, never
// read past its end.

#include "platform/sound/wav_reader.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/support/sound_output.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

bool read(const std::string& bytes, WavSound& sound, std::string& problem) {
  // A copy of exactly the file's size, so that AddressSanitizer sees any read past the end.
  std::vector<uint8_t> exact(bytes.begin(), bytes.end());
  return readWav(exact, sound, problem);
}

TEST(WavReader, TheSharedTestFilesPlayWithTheirOwnFormat) {
  struct Case {
    const char* name;
    int32_t channels, bits, rate;
    size_t frames;
  } cases[] = {
      {"sword.wav", 1, 16, 44100, 45657},
      {"pcm8_mono_44100_bext.wav", 1, 8, 44100, 224091},
      {"pcm8_stereo_22050_bext.wav", 2, 8, 22050, 0},
      {"pcm16_stereo_8000_bext.wav", 2, 16, 8000, 0},
      {"waveformatex-8bit-11025Hz-mono.wav", 1, 8, 11025, 4},
      {"pcmwaveformat-16bit-44100Hz-mono-extra.wav", 1, 16, 44100, 4},
      // 24 bits in an extended format record after JUNK and bext: read as 16 bits.
      {"nonstandard-01.wav", 2, 16, 48000, 1},
      // The RIFF size claims twice the file; the chunks themselves are sound.
      {"header_larger_than_file_size.wav", 1, 16, 8000, 40200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WavSound sound;
    std::string problem;
    ASSERT_TRUE(read(test::readFile(test::testdataDir() / "wav" / c.name), sound, problem)) << problem;
    EXPECT_EQ(sound.channels, c.channels);
    EXPECT_EQ(sound.bitsPerSample, c.bits);
    EXPECT_EQ(sound.sampleRate, c.rate);
    if (c.frames != 0) {
      EXPECT_EQ(sound.frames(), c.frames);
    }
    EXPECT_EQ(sound.samples.size() % static_cast<size_t>(sound.frameBytes()), 0u);
  }
}

TEST(WavReader, DeeperAndFloatingPointSamplesBecomeSixteenBits) {
  // One frame of 24-bit stereo: 0x123456 and -1 (0xFFFFFF) keep their top two bytes.
  std::string wav = test::readFile(test::testdataDir() / "wav" / "nonstandard-01.wav");
  WavSound sound;
  std::string problem;
  ASSERT_TRUE(read(wav, sound, problem)) << problem;
  size_t data = wav.find("data") + 8;
  EXPECT_EQ(sound.samples[0], static_cast<uint8_t>(wav[data + 1]));
  EXPECT_EQ(sound.samples[1], static_cast<uint8_t>(wav[data + 2]));
  EXPECT_EQ(sound.samples[2], static_cast<uint8_t>(wav[data + 4]));
  EXPECT_EQ(sound.samples[3], static_cast<uint8_t>(wav[data + 5]));

  // 32-bit float, mono: 0.5, -2 (clamped), NaN.
  std::string f = "RIFF----WAVEfmt ";
  test::putWord(f, 16, 4);
  test::putWord(f, 3, 2);
  test::putWord(f, 1, 2);
  test::putWord(f, 8000, 4);
  test::putWord(f, 32000, 4);
  test::putWord(f, 4, 2);
  test::putWord(f, 32, 2);
  f += "data";
  test::putWord(f, 12, 4);
  for (float v : {0.5f, -2.0f, std::nanf("")}) {
    uint32_t w;
    std::memcpy(&w, &v, 4);
    test::putWord(f, w, 4);
  }
  ASSERT_TRUE(read(f, sound, problem)) << problem;
  ASSERT_EQ(sound.samples.size(), 6u);
  auto at = [&](int i) { return static_cast<int16_t>(sound.samples[i * 2] | sound.samples[i * 2 + 1] << 8); };
  EXPECT_EQ(at(0), 16384);
  EXPECT_EQ(at(1), -32767);
  EXPECT_EQ(at(2), 0);
}

// A well-formed 16-bit mono file to break in different ways.
std::string goodWav() { return test::sineWav(11025, 440, 0.01); }
constexpr size_t kFormatAt = 12;  // "fmt " chunk header
constexpr size_t kDataAt = 36;    // "data" chunk header

std::string patched(std::string s, size_t at, uint32_t value, int bytes) {
  std::string w;
  test::putWord(w, value, bytes);
  s.replace(at, static_cast<size_t>(bytes), w);
  return s;
}

TEST(WavReader, BrokenFilesAreRefusedWithAReason) {
  std::string good = goodWav();
  struct Case {
    const char* what;
    std::string bytes;
    const char* reason;
  } cases[] = {
      {"empty", "", "not a RIFF WAVE"},
      {"RIFF header only", good.substr(0, 11), "not a RIFF WAVE"},
      {"other RIFF type", patched(good, 8, 0x20495641, 4), "not a RIFF WAVE"},
      {"cut inside the format chunk", good.substr(0, 30), "format chunk is cut short"},
      {"format chunk of 4 GB", patched(good, kFormatAt + 4, 0xFFFFFFFF, 4), "format chunk is cut short"},
      {"format chunk too short", patched(good, kFormatAt + 4, 10, 4), "too short"},
      {"no data chunk", good.substr(0, kDataAt), "no data chunk"},
      {"data chunk renamed", patched(good, kDataAt, 0x41544144, 4), "no data chunk"},
      {"no format chunk", patched(good, kFormatAt, 0x20746d66 ^ 0x20, 4), "no format chunk"},
      {"compressed", patched(good, kFormatAt + 8, 2, 2), "not PCM"},
      {"six channels", patched(good, kFormatAt + 10, 6, 2), "channels"},
      {"no channels", patched(good, kFormatAt + 10, 0, 2), "channels"},
      {"rate 0", patched(good, kFormatAt + 12, 0, 4), "sample rate"},
      {"rate 4 GHz", patched(good, kFormatAt + 12, 0xFFFFFFF0, 4), "sample rate"},
      {"12-bit samples", patched(good, kFormatAt + 22, 12, 2), "sample size"},
      {"frame size wrong", patched(good, kFormatAt + 20, 7, 2), "frame size"},
      {"data chunk empty", patched(good.substr(0, kDataAt + 8), kDataAt + 4, 0, 4), "no sound"},
      {"data chunk of one byte", good.substr(0, kDataAt + 9), "no sound"},
      {"extensible record too short", patched(good, kFormatAt + 8, 0xFFFE, 2), "extended format"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WavSound sound;
    std::string problem;
    EXPECT_FALSE(read(c.bytes, sound, problem));
    EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    EXPECT_TRUE(sound.samples.empty());
  }
}

TEST(WavReader, ADataChunkLongerThanTheFileKeepsItsWholeFrames) {
  std::string good = goodWav();
  // 110 frames of 2 bytes; cut 3 bytes short of the end and claim 4 GB.
  std::string cut = patched(good.substr(0, good.size() - 3), kDataAt + 4, 0xFFFFFFF0, 4);
  WavSound sound;
  std::string problem;
  ASSERT_TRUE(read(cut, sound, problem)) << problem;
  EXPECT_EQ(sound.frames(), 108u);
  EXPECT_EQ(0, std::memcmp(sound.samples.data(), good.data() + kDataAt + 8, sound.samples.size()));
}

TEST(WavReader, StereoMixesIntoMono) {
  std::string stereo = test::sineWav(8000, 100, 0.01, 2);
  WavSound sound;
  std::string problem;
  ASSERT_TRUE(read(stereo, sound, problem));
  // Left and right apart, to see the mean.
  sound.samples[0] = 0x10;
  sound.samples[1] = 0x00;
  sound.samples[2] = 0x30;
  sound.samples[3] = 0x00;
  size_t frames = sound.frames();
  mixToMono(sound);
  EXPECT_EQ(sound.channels, 1);
  EXPECT_EQ(sound.frames(), frames);
  EXPECT_EQ(sound.samples[0], 0x20);
  EXPECT_EQ(sound.samples[1], 0x00);
}

}  // namespace
}  // namespace quarn
