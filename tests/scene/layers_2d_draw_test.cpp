// The two drawing phases of the 2D layers on a real back surface (OpenGL on llvmpipe, in this
// process): FRAME pictures under background fills, FRAME countdowns, a phase with nothing to draw
// leaving the surface alone, and a flash covering one frame.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <memory>
#include <vector>

#include "core/engine.h"
#include "platform/platform_state.h"
#include "scene/layers_2d.h"
#include "scene/scene_state.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/world_state.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

struct Layers2dDraw : ::testing::Test {
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    AutomationSettings automation;
    automation.headless = true;
    engine = std::make_unique<Engine>(LaunchParameters{}, automation);
    engine->log.setEcho(false);
    window = SDL_CreateWindow("t", 0, 0, 640, 480, SDL_WINDOW_HIDDEN | SDL_WINDOW_OPENGL);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    FramePresenter& presenter = engine->platform->presenter;
    presenter.attach(window);
    presenter.setBackSize(640, 480);
    presenter.setBackDepth(16);
    std::string error;
    ASSERT_TRUE(presenter.openDevice(error)) << error;
    engine->world->lastElement = 2;
    // Element 0: a background of colour 0x00FC00 over (10, 20)-(29, 39); element 1: the
    // default FRAME picture; element 2: nothing drawn.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 8, SDL_PIXELFORMAT_INDEX8);
    SDL_Color green{0, 252, 0, 255};
    SDL_SetPaletteColors(s->format->palette, &green, 0, 1);
    ASSERT_EQ(SDL_SaveBMP(s, (dir / "green.bmp").c_str()), 0);
    SDL_FreeSurface(s);
    element(0, 7, (dir / "green.bmp").string());
    record(0).clip = {10, 20, 29, 39, 0, 0};
    element(1, 6, (test::studioDir() / "frames/default_.pcx").string());
    record(2).flags = 0;
  }
  void TearDown() override {
    if (engine) engine->platform->presenter.attach(nullptr);
    engine.reset();
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
  }
  ElementRecord& record(int i) { return elementTable(engine->memory)[i]; }
  void element(int i, int kind, const std::string& aspect) {
    int32_t slot = 10 + i;
    ASSERT_EQ(
        engine->scene->layers2d.pictures.load(engine->memory, kind, aspect, slot, {16, 1280}, false, {}), 1);
    record(i).current_frame = record(i).first_frame = slotAddress(engine->memory, slot);
    record(i).flags = kFlagOn | kFlagVisible;
  }
  std::vector<uint8_t> pixels() { return engine->platform->presenter.backSurface().readPixels(); }
  std::array<int, 3> at(const std::vector<uint8_t>& p, int x, int y) {
    const uint8_t* q = p.data() + (static_cast<size_t>(y) * 640 + x) * 4;
    return {q[0], q[1], q[2]};
  }
  void fillSurface(uint8_t value) {
    std::vector<uint8_t> rgba(640 * 480 * 4, value);
    engine->platform->presenter.backSurface().upload(rgba.data(), 640, 480);
  }

  SDL_Window* window = nullptr;
  std::unique_ptr<Engine> engine;
  test::ScratchDir dir;
};

