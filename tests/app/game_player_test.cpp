// The pieces of playing a game folder that need no binary: the names it looks for, the images
// of multilev.ini, and videos giving way to a request to leave.

#include "app/game_player.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/leave_request.h"
#include "platform/video/video_playback.h"
#include "tests/app/engine_fixture.h"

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
  SDL_Delay(1200);
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
  startBackgroundVideo(*engine, path);
  EXPECT_TRUE(backgroundVideoPlaying(*engine));
  stopBackgroundVideo(*engine);
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
  startBackgroundVideo(*engine, path + ".missing");
  EXPECT_FALSE(backgroundVideoPlaying(*engine));
}

}  // namespace
}  // namespace quarn
