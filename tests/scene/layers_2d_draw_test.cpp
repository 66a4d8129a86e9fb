// The two drawing phases of the 2D layers on a real back surface (OpenGL on llvmpipe, in this
// process): background and viewport fills, FRAME countdowns, a phase with nothing to draw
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

TEST_F(Layers2dDraw, BeforeTheSceneFramesThenBackgroundsThenViewportFills) {
  engine->platform->settings.displayMode = 1;
  record(1).clip.x1 = 2;
  const FillRect viewport{100, 100, 109, 104};
  drawLayersBeforeScene(*engine, std::span(&viewport, 1), 0xFF0000);
  std::vector<uint8_t> p = pixels();
  EXPECT_EQ(at(p, 10, 20), (std::array<int, 3>{0, 255, 0}));
  EXPECT_EQ(at(p, 29, 39), (std::array<int, 3>{0, 255, 0}));
  EXPECT_NE(at(p, 30, 39), (std::array<int, 3>{0, 255, 0}));  // the FRAME picture around it
  EXPECT_NE(at(p, 30, 39), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(at(p, 100, 100), (std::array<int, 3>{255, 0, 0}));
  EXPECT_EQ(at(p, 109, 104), (std::array<int, 3>{255, 0, 0}));
  EXPECT_NE(at(p, 110, 104), (std::array<int, 3>{255, 0, 0}));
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

}  // namespace
}  // namespace quarn
