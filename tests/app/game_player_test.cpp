// The pieces of playing a game folder that need no binary: the names it looks for, the images
// of multilev.ini, and videos giving way to a request to leave.

#include "app/game_player.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/leave_request.h"
#include "platform/platform_state.h"
#include "platform/sound/sound_system.h"
#include "platform/video/video_decoder.h"
#include "platform/video/video_playback.h"
#include "tests/app/engine_fixture.h"
#include "tests/support/sound_output.h"

namespace quarn {
namespace {

TEST(GamePlayer, SubProjectFilesAreNamedWithThreeDigits) {
  EXPECT_EQ(subProjectFileName(1), "level001.prj");
  EXPECT_EQ(subProjectFileName(7), "level007.prj");
  EXPECT_EQ(subProjectFileName(123), "level123.prj");
}

TEST(GamePlayer, MultilevLinesGiveTheLoadingAndLoadCompleteImages) {
  const std::string ini = "one.bmp|one_done.bmp|unused\r\ntwo.bmp\r\n|three_done.bmp\r\n\r\n";
  struct Case {
    int32_t n;
    const char* loading;
    const char* complete;
  };
  const Case cases[] = {
      {1, "one.bmp", "one_done.bmp"},
      {2, "two.bmp", ""},
      {3, "", "three_done.bmp"},
      {4, "", ""},  // an empty line
      {5, "", ""},  // past the end
      {0, "", ""},
      {-3, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    LevelImages images = levelImages(ini, c.n);
    EXPECT_EQ(images.loading, c.loading);
    EXPECT_EQ(images.complete, c.complete);
  }
  EXPECT_EQ(levelImages("", 1).loading, "");
  EXPECT_EQ(levelImages("solo.bmp|x.bmp", 1).complete, "x.bmp");  // no line end at all
}

TEST(GamePlayer, BlackUnderscoreBmpInAnyCaseSkipsThePauseAfterLoading) {
  EXPECT_TRUE(skipsLoadComplete("/game/black_.bmp"));
  EXPECT_TRUE(skipsLoadComplete("/game/BLACK_.BMP"));
  EXPECT_TRUE(skipsLoadComplete("C:\\game\\Black_.Bmp"));
  EXPECT_FALSE(skipsLoadComplete("/game/"));  // no multilev.ini line: the folder alone
  EXPECT_FALSE(skipsLoadComplete("/game/black.bmp"));
  EXPECT_FALSE(skipsLoadComplete("/black_.bmp/done.bmp"));
}

using VideoPlayback = test::EngineFixture;

TEST_F(VideoPlayback, APlayingVideoGivesWayToARequestToLeave) {
  engine->automation.fast = false;  // paced: the sample plays for 1.6 seconds
  std::string path = (test::testdataDir() / "avi/uncompressed_dib_64x64.avi").string();
  // The picture in the window. How far a video got is told by the picture it left there,
  // which no busy machine changes, rather than by how long it took.
  auto picture = [&] {
    std::string error;
    EXPECT_TRUE(platform().presenter.savePng((dir / "shown.png").string(), error)) << error;
    return test::readFile(dir / "shown.png");
  };
  // The first picture, in the same place: the name gives no size of its own.
  ASSERT_TRUE(startLoadingVideo(*engine, path));
  closeLoadingVideo(*engine);
  std::string first = picture();

  clearLeaveRequest();
  auto start = std::chrono::steady_clock::now();
  playVideo(*engine, path);
  EXPECT_GT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1400));
  std::string last = picture();
  ASSERT_TRUE(first != last) << "the sample's first and last pictures are alike";
  // Asked to leave, it shows its first picture (nothing stops that) and no other.
  requestLeave("SIGTERM");
  playVideo(*engine, path);
  EXPECT_TRUE(picture() == first) << "it went on past its first picture";
  clearLeaveRequest();
}

TEST_F(VideoPlayback, TheBackgroundVideoPlaysByTheClockUntilItEndsOrIsStopped) {
  std::string path = (test::testdataDir() / "avi/mjpeg_32x24_pcm16k.avi").string();  // one second
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
  startBackgroundVideo(*engine, path);
  EXPECT_TRUE(backgroundVideoPlaying(*engine));
  EXPECT_FALSE(engine->platform->sound.streaming());
  SDL_Delay(1200);
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
  startBackgroundVideo(*engine, path);
  EXPECT_TRUE(backgroundVideoPlaying(*engine));
  stopBackgroundVideo(*engine);
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
  startBackgroundVideo(*engine, path + ".missing");
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
}

// The seconds of sound in a video's sound track, as its decoder gives them (0 when it has none).
double trackSeconds(const std::string& path) {
  VideoDecoder decoder;
  std::string error;
  if (!decoder.open(path, 16, 16, error) || !decoder.startSound(error)) return 0;
  size_t samples = 0;
  std::vector<int16_t> piece;
  bool more = true;
  while (more) {
    more = decoder.nextFrame(error);
    decoder.takeSound(piece);
    samples += piece.size();
  }
  return static_cast<double>(samples) / decoder.soundChannels() / decoder.soundRate();
}

// A video's sound through the sound device's wave-file back end: what is measured is what the
// device really mixed, counted in the samples it wrote rather than by the wall clock.
struct VideoSound : test::EngineFixture {
  std::string path = (test::testdataDir() / "avi/mjpeg_32x24_pcm16k.avi").string();  // one second
  double track = 0;
  void SetUp() override {
    test::EngineFixture::SetUp();
    test::waveOutputFile();
    engine->automation.fast = false;
    track = trackSeconds(path);
    ASSERT_GT(track, 0.9);
    std::string problem;
    ASSERT_TRUE(engine->platform->sound.start({3, 0}, problem)) << problem;
  }
  SoundSystem& sound() { return engine->platform->sound; }
  static double written() { return test::writtenSeconds(test::waveOutputFile()); }
  void letPlay(double seconds) { ASSERT_TRUE(test::waitForOutput(test::waveOutputFile(), seconds)); }
  // Waits (a minute at most) until the sound of a video that played to its end has played out.
  void letPlayOut() {
    for (int i = 0; i < 12000 && sound().streaming(); ++i) SDL_Delay(5);
    EXPECT_FALSE(sound().streaming());
  }
  test::MixedOutput listen(double seconds) {
    letPlay(seconds);
    sound().shutDown();
    return test::MixedOutput::read(test::waveOutputFile());
  }
};

// Within less than one picture's share of the sound (1/30 s), so that a share lost or doubled
// shows. A stream that ran dry while the machine was busy only waited: it lost nothing.
TEST_F(VideoSound, APlayedVideoIsHeardToItsEnd) {
  playVideo(*engine, path);
  // What was on its way when the last picture went plays out.
  letPlayOut();
  test::MixedOutput out = listen(0.1);
  EXPECT_NEAR(test::heardSeconds(out.samples, out.rate), track, 0.02);
  EXPECT_GT(test::rms(out.samples), 0.01);
}

TEST_F(VideoSound, TheLoadingVideoIsHeardToItsEnd) {
  ASSERT_TRUE(startLoadingVideo(*engine, path));
  playLoadingVideoUntilInput(*engine);
  closeLoadingVideo(*engine);
  letPlayOut();
  test::MixedOutput out = listen(0.1);
  EXPECT_NEAR(test::heardSeconds(out.samples, out.rate), track, 0.02);
}

TEST_F(VideoSound, TheBackgroundVideoIsHeardUntilItIsStopped) {
  // The background video ends by the clock after a second. Once the device has written 0.6 s
  // it is stopped; should a busy machine let the second pass first, it is tried again.
  bool stoppedEarly = false;
  for (int attempt = 0; attempt < 5 && !stoppedEarly; ++attempt) {
    std::string problem;
    if (attempt > 0) ASSERT_TRUE(sound().start({3, 0}, problem)) << problem;
    startBackgroundVideo(*engine, path);
    double until = written() + 0.6;
    while (backgroundVideoPlaying(*engine) && written() < until) SDL_Delay(10);
    stoppedEarly = backgroundVideoPlaying(*engine);
  }
  ASSERT_TRUE(stoppedEarly) << "the video always ended before it could be stopped";
  EXPECT_TRUE(sound().streaming());
  stopBackgroundVideo(*engine);  // before its end: silent at once
  double stopped = written();
  EXPECT_FALSE(sound().streaming());
  test::MixedOutput out = listen(0.3);
  EXPECT_GT(test::heardSeconds(out.samples, out.rate), 0.3);
  // Nothing after the stop, give or take what sits in the writer's buffer and the piece the
  // device was mixing.
  EXPECT_LT(out.lastAudible(), stopped + 0.06);
}

TEST_F(VideoSound, AVideoStoppedByARequestToLeaveFallsSilent) {
  requestLeave("SIGTERM");
  playVideo(*engine, path);
  clearLeaveRequest();
  EXPECT_FALSE(sound().streaming());
  EXPECT_LT(test::rms(listen(0.3).samples), 0.0005);
}

TEST_F(VideoSound, WithoutSoundTheVideoStillPlays) {
  engine->platform->sound.shutDown();
  std::string problem;
  EXPECT_FALSE(engine->platform->sound.start({0, 0}, problem));
  startBackgroundVideo(*engine, path);
  EXPECT_TRUE(backgroundVideoPlaying(*engine));
  EXPECT_FALSE(engine->platform->sound.streaming());
  SDL_Delay(1200);
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
}

}  // namespace
}  // namespace quarn
