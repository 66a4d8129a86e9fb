// The picture browser: thumbnails nine a page, crashed.txt, and choosing a file.

#include "editor/picture_browser.h"

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// Fixture with a pics folder of ten 40 by 30 bitmaps (p0 red, p1 to p9 blue), a file that starts
// with BM but is no picture, and a text file the *.bmp pattern leaves out. The data directory is
// the scratch folder, where the tests look for crashed.txt.
class PictureBrowser : public test::EditorFixture {
 protected:
  void SetUp() override {
    EditorFixture::SetUp();
    fs::create_directories(dir / "pics");
    assign(*engine->paths.dataDirectory, dir.str());
    // p0 alone is red, so the screenshot can show which cell it landed in.
    for (int i = 0; i < 10; ++i) saveBmp("p" + std::to_string(i) + ".bmp", i == 0 ? 0xFF0000 : 0x0000FF);
    test::writeFile(dir / "pics/broken.bmp", "BM not a picture at all");
    test::writeFile(dir / "pics/notes.txt", "x");
  }
  void saveBmp(const std::string& name, uint32_t rgb) {
    // An ASSERT here only returns from this helper, so a failed save still lets the calling test
    // go on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 24, SDL_PIXELFORMAT_RGB24);
    ASSERT_NE(s, nullptr);
    SDL_FillRect(s, nullptr,
                 SDL_MapRGB(s->format, static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                            static_cast<Uint8>(rgb)));
    ASSERT_EQ(SDL_SaveBMP(s, (dir / "pics" / name).string().c_str()), 0);
    SDL_FreeSurface(s);
  }
  std::string folder() { return dir.str() + "pics/"; }
};

TEST_F(PictureBrowser, ShowsThumbnailsNineAPageAndGivesTheFileClicked) {
  // Eleven pictures (one unreadable): two pages. The second page's first cell is the tenth:
  // broken.bmp, p0.bmp ... p8.bmp.
  const std::string shotFile = (dir / "first.png").string();
  // The shot records the first page before Page Down; the click at (120, 130) then picks the first
  // cell of the second page.
  script("1 shot " + shotFile + "\n1 tap PAGEDOWN\n" + click(120, 130));
  EXPECT_EQ(browsePictures(*engine, folder(), 0), folder() + "p8.bmp");
  // Sorted: broken.bmp, p0.bmp ... so p0 (red) is in the second cell.
  SDL_Surface* shot = IMG_Load(shotFile.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  uint8_t r = 0, g = 0, b = 0;
  // Byte offset of pixel (320, 120): the row times the pitch plus the column times the bytes per
  // pixel, which is the second cell of the first page.
  const uint8_t* p =
      static_cast<const uint8_t*>(shot->pixels) + 120 * shot->pitch + 320 * shot->format->BytesPerPixel;
  uint32_t value = 0;
  std::memcpy(&value, p, shot->format->BytesPerPixel);
  SDL_GetRGB(value, shot->format, &r, &g, &b);
  EXPECT_EQ((std::array<int, 3>{r, g, b}), (std::array<int, 3>{255, 0, 0}));
  SDL_FreeSurface(shot);
  // The page was completed: nothing is named as having crashed.
  EXPECT_FALSE(fs::exists(dir / "crashed.txt"));
}

TEST_F(PictureBrowser, AFileNamedInCrashedTxtIsSkipped) {
  test::writeFile(dir / "crashed.txt", folder() + "broken.bmp\r\n");
  // crashed.txt names broken.bmp by its full path, so the list drops it and ten remain; with no
  // such file all eleven bitmaps are kept.
  std::vector<std::string> files = browsableFiles(folder(), "*.bmp", dir.str() + "crashed.txt");
  EXPECT_EQ(files.size(), 10u);
  EXPECT_EQ(std::count(files.begin(), files.end(), "broken.bmp"), 0);
  EXPECT_EQ(browsableFiles(folder(), "*.bmp", dir.str() + "none.txt").size(), 11u);
  // Category 7 gives *.v3d, and a category with no pattern falls back to *.*.
  EXPECT_EQ(categoryPattern(7), "*.v3d");
  EXPECT_EQ(categoryPattern(99), "*.*");
}

TEST_F(PictureBrowser, DeleteAsksBeforeErasingTheFileUnderTheMouse) {
  // The pointer rests on p0's cell: the first Delete is answered 1 and erases p0, the second is
  // answered 2 and erases nothing, so p1 is still there.
  script("1 move 320 130\n1 tap DELETE\n1 answer 1\n1 tap DELETE\n1 answer 2\n1 tap ESC\n");
  EXPECT_EQ(browsePictures(*engine, folder(), 0), "");
  EXPECT_TRUE(shown("Do you really want to PERMANENTLY ERASE p0.bmp?"));
  EXPECT_FALSE(fs::exists(dir / "pics/p0.bmp"));
  EXPECT_TRUE(fs::exists(dir / "pics/p1.bmp"));
}

}  // namespace
}  // namespace quarn
