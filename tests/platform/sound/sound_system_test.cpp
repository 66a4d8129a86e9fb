// The sound device through OpenAL Soft's wave-file back end: what these tests measure is the
// output the library really mixed.

#include "platform/sound/sound_system.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound/muted_sound.h"
#include "tests/support/sound_output.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

TEST(SoundRules, RatesPitchesAndVolumes) {
  EXPECT_EQ(outputRateOf(0), 11025);
  EXPECT_EQ(outputRateOf(1), 11025);
  EXPECT_EQ(outputRateOf(2), 22050);
  EXPECT_EQ(outputRateOf(3), 44100);
  EXPECT_EQ(outputRateOf(7), 22050);

  struct Case {
    int32_t pitch, base, hz;
  } cases[] = {
      {4096, 22050, 22050},       {8192, 22050, 44100},    {1, 22050, 100},       {409599, 1, 100},
      {409600, 1, 100},           {409604096, 1, 100000},  {409599999, 1, 99999}, {-4096, 22050, 100},
      {INT32_MAX, 44100, 100000}, {INT32_MIN, 44100, 100}, {2048, 11025, 5512},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pitchedFrequency(c.pitch, c.base), c.hz) << c.pitch << " x " << c.base;

  EXPECT_FLOAT_EQ(gainOfVolume(0), 1.0f);
  EXPECT_NEAR(gainOfVolume(-2000), 0.1f, 1e-6);
  EXPECT_FLOAT_EQ(gainOfVolume(-10000), 0.0f);
  EXPECT_FLOAT_EQ(gainOfVolume(-30000), 0.0f);
  EXPECT_FLOAT_EQ(gainOfVolume(500), 1.0f);  // no louder than recorded
}

struct MixedSound : ::testing::Test {
  SoundSystem sound;
  WavSound tone;

