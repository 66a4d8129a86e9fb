// The pieces of playing a game folder that need no binary: the names it looks for, the images
// of multilev.ini, and videos giving way to a request to leave.

#include "app/game_player.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/leave_request.h"
#include "platform/platform_state.h"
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
  auto playFor = [&] {
    auto start = std::chrono::steady_clock::now();
    playVideo(*engine, path);
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start)
        .count();
  };
  clearLeaveRequest();
  EXPECT_GT(playFor(), 1400);
  requestLeave("SIGTERM");
  EXPECT_LT(playFor(), 300);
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

// A video's sound through the sound device's wave-file back end: what is measured is what the
// device really mixed.
struct VideoSound : test::EngineFixture {
  std::string path = (test::testdataDir() / "avi/mjpeg_32x24_pcm16k.avi").string();  // one second
  void SetUp() override {
    test::EngineFixture::SetUp();
    test::waveOutputFile();
    engine->automation.fast = false;
    std::string problem;
    ASSERT_TRUE(engine->platform->sound.start({3, 0}, problem)) << problem;
  }
  test::MixedOutput listen(int32_t ms) {
    SDL_Delay(ms);
    engine->platform->sound.shutDown();
    return test::MixedOutput::read(test::waveOutputFile());
  }
};

TEST_F(VideoSound, APlayedVideoIsHeardToItsEnd) {
  playVideo(*engine, path);
  test::MixedOutput out = listen(600);
  double heard = test::audibleSpan(out.samples, out.rate);
  // What was on its way when the last picture went plays out.
  EXPECT_GT(heard, 0.95);
  EXPECT_LT(heard, 1.05);
  EXPECT_GT(test::rms(out.samples), 0.01);
  // Shorter than one picture's share of the sound (1/30 s): a lost share shows, a feeder woken a
  // little late on a busy machine does not.
  EXPECT_LT(test::longestSilence(out.samples, out.rate), 0.03);
}

TEST_F(VideoSound, TheBackgroundVideoIsHeardUntilItIsStopped) {
  startBackgroundVideo(*engine, path);
  for (int i = 0; i < 25; ++i) {
    EXPECT_TRUE(backgroundVideoPlaying(*engine));
    SDL_Delay(20);
  }
  EXPECT_TRUE(engine->platform->sound.streaming());
  stopBackgroundVideo(*engine);  // before its end: silent at once
  EXPECT_FALSE(engine->platform->sound.streaming());
  test::MixedOutput out = listen(400);
  double heard = test::audibleSpan(out.samples, out.rate);
  EXPECT_GT(heard, 0.3);
  EXPECT_LT(heard, 0.6);
}

TEST_F(VideoSound, TheLoadingVideoIsHeardToItsEnd) {
  ASSERT_TRUE(startLoadingVideo(*engine, path));
  playLoadingVideoUntilInput(*engine);
  closeLoadingVideo(*engine);
  test::MixedOutput out = listen(600);
  EXPECT_GT(test::audibleSpan(out.samples, out.rate), 0.95);
}

TEST_F(VideoSound, AVideoStoppedByARequestToLeaveFallsSilent) {
  requestLeave("SIGTERM");
  playVideo(*engine, path);
  clearLeaveRequest();
  EXPECT_FALSE(engine->platform->sound.streaming());
  EXPECT_LT(test::rms(listen(300).samples), 0.0005);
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
