// The launcher of a game folder on the real binary, driven by LAUNCHER_SCRIPT, with a fake
// xdg-open and a fake game program that record what they were asked to open.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOrderingPage = "https://quarn.example.com/kelp/orderfromgame.htm";

struct Launcher : ::testing::Test {
  test::ScratchDir dir;

  Launcher() {
    fs::create_directories(dir / "bin");
    fs::copy_file(test::studioDir() / "runtime/launcher", dir / "launcher");
    recorder(dir / "bin/xdg-open", "opened");
    recorder(dir / "quarnexe", "played");
    test::writeFile(dir / "notice.txt", "Welcome to the game.\r\nSecond line.\r\n");
  }
  // A script that appends its name for the recording and its arguments to record.txt.
  void recorder(const fs::path& path, const std::string& what) {
    test::writeFile(path, "#!/bin/sh\necho \"" + what + " $*\" >> '" + (dir / "record.txt").string() + "'\n");
    fs::permissions(path, fs::perms::owner_all);
  }
  // Runs the launcher; the log's text.
  std::string run(const std::string& script, const std::vector<std::string>& args = {},
                  const std::string& videoDriver = "offscreen") {
    test::writeFile(dir / "script.txt", script);
    fs::remove(dir / "launcher.log");
    std::string path = (dir / "bin").string() + ":" + std::getenv("PATH");
    test::ProcessResult r = test::runProgram(dir / "launcher", dir.path(), args,
                                             {{"PATH", path},
                                              {"SDL_VIDEODRIVER", videoDriver},
                                              {"LAUNCHER_SCRIPT", (dir / "script.txt").string()},
                                              {"LAUNCHER_LOG", (dir / "launcher.log").string()}},
                                             30, true);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 0);
    return fs::exists(dir / "launcher.log") ? test::readFile(dir / "launcher.log") : "";
  }
  // What the fake programs recorded, once `lines` lines are there (they run on their own).
  std::string recorded(size_t lines) {
    std::string text;
    for (int i = 0; i < 100; ++i) {
      text = fs::exists(dir / "record.txt") ? test::readFile(dir / "record.txt") : "";
      if (static_cast<size_t>(std::count(text.begin(), text.end(), '\n')) >= lines) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return text;
  }
};

TEST_F(Launcher, TheMenuButtonsOpenTheReadmeTheOrderingPageAndTheGameThenTheOrderingDialog) {
  std::string log =
      run("click Help/ReadMe\nclick Order Online\nclick PLAY GAME\n"
          "click Order Online\nclick Exit\n");
  EXPECT_NE(log.find("shows the main menu\nnotice.txt fills the text box"), std::string::npos) << log;
  EXPECT_NE(log.find("clicked \"PLAY GAME\"\nstarted ./quarnexe\nshows the ordering dialog\n"
                     "order.txt leaves the text box empty"),
            std::string::npos)
      << log;
  EXPECT_EQ(log.find("runtime missing"), std::string::npos) << log;
  std::string record = recorded(4);
  EXPECT_NE(record.find("opened readme.txt\n"), std::string::npos) << record;
  EXPECT_NE(record.find("played \n"), std::string::npos) << record;
  size_t first = record.find(std::string("opened ") + kOrderingPage);
  ASSERT_NE(first, std::string::npos) << record;
  EXPECT_NE(record.find(std::string("opened ") + kOrderingPage, first + 1), std::string::npos)
      << "the menu and the ordering dialog each opened the page\n"
      << record;
}

// The window as drawn: the banner's band at the top, the notice's dark text on the white box,
// which scrolls with the wheel when the text is longer than the box.
TEST_F(Launcher, TheMenuShowsTheBannerTheNoticeAndTheButtons) {
  std::string notice;
  for (int i = 1; i <= 60; ++i) notice += "Line " + std::to_string(i) + " of the notice\r\n";
  test::writeFile(dir / "notice.txt", notice);
  std::string log = run("shot top.bmp\nwheel -30\nshot scrolled.bmp\nclick Exit\n");
  ASSERT_NE(log.find("saved scrolled.bmp"), std::string::npos) << log;
  SDL_Surface* top = SDL_LoadBMP((dir / "top.bmp").c_str());
  SDL_Surface* scrolled = SDL_LoadBMP((dir / "scrolled.bmp").c_str());
  ASSERT_TRUE(top && scrolled);
  auto pixel = [](SDL_Surface* s, int x, int y) {
    Uint8 r = 0, g = 0, b = 0;
    SDL_GetRGB(*reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch + x * 4), s->format,
               &r, &g, &b);
    return (r << 16) | (g << 8) | b;
  };
  EXPECT_EQ(pixel(top, 5, 5), 0x24488C) << "the banner";
  // Dark ink in the text box, and other rows of text in view after scrolling.
  int ink = 0, changed = 0;
  for (int y = 96; y < 300; ++y)
    for (int x = 20; x < 300; ++x) {
      if (pixel(top, x, y) < 0x505050) ++ink;
      if (pixel(top, x, y) != pixel(scrolled, x, y)) ++changed;
    }
  EXPECT_GT(ink, 200);
  EXPECT_GT(changed, 200);
  SDL_FreeSurface(top);
  SDL_FreeSurface(scrolled);
}

TEST_F(Launcher, ExitInTheMenuEndsWithoutTheOrderingDialog) {
  std::string log = run("click Exit\n");
  EXPECT_NE(log.find("clicked \"Exit\""), std::string::npos) << log;
  EXPECT_EQ(log.find("ordering dialog"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(dir / "record.txt"));
}

TEST_F(Launcher, AnArgumentLeavesOutTheMenu) {
  test::writeFile(dir / "order.txt", "Order now.");
  std::string log = run("click Exit\n", {"/x"});
  EXPECT_EQ(log, "shows the ordering dialog\norder.txt fills the text box\nclicked \"Exit\"\n");
}

// Without a driver that can make an OpenGL context, the runtime-missing dialog comes first; its
// first button opens the drivers' page and leaves it open, and the menu follows.
TEST_F(Launcher, WithoutOpenGlTheRuntimeMissingDialogComesFirst) {
  std::string log = run("click Download DirectX Drivers\nclick Exit\nclick Exit\n", {}, "dummy");
  EXPECT_NE(log.find("no OpenGL context can be made\nshows the runtime missing dialog\n"
                     "clicked \"Download DirectX Drivers\"\nstarted xdg-open "),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("clicked \"Exit\"\nshows the main menu"), std::string::npos) << log;
  EXPECT_NE(recorded(1).find("opened https://"), std::string::npos);
}

// A folder whose game program is called "main" (the name the launcher looks for first) plays
// that one.
TEST_F(Launcher, PlayGameStartsMainWhenTheFolderHasIt) {
  recorder(dir / "main", "main played");
  std::string log = run("click PLAY GAME\nclick Exit\n");
  EXPECT_NE(log.find("started ./main\n"), std::string::npos) << log;
  std::string record = recorded(1);
  EXPECT_NE(record.find("main played \n"), std::string::npos) << record;
  EXPECT_EQ(record.find("\nplayed"), std::string::npos) << record;
  EXPECT_FALSE(record.starts_with("played")) << record;
}

TEST_F(Launcher, AProgramThatCannotBeStartedIsReportedAndTheLauncherGoesOn) {
  fs::remove(dir / "quarnexe");
  std::string log = run("click PLAY GAME\nclick Exit\n");
  EXPECT_NE(log.find("Couldn't start ./quarnexe"), std::string::npos) << log;
  EXPECT_NE(log.find("shows the ordering dialog"), std::string::npos) << log;
}

}  // namespace
}  // namespace quarn