  void SetUp() override {
    test::waveOutputFile();
    std::string bytes = test::sineWav(22050, 440, 0.1);
    std::string problem;
    ASSERT_TRUE(readWav({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, tone, problem));
  }
  void start(int32_t mixing, int32_t rate = 3) {
    std::string problem;
    ASSERT_TRUE(sound.start({rate, mixing}, problem)) << problem;
  }
  void attachTone(int32_t element, int32_t volume = 0, float minimumDistance = 1) {
    std::string problem;
    ASSERT_TRUE(sound.attach(element, tone, {minimumDistance, volume}, problem)) << problem;
  }
  // Lets the device write `seconds` more of its output, counted in the samples it wrote rather
  // than by the wall clock, so that a busy machine cannot cut it short.
  void letPlay(double seconds) { ASSERT_TRUE(test::waitForOutput(test::waveOutputFile(), seconds)); }
  // Closes the device and reads back what it wrote.
  test::MixedOutput finish(int32_t onlyChannel = -1) {
    sound.shutDown();
    return test::MixedOutput::read(test::waveOutputFile(), onlyChannel);
  }
  test::MixedOutput listen(double seconds) {
    letPlay(seconds);
    return finish();
  }
};

TEST_F(MixedSound, ALoopingSoundGoesOnPastItsLengthAndStopsWhenStopped) {
  start(0);
  attachTone(5);
  sound.play(5, false);
  EXPECT_TRUE(sound.playing(5));
  letPlay(0.5);
  EXPECT_TRUE(sound.playing(5));
  test::MixedOutput out = finish();
  ASSERT_EQ(out.rate, 44100);
  // The tone lasts 0.1 s; heard through the end only when it loops.
  EXPECT_GT(out.seconds() - out.firstAudible(), 0.4);
  EXPECT_GT(test::rms(out.between(out.seconds() - 0.15, out.seconds() - 0.05)), 0.1);
  EXPECT_NEAR(test::frequencyOf(out.between(out.firstAudible(), out.seconds()), out.rate), 440, 10);

  start(0);
  attachTone(5);
  sound.play(5, true);
  letPlay(0.5);
  EXPECT_FALSE(sound.playing(5));
  out = finish();
  EXPECT_NEAR(test::audibleSpan(out.samples, out.rate), 0.1, 0.005);
  EXPECT_LT(test::rms(out.between(out.firstAudible() + 0.15, out.seconds())), 0.001);
}

TEST_F(MixedSound, Pitch8192DoublesTheFrequency) {
  start(0);
  attachTone(1);
  sound.setFrequency(1, pitchedFrequency(8192, sound.baseFrequency(1)));
  EXPECT_EQ(sound.baseFrequency(1), 22050);
  sound.play(1, false);
  test::MixedOutput out = listen(0.4);
  EXPECT_NEAR(test::frequencyOf(out.between(out.firstAudible(), out.seconds()), out.rate), 880, 15);
}

// The level of a looping tone at `distance` metres ahead of the listener.
double levelAt(MixedSound& t, int32_t mixing, float distance) {
  t.start(mixing);
  t.attachTone(0, 0, 2);
  t.sound.placeListener({}, {}, {0, 0, 1}, {0, 1, 0});
  t.sound.place(0, {0, 0, distance}, {});
  t.sound.play(0, false);
  test::MixedOutput out = t.listen(0.4);
  return test::rms(out.between(out.firstAudible() + 0.05, out.seconds() - 0.05));
}

TEST_F(MixedSound, PlainStereoIgnoresDistanceAnd3dMixingFallsOffWithIt) {
  double plainNear = levelAt(*this, 0, 2);
  double plainFar = levelAt(*this, 0, 200);
  EXPECT_GT(plainNear, 0.1);
  EXPECT_NEAR(plainFar / plainNear, 1.0, 0.05);

  double near3d = levelAt(*this, 1, 2);
  double far3d = levelAt(*this, 1, 200);
  EXPECT_GT(near3d, 0.1);
  // Inverse distance with roll-off 0.7 from 2 m: 2 / (2 + 0.7 x 198) at 200 m.
  EXPECT_NEAR(far3d / near3d, 2.0 / (2.0 + 0.7 * 198.0), 0.01);
}

// Left and right levels of a tone 5 m to the listener's right, in this system's axes (x right
// of a listener facing +z), and of one ahead.
TEST_F(MixedSound, ASoundToTheRightIsLouderOnTheRight) {
  for (SoundVector at : {SoundVector{5, 0, 0}, SoundVector{0, 0, 5}}) {
    start(1);
    attachTone(0, 0, 2);
    sound.placeListener({}, {}, {0, 0, 1}, {0, 1, 0});
    sound.place(0, at, {});
    sound.play(0, false);
    letPlay(0.3);
    double from = finish().firstAudible() + 0.05;
    double left = test::rms(test::MixedOutput::read(test::waveOutputFile(), 0).between(from, from + 0.15));
    double right = test::rms(test::MixedOutput::read(test::waveOutputFile(), 1).between(from, from + 0.15));
    if (at.x > 0)
      EXPECT_GT(right, 3 * left) << left << " " << right;
    else
      EXPECT_NEAR(left / right, 1.0, 0.05);
  }
}

TEST_F(MixedSound, VolumeIsInHundredthsOfADecibel) {
  start(0);
  attachTone(0, 0);
  sound.play(0, false);
  test::MixedOutput out = listen(0.3);
  double full = test::rms(out.between(out.firstAudible() + 0.05, out.firstAudible() + 0.2));
  start(0);
  attachTone(0, -2000);
  sound.play(0, false);
  out = listen(0.3);
  double quiet = test::rms(out.between(out.firstAudible() + 0.05, out.firstAudible() + 0.2));
  EXPECT_NEAR(quiet / full, 0.1, 0.01);
}

TEST_F(MixedSound, MutedOutputIsSilentAndRestoredOutputIsNot) {
  start(0);
  attachTone(3);
  sound.mute();
  sound.play(3, false);
  EXPECT_TRUE(sound.muted());
  test::MixedOutput muted = listen(0.3);
  EXPECT_LT(test::rms(muted.samples), 0.0005);

  start(0);
  attachTone(3);
  sound.mute();
  sound.restore();
  sound.play(3, false);
  test::MixedOutput restored = listen(0.3);
  EXPECT_GT(test::rms(restored.between(restored.firstAudible() + 0.05, restored.firstAudible() + 0.2)), 0.1);
}

TEST_F(MixedSound, ABoxInsideABoxKeepsTheSilenceUntilTheOuterOneCloses) {
  start(0);
  {
    MutedSound outer(sound);
    {
      MutedSound inner(sound);
      EXPECT_TRUE(sound.muted());
    }
    EXPECT_TRUE(sound.muted());
  }
  EXPECT_FALSE(sound.muted());
  sound.shutDown();
}

// A sine of `hz` as 16-bit samples, `channels` interleaved (only the first carries it).
std::vector<int16_t> sineSamples(int32_t rate, double hz, double seconds, int32_t channels = 1) {
  std::vector<int16_t> out;
  for (int32_t i = 0; i < static_cast<int32_t>(rate * seconds); ++i) {
    out.push_back(static_cast<int16_t>(24000 * std::sin(2 * M_PI * hz * i / rate)));
    for (int32_t c = 1; c < channels; ++c) out.push_back(0);
  }
  return out;
}

TEST_F(MixedSound, AStreamFedInSmallPiecesPlaysWithoutGapsToItsEnd) {
  start(0);
  std::string problem;
  uint32_t stream = sound.openStream(1, 16000, problem);
  ASSERT_NE(stream, 0u) << problem;
  // A thirtieth of a second at a time, as a video's pictures bring it.
  std::vector<int16_t> sine = sineSamples(16000, 440, 0.8);
  const size_t piece = 16000 / 30;
  // How late the feeder handed a piece over: a stream fed late runs dry for as long, which on a
  // busy machine is the feeder's doing, not the stream's.
  double latest = 0;
  using Clock = std::chrono::steady_clock;
  auto begun = Clock::now();
  for (size_t at = 0; at < sine.size(); at += piece) {
    auto due = begun + std::chrono::duration<double>(static_cast<double>(at) / 16000);
    std::this_thread::sleep_until(due);
    sound.queueStream(stream, sine.data() + at, std::min(piece, sine.size() - at));
    latest = std::max(latest, std::chrono::duration<double>(Clock::now() - due).count());
  }
  EXPECT_TRUE(sound.streamPlaying(stream));
  // The end: what waits for a whole buffer is handed over too, and nothing after it.
  sound.finishStream(stream);
  sound.queueStream(stream, sine.data(), sine.size());
  for (auto end = Clock::now() + std::chrono::minutes(1); sound.streamPlaying(stream) && Clock::now() < end;)
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_FALSE(sound.streamPlaying(stream));
  test::MixedOutput out = listen(0.1);
  // Within less than one piece: a piece lost or queued twice shows.
  EXPECT_NEAR(test::heardSeconds(out.samples, out.rate), 0.8, 0.02);
  // No gap longer than the feeder's own lateness, and shorter than a piece when it was on time.
  EXPECT_LT(test::longestSilence(out.samples, out.rate), latest + 0.03)
      << "the feeder was " << latest << " s late";
  EXPECT_NEAR(test::frequencyOf(out.samples, out.rate), 440, 10);
}

TEST_F(MixedSound, AClosedStreamFallsSilentAndAnOldTokenDoesNothing) {
  start(0);
  std::string problem;
  uint32_t first = sound.openStream(2, 22050, problem);
  ASSERT_NE(first, 0u) << problem;
  std::vector<int16_t> sine = sineSamples(22050, 440, 3, 2);
  // Far more than the device queue holds: the rest waits, and goes when the stream is closed.
  sound.queueStream(first, sine.data(), sine.size());
  letPlay(0.4);
  sound.closeStream(first);
  // The sound stops before what the device has written once the close is done (give or take
  // what sits in the writer's buffer and the piece it was mixing).
  double closed = test::writtenSeconds(test::waveOutputFile());
  EXPECT_FALSE(sound.streamPlaying(first));
  sound.queueStream(first, sine.data(), sine.size());  // closed: nothing is heard
  test::MixedOutput out = listen(0.4);
  EXPECT_GT(test::audibleSpan(out.samples, out.rate), 0.3);
  EXPECT_LT(out.lastAudible(), closed + 0.06);
  // Only the left channel carried the tone.
  double from = out.firstAudible() + 0.05;
  double left = test::rms(test::MixedOutput::read(test::waveOutputFile(), 0).between(from, from + 0.2));
  double right = test::rms(test::MixedOutput::read(test::waveOutputFile(), 1).between(from, from + 0.2));
  EXPECT_GT(left, 0.1);
  EXPECT_LT(right, 0.01);

  // A stream of a device that was started again is not the new device's stream.
  start(0);
  uint32_t second = sound.openStream(1, 22050, problem);
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  sound.queueStream(first, sine.data(), sine.size());
  sound.closeStream(first);
  EXPECT_FALSE(sound.streamPlaying(second)) << "nothing was queued on it";
  EXPECT_LT(test::rms(listen(0.3).samples), 0.0005);
}

TEST_F(MixedSound, AStreamIsSilentWhileTheOutputIsMuted) {
  start(0);
  std::string problem;
  uint32_t stream = sound.openStream(1, 22050, problem);
  ASSERT_NE(stream, 0u) << problem;
  MutedSound box(sound);
  std::vector<int16_t> sine = sineSamples(22050, 440, 0.5);
  sound.queueStream(stream, sine.data(), sine.size());
  EXPECT_TRUE(sound.streamPlaying(stream));
  EXPECT_LT(test::rms(listen(0.4).samples), 0.0005);
}

TEST(SoundSwitchedOff, NoDeviceIsOpenedAndEveryCallDoesNothing) {
  SoundSystem sound;
  std::string problem;
  EXPECT_FALSE(sound.start({0, 1}, problem));
  EXPECT_FALSE(problem.empty());
  EXPECT_FALSE(sound.running());
  WavSound tone;
  tone.channels = 1;
  tone.bitsPerSample = 16;
  tone.sampleRate = 22050;
  tone.samples.assign(200, 0);
  EXPECT_FALSE(sound.attach(0, tone, {}, problem));
  sound.play(0, false);
  sound.mute();
  EXPECT_FALSE(sound.playing(0));
  EXPECT_FALSE(sound.has(0));
  EXPECT_EQ(sound.baseFrequency(0), 0);
  problem.clear();
  uint32_t stream = sound.openStream(1, 22050, problem);
  EXPECT_EQ(stream, 0u);
  EXPECT_FALSE(problem.empty());
  std::vector<int16_t> silence(100);
  sound.queueStream(stream, silence.data(), silence.size());
  EXPECT_FALSE(sound.streamPlaying(stream));
}

}  // namespace
}  // namespace quarn