TEST_F(Layers2dDraw, BeforeTheSceneFramesThenBackgrounds) {
  engine->platform->settings.displayMode = 1;
  record(1).clip.x1 = 2;
  drawLayersBeforeScene(*engine);
  std::vector<uint8_t> p = pixels();
  EXPECT_EQ(at(p, 10, 20), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(at(p, 29, 39), (std::array<int, 3>{0, 255, 0}));
  EXPECT_NE(at(p, 30, 39), (std::array<int, 3>{0, 255, 0}));  // the FRAME picture around it
  EXPECT_NE(at(p, 30, 39), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(record(1).clip.x1, 1);  // one redraw used

  // In another display mode FRAME pictures are not drawn and their countdown stays.
  fillSurface(0);
  engine->platform->settings.displayMode = 2;
  drawLayersBeforeScene(*engine);
  p = pixels();
  EXPECT_EQ(at(p, 300, 300), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(record(1).clip.x1, 1);
}

TEST_F(Layers2dDraw, APhaseWithNothingToDrawLeavesTheSurfaceAlone) {
  record(0).flags = 0;
  record(1).clip.x1 = 0;
  fillSurface(77);
  std::vector<uint8_t> before = pixels();
  drawLayersBeforeScene(*engine);
  EXPECT_EQ(pixels(), before);
  // The countdowns: 2 for FRAME elements that are on after the first draw, hidden or not.
  record(1).flags = kFlagOn;
  resetFrameCountdowns(*engine, kFrameRedrawAfterStart, false);
  EXPECT_EQ(record(1).clip.x1, 2);
  resetFrameCountdowns(*engine, kFrameRedrawRefresh, true);
  EXPECT_EQ(record(1).clip.x1, 2);
}

TEST_F(Layers2dDraw, AFlashCoversOneFrame) {
  record(0).flags = record(1).flags = 0;
  fillSurface(0);
  engine->scene->layers2d.flashColour = 0x0000FF;
  drawLayersAfterScene(*engine);
  EXPECT_EQ(at(pixels(), 320, 240), (std::array<int, 3>{0, 0, 255}));
  fillSurface(0);
  drawLayersAfterScene(*engine);
  EXPECT_EQ(at(pixels(), 320, 240), (std::array<int, 3>{0, 0, 0}));
}

// A palette-indexed BMP of `rows` ('0' transparent), with palette entry i as colours[i].
void writeSpriteBmp(const fs::path& path, const std::vector<std::string>& rows,
                    const std::vector<SDL_Color>& colours) {
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  SDL_SetPaletteColors(s->format->palette, colours.data(), 0, static_cast<int>(colours.size()));
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(rows[y][x] - '0');
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// After the scene, in this order: sprites in element order (a later one over an earlier one),
// the text list over them, then the debug bar along the bottom.
TEST_F(Layers2dDraw, AfterTheSceneSpritesInElementOrderThenTextThenTheDebugLine) {
  record(0).flags = record(1).flags = 0;
  engine->world->lastElement = 3;
  const std::vector<SDL_Color> palette = {{0, 0, 0, 255}, {255, 0, 0, 255}, {0, 255, 0, 255}};
  writeSpriteBmp(dir / "red.bmp", std::vector<std::string>(8, "11111111"), palette);
  writeSpriteBmp(dir / "green.bmp", std::vector<std::string>(8, "22222222"), palette);
  element(2, 5, (dir / "red.bmp").string());
  element(3, 5, (dir / "green.bmp").string());
  for (int i : {2, 3}) record(i).clip = {0, 0, 639, 479, 0, 0};
  record(2).position = {100, 100, 0};
  record(3).position = {200, 100, 0};  // under the text
  TextLayer& text = engine->scene->layers2d.text;
  text.setColour(255, 255, 255);
  text.print("MMMM", 0, 200, 96);
  engine->run.debugRequested = true;
  engine->run.debugValue = -2;
  fillSurface(0);
  drawLayersAfterScene(*engine);
  std::vector<uint8_t> p = pixels();
  EXPECT_EQ(at(p, 101, 101), (std::array<int, 3>{255, 0, 0}));
  int white = 0, green = 0;
  for (int y = 100; y < 108; ++y)
    for (int x = 200; x < 208; ++x) {
      white += at(p, x, y) == std::array<int, 3>{255, 255, 255};
      green += at(p, x, y) == std::array<int, 3>{0, 255, 0};
    }
  EXPECT_GT(white, 0);  // the text over the sprite
  EXPECT_GT(green, 0);
  EXPECT_EQ(white + green, 64);
  // The debug bar: the bottom 18 rows, with white text on it.
  const auto bar = at(p, 639, 479);
  EXPECT_GT(bar[2], 0);
  EXPECT_EQ(bar[0], 0);
  EXPECT_EQ(at(p, 639, 462), bar);
  EXPECT_EQ(at(p, 639, 461), (std::array<int, 3>{0, 0, 0}));
  int lit = 0;
  for (int y = 462; y < 480; ++y)
    for (int x = 0; x < 320; ++x) lit += at(p, x, y) == std::array<int, 3>{255, 255, 255};
  EXPECT_GT(lit, 40);
  EXPECT_EQ(debugLineText(-2), "Debug value: -2 (HEX: 0xFFFFFFFE)");
  EXPECT_EQ(debugLineText(255), "Debug value: 255 (HEX: 0x000000FF)");

  // Overlapping, the later element is drawn over the earlier.
  engine->run.debugRequested = false;
  text.startList();
  record(3).position = {104, 104, 0};
  drawLayersAfterScene(*engine);
  p = pixels();
  EXPECT_EQ(at(p, 105, 105), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(at(p, 103, 103), (std::array<int, 3>{255, 0, 0}));
}

// The editor's selected sprite shows its shape in palette colour 0 and 255 on alternate frames.
TEST_F(Layers2dDraw, TheHighlightedSpriteAlternatesBetweenPaletteColours0And255) {
  record(0).flags = record(1).flags = 0;
  std::vector<SDL_Color> palette(256, SDL_Color{0, 0, 0, 255});
  palette[0] = {0, 0, 255, 255};
  palette[1] = {255, 0, 0, 255};
  palette[255] = {255, 255, 0, 255};
  writeSpriteBmp(dir / "ring.bmp", {"111", "101", "111"}, palette);
  element(2, 5, (dir / "ring.bmp").string());
  record(2).clip = {0, 0, 639, 479, 0, 0};
  record(2).position = {10, 10, 0};
  Layers2dState& state = engine->scene->layers2d;
  state.highlightSprite = 2;
  std::vector<std::array<int, 3>> seen;
  for (int frame = 0; frame < 3; ++frame) {
    fillSurface(0);
    drawLayersAfterScene(*engine);
    std::vector<uint8_t> p = pixels();
    EXPECT_EQ(at(p, 11, 11), (std::array<int, 3>{0, 0, 0}));  // a transparent pixel stays so
    EXPECT_EQ(at(p, 12, 12), at(p, 10, 10));
    seen.push_back(at(p, 10, 10));
  }
  EXPECT_EQ(seen[0], (std::array<int, 3>{0, 0, 255}));
  EXPECT_EQ(seen[1], (std::array<int, 3>{255, 255, 0}));
  EXPECT_EQ(seen[2], seen[0]);
  // Not selected, it shows its own colours.
  state.highlightSprite = -1;
  fillSurface(0);
  drawLayersAfterScene(*engine);
  EXPECT_EQ(at(pixels(), 10, 10), (std::array<int, 3>{255, 0, 0}));
}

}  // namespace
}  // namespace quarn
