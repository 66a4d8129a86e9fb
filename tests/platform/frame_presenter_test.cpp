// The back surface scaled into the window, and window positions mapped back onto it.

#include "platform/frame_presenter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/renderer.h"
#include "platform/gfx/viewport.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// letterbox scales the back surface by the smaller of the two window/back ratios and centres it.
// Example: 1920 x 1080 over 1024 x 768 scales by 1080 / 768 = 1.40625, giving 1440 wide and (1920
// - 1440) / 2 = 240 at each side. A smaller window shrinks the picture, and a zero-sized window
// gives an empty rectangle.
TEST(Letterbox, KeepsTheAspectRatioAndCentres) {
  struct Case {
    int32_t winW, winH, backW, backH;
    PresentRect expected;
  } cases[] = {
      {640, 480, 640, 480, {0, 0, 640, 480}},
      {1280, 960, 640, 480, {0, 0, 1280, 960}},
      {800, 480, 640, 480, {80, 0, 640, 480}},
      {640, 600, 640, 480, {0, 60, 640, 480}},
      {1920, 1080, 1024, 768, {240, 0, 1440, 1080}},
      {320, 240, 800, 600, {0, 0, 320, 240}},
      {0, 480, 640, 480, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    PresentRect r = letterbox(c.winW, c.winH, c.backW, c.backH);
    EXPECT_EQ((std::vector<int32_t>{r.x, r.y, r.w, r.h}),
              (std::vector<int32_t>{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
        << c.winW << "x" << c.winH;
  }
}

TEST(MouseMapping, WindowPixelsToBackSurfacePixelsClamped) {
  // A ratio of 1 with an 800-wide picture in 1000 pixels puts x = 100.
  PresentRect bars = letterbox(1000, 600, 800, 600);  // 100-pixel bars left and right
  struct Case {
    Point window, back;
  } cases[] = {
      {{100, 0}, {0, 0}}, {{899, 599}, {799, 599}}, {{500, 300}, {400, 300}},
      {{0, 0}, {0, 0}},   {{999, 700}, {799, 599}}, {{-50, -50}, {0, 0}},
  };
  // Window positions lose the bar offset and are clamped into 0..799 and 0..599, so positions in
  // the bars or outside the window land on the nearest edge.
  for (const Case& c : cases) {
    Point p = windowToBack(c.window, bars, 800, 600);
    EXPECT_EQ(p.x, c.back.x) << c.window.x;
    EXPECT_EQ(p.y, c.back.y) << c.window.y;
  }
  // The second-largest display mode never reports x beyond 799, however wide the window.
  PresentRect wide = letterbox(4000, 600, 800, 600);
  // At 4000 wide the ratio is still 1, leaving bars 1600 pixels wide, and clamping keeps every x
  // at 799 or below.
  for (int32_t x = 0; x < 4000; x += 7) EXPECT_LE(windowToBack({x, 10}, wide, 800, 600).x, 799);
  // Positions given on the back surface come back unchanged, scaled up or not.
  for (PresentRect r : {letterbox(640, 480, 640, 480), letterbox(1600, 1000, 640, 480)})
    for (int32_t x : {0, 1, 319, 638, 639}) {
      // At 1600 x 1000 the ratio is 1000 / 480 (about 2.08, not whole), so mapping there and back
      // must round onto the same back pixel.
      Point there = backToWindow({x, 479 - x % 480}, r, 640, 480);
      Point back = windowToBack(there, r, 640, 480);
      EXPECT_EQ(back.x, x);
      EXPECT_EQ(back.y, 479 - x % 480);
    }
}

// Bits 7 to 5 are red, 4 to 2 green and 1 to 0 blue, each scaled to 0..255 and truncated. Example:
// 0x49 is red 2, green 2 and blue 1, so 2 * 255 / 7 = 72 and 1 * 255 / 3 = 85.
TEST(DefaultPalette, ThreeThreeTwo) {
  auto p = defaultPalette();
  EXPECT_EQ((std::vector<int>{p[0].r, p[0].g, p[0].b}), (std::vector<int>{0, 0, 0}));
  EXPECT_EQ((std::vector<int>{p[255].r, p[255].g, p[255].b}), (std::vector<int>{255, 255, 255}));
  EXPECT_EQ((std::vector<int>{p[0xE0].r, p[0xE0].g, p[0xE0].b}), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ((std::vector<int>{p[0x1C].r, p[0x1C].g, p[0x1C].b}), (std::vector<int>{0, 255, 0}));
  EXPECT_EQ((std::vector<int>{p[0x03].r, p[0x03].g, p[0x03].b}), (std::vector<int>{0, 0, 255}));
  EXPECT_EQ((std::vector<int>{p[0x49].r, p[0x49].g, p[0x49].b}), (std::vector<int>{72, 72, 85}));
}

class PresenterWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override {
    // The presenter is detached first so that it holds no pointer to the window once the window is
    // destroyed.
    presenter.attach(nullptr);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  void open(int w, int h) {
    window = SDL_CreateWindow("t", 0, 0, w, h, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    presenter.attach(window);
  }
  // Copies BytesPerPixel bytes of the pixel into a Uint32 and lets SDL decode it in the surface's
  // own format. Locking keeps the pixel pointer valid for any surface that needs it.
  static std::vector<int> pixel(SDL_Surface* s, int x, int y) {
    Uint32 v = 0;
    SDL_LockSurface(s);
    const uint8_t* p = static_cast<const uint8_t*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
    std::memcpy(&v, p, s->format->BytesPerPixel);
    SDL_UnlockSurface(s);
    Uint8 r, g, b;
    SDL_GetRGB(v, s->format, &r, &g, &b);
    return {r, g, b};
  }

  SDL_Window* window = nullptr;
  FramePresenter presenter;
  test::ScratchDir dir;
};

TEST_F(PresenterWindow, ThePresentedFrameIsScaledIntoBarsAndSavedAsPng) {
  open(800, 480);
  std::vector<uint8_t> ui(640 * 480, 0x03);    // blue
  for (int x = 0; x < 640; ++x) ui[x] = 0xE0;  // a red top row
  ui[479 * 640 + 639] = 0x1C;                  // a green bottom-right pixel
  std::string error;
  // The 640 x 480 palette indices go into an 800 x 480 window, so the picture sits at ratio 1
  // between bars 80 wide.
  ASSERT_TRUE(presenter.present(ui.data(), defaultPalette(), error)) << error;
  std::string file = (dir / "shot.png").string();
  ASSERT_TRUE(presenter.savePng(file, error)) << error;

  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 800);
  EXPECT_EQ(shot->h, 480);
  EXPECT_EQ(pixel(shot, 40, 200), (std::vector<int>{0, 0, 0}));   // left bar
  EXPECT_EQ(pixel(shot, 760, 200), (std::vector<int>{0, 0, 0}));  // right bar
  // The red top row begins at x = 80, the first column inside the left bar.
  EXPECT_EQ(pixel(shot, 80, 0), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(shot, 400, 240), (std::vector<int>{0, 0, 255}));
  // 80 + 639 = 719 is the bottom-right picture pixel.
  EXPECT_EQ(pixel(shot, 719, 479), (std::vector<int>{0, 255, 0}));
  SDL_FreeSurface(shot);

  // After clear, even the middle of the window reads black.
  presenter.clear();
  ASSERT_TRUE(presenter.savePng(file, error)) << error;
  shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr);
  EXPECT_EQ(pixel(shot, 400, 240), (std::vector<int>{0, 0, 0}));
  SDL_FreeSurface(shot);
}

TEST_F(PresenterWindow, TheSceneDrawnIntoTheBackSurfaceIsShownAndSaved) {
  open(1000, 600);
  // An 800 x 600 back surface in a 1000 x 600 window leaves 100-pixel bars.
  presenter.setBackSize(800, 600);
  presenter.setBackDepth(16);
  std::string error;
  ASSERT_TRUE(presenter.openDevice(error)) << error;
  EXPECT_EQ(presenter.backSurface().width(), 800);
  EXPECT_EQ(presenter.backSurface().bits(), 16);
  gfx::Renderer renderer;
  ASSERT_TRUE(renderer.init(error)) << error;
  // A red square filling the left half of the view, over a blue fill.
  gfx::Frame root;
  gfx::Frame* camera = root.createChild();
  auto square = gfx::Mesh::build({{-10, -10, 5}, {-10, 10, 5}, {0, 10, 5}, {0, -10, 5}},
                                 {gfx::Face{{0, 1, 2, 3}, glm::vec4(1, 0, 0, 1), {}}}, error);
  ASSERT_TRUE(square) << error;
  square->setQuality(gfx::Quality::UnlitFlat);
  root.createChild()->addMesh(square);
  gfx::Viewport view(0, 0, 800, 600);
  view.setCamera(camera);
  // The back surface must be bound so that the fill and the render draw into it and not into the
  // window.
  presenter.backSurface().bind();
  renderer.fill(view, 600, {0, 0, 1});
  renderer.render(view, root, 600);
  ASSERT_TRUE(presenter.presentBackSurface(error)) << error;
  std::string file = (dir / "scene.png").string();
  ASSERT_TRUE(presenter.savePng(file, error)) << error;
  SDL_Surface* shot = IMG_Load(file.c_str());
  ASSERT_NE(shot, nullptr) << IMG_GetError();
  EXPECT_EQ(shot->w, 1000);
  EXPECT_EQ(shot->h, 600);
  EXPECT_EQ(pixel(shot, 50, 300), (std::vector<int>{0, 0, 0}));  // the bars
  EXPECT_EQ(pixel(shot, 950, 300), (std::vector<int>{0, 0, 0}));
  // Window x 300 is back x 200, in the red left half; 700 is back x 600, in the blue fill.
  EXPECT_EQ(pixel(shot, 300, 300), (std::vector<int>{255, 0, 0}));
  EXPECT_EQ(pixel(shot, 700, 300), (std::vector<int>{0, 0, 255}));
  SDL_FreeSurface(shot);
}

TEST_F(PresenterWindow, WithoutAWindowNothingIsShownOrSaved) {
  std::vector<uint8_t> ui(640 * 480, 0);
  std::string error;
  // With no window, present succeeds without drawing, while savePng fails and sets an error.
  EXPECT_TRUE(presenter.present(ui.data(), defaultPalette(), error));
  EXPECT_FALSE(presenter.savePng((dir / "x.png").string(), error));
  EXPECT_FALSE(error.empty());
  open(640, 480);
  // With a window open, saving into a folder that does not exist still fails.
  EXPECT_FALSE(presenter.savePng((dir / "no/such/folder/x.png").string(), error));
}

}  // namespace
}  // namespace quarn
