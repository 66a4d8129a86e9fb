// The 2D instructions as brains call them: what printing appends to the text list, the
// sprite clip words and sizes, FRAME redraws, picking sprites and counters with the mouse,
// placing a sprite over a 3D point, flash and bmp_show.

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <vector>

#include "platform/platform_state.h"
#include "scene/layers_2d.h"
#include "scene/scene_state.h"
#include "tests/brain/world_brains.h"
#include "world/element_init.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

struct ScreenInstructions : ::testing::Test {
  test::WorldBrains w{BrainBackendKind::Interp};
  test::ScratchDir dir;
  Layers2dState& layers() { return w.engine().scene->layers2d; }
  void runBrain(std::initializer_list<std::string_view> lines, int32_t index = 0) {
    ASSERT_TRUE(w.compile(lines, index));
    ASSERT_EQ(w.run(index), BrainRunStatus::Returned);
    EXPECT_TRUE(w.errors().texts.empty()) << w.errors().texts[0];
  }
  // Element `index` becomes a SPRITE showing a picture of these rows of palette indices
  // ('0' transparent), loaded as a run does.
  void sprite(int32_t index, const std::vector<std::string>& rows) {
    int wdt = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, wdt, h, 8, SDL_PIXELFORMAT_INDEX8);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < wdt; ++x) static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(rows[y][x] - '0');
    std::string path = (dir / ("sprite" + std::to_string(index) + ".bmp")).string();
    ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    int32_t slot = 100 + index;
    ASSERT_EQ(layers().pictures.load(w.engine().memory, 5, path, slot, {}, false, {}), 1);
    w.record(index).current_frame = w.record(index).first_frame = slotAddress(w.engine().memory, slot);
  }
};

TEST_F(ScreenInstructions, PrintingAppendsColourPositionAndEntryWords) {
  runBrain({"var h", "h = str_create(4)", "str_kill(h)", "color_set(1, 258, 3)", "print(\"Hi\", 2, 10, 20)",
            "print(h, 0, 0, 0)", "print_num(-5, 1, 3, 30, 40)"});
  const int32_t colour = 1 + 256 * 2 + 65536 * 3;  // each component's low byte
  EXPECT_EQ(layers().text.words(), (std::vector<int32_t>{2, colour, 0, 10, 20, 1, 0, 2,  //
                                                         2, colour, 0, 30, 40, 3, -5, 1, 3, -1}));
  runBrain({"clear()"});
  EXPECT_EQ(layers().text.words(), std::vector<int32_t>{-1});
  // The list lasts one tick: the next tick starts it empty.
  runBrain({"print(\"again\", 0, 1, 2)"});
  startTextList(w.engine());
  EXPECT_EQ(layers().text.words(), std::vector<int32_t>{-1});
}

TEST_F(ScreenInstructions, FontSetReplacesOneOfTheSixteenFonts) {
  runBrain(
      {"font_set(3, \"Liberation Serif\", 40, 700)", "font_set(4, 0, -1, 0)", "font_set(16, \"X\", 9, 9)"});
  EXPECT_EQ(layers().text.font(3).name, "Liberation Serif");
  EXPECT_EQ(layers().text.font(3).height, 40);
  EXPECT_EQ(layers().text.font(3).weight, 700);
  EXPECT_EQ(layers().text.font(4).name, "Arial");  // handle 0 names no string: the family stays
  EXPECT_EQ(layers().text.font(4).height, 28);
  for (int32_t f : {0, 15}) EXPECT_EQ(layers().text.font(f).height, 28);
}

TEST_F(ScreenInstructions, SpriteClipWordsTakeTheirParametersInTheOrderX1X2Y1Y2) {
  runBrain({"var a", "var b", "var c", "var d", "var e", "sprite_clip_set(element, 1, 2, 3, 4)",
            "a = sprite_clip_x1(element)", "b = sprite_clip_y1(element)", "c = sprite_clip_x2(element)",
            "d = sprite_clip_y2(element)", "sprite_clip_set(-5, 9, 9, 9, 9)", "e = sprite_clip_x1(-5)"});
  EXPECT_EQ(w.record(0).clip.x1, 1);
  EXPECT_EQ(w.record(0).clip.y1, 3);
  EXPECT_EQ(w.record(0).clip.x2, 2);
  EXPECT_EQ(w.record(0).clip.y2, 4);
  EXPECT_EQ(std::vector<int32_t>({w.variable(1), w.variable(2), w.variable(3), w.variable(4), w.variable(5)}),
            std::vector<int32_t>({1, 3, 2, 4, 0}));
}

TEST_F(ScreenInstructions, SpriteSizesComeFromThePictureShown) {
  sprite(1, {"0110", "1111", "0110"});
  w.setKind(2, kTagCounter);
  runBrain({"var a", "var b", "var c", "a = sprite_dim_x(element#1)", "b = sprite_dim_y(element#1)",
            "c = sprite_dim_x(element#2)"});
  EXPECT_EQ(w.variable(1), 4);
  EXPECT_EQ(w.variable(2), 3);
  EXPECT_EQ(w.variable(3), 0);
}

TEST_F(ScreenInstructions, FrameRefreshSetsTheRedrawCountdown) {
  for (int32_t i : {1, 2, 3}) w.setKind(i, kTagFrame);
  w.setKind(4, kTagSprite);
  w.record(3).flags &= ~kFlagVisible;
  runBrain({"frame_refresh(element#1)", "frame_refresh(element#4)"});
  EXPECT_EQ(w.record(1).clip.x1, 4);
  EXPECT_EQ(w.record(2).clip.x1, 0);
  EXPECT_EQ(w.record(4).clip.x1, 0);  // not a FRAME element
  runBrain({"frame_refresh_all()"});
  EXPECT_EQ(w.record(2).clip.x1, 4);
  EXPECT_EQ(w.record(3).clip.x1, 0);  // hidden
}

TEST_F(ScreenInstructions, SpritesAndCountersArePickedWhereTheyDraw) {
  sprite(1, {"0110", "1111", "0110"});
  ElementRecord& s = w.record(1);
  s.position = {100, 50, 0};
  s.clip = {0, 0, 101, 479, 0, 0};  // the last two columns cut away
  MouseState& mouse = w.engine().platform->mouse;
  struct Case {
    int32_t x, y, picked;
  } cases[] = {{101, 50, -1}, {100, 50, 0}, {100, 51, -1}, {102, 51, 0}, {101, 53, 0}};
  for (const Case& c : cases) {
    mouse.x = c.x;
    mouse.y = c.y;
    runBrain({"var p", "p = sprite_picked(element#1)"});
    EXPECT_EQ(w.variable(1), c.picked) << c.x << "," << c.y;
  }
  s.flags &= ~kFlagOn;
  mouse = {101, 50};
  runBrain({"var p", "p = sprite_picked(element#1)"});
  EXPECT_EQ(w.variable(1), 0);

  // A counter of the default strip (16-pixel glyphs) showing "0", "4", "2" at (200, 100).
  std::string strip = (test::studioDir() / "counters/default_.pcx").string();
  ASSERT_EQ(layers().pictures.load(w.engine().memory, 8, strip, 300, {}, false, {}), 1);
  ElementRecord& c = w.record(2);
  c.current_frame = c.first_frame = slotAddress(w.engine().memory, 300);
  c.position = {200, 100, 0};
  c.credits = 42;
  c.clip = {100, 0, 0, 0, 0, 0};
  for (const Case& k :
       std::initializer_list<Case>{{200, 100, -1}, {247, 110, -1}, {248, 110, 0}, {199, 110, 0}}) {
    mouse.x = k.x;
    mouse.y = k.y;
    runBrain({"var p", "p = counter_picked(element#2)"});
    EXPECT_EQ(w.variable(1), k.picked) << k.x << "," << k.y;
  }
}

TEST_F(ScreenInstructions, Sprite3dPosCentresTheSpriteWhereTheCameraSeesThePoint) {
  sprite(1, {"1111", "1111"});
  ElementRecord& camera = w.record(2);
  camera.position = {0, 0, 0};
  camera.rotation = {0, 0, 0};
  ElementRecord& s = w.record(1);
  // Straight ahead: the middle of the 640 x 480 screen.
  runBrain({"var r", "r = sprite_3d_pos(element#1, 0, 0, 512000, element#2)"});
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(s.position.x, 320 - 2);
  EXPECT_EQ(s.position.y, 240 - 1);
  // Up and to the right of the middle, by the view's slope (240 / 256 over half the width).
  runBrain({"var r", "r = sprite_3d_pos(element#1, 48000, 48000, 512000, element#2)"});
  EXPECT_EQ(s.position.x, 320 + 32 - 2);
  EXPECT_EQ(s.position.y, 240 - 32 - 1);
  // Behind the camera: nothing changes.
  runBrain({"var r", "r = sprite_3d_pos(element#1, 0, 0, -512000, element#2)"});
  EXPECT_EQ(w.variable(1), 0);
  EXPECT_EQ(s.position.x, 320 + 32 - 2);
  // A camera turned a quarter turn about y (forward z turns into -x, as the scene turns it)
  // sees a point on -x straight ahead.
  camera.rotation.y = 46080;
  runBrain({"var r", "r = sprite_3d_pos(element#1, -512000, 0, 0, element#2)"});
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(s.position.x, 320 - 2);
}

TEST_F(ScreenInstructions, FlashCoversTheNextFrameAndBmpShowShowsAPictureUntilOneIsMissing) {
  runBrain({"flash(255 + 65536 * 128)"});
  EXPECT_EQ(layers().flashColour, 0xFF0080);
  runBrain({"flash(-1)"});
  EXPECT_EQ(layers().flashColour, -1);
  sprite(1, {"12", "34"});
  const std::string picture = (dir / "sprite1.bmp").string();
  runBrain({"var r", std::string("r = bmp_show(\"") + picture + "\")"});
  EXPECT_EQ(w.variable(1), -1);
  EXPECT_EQ(layers().shownPicture.width, 640);  // scaled to the display mode's surface
  EXPECT_EQ(layers().shownPicture.height, 480);
  runBrain({"var r", "r = bmp_show(\"/nowhere/missing.bmp\")"});
  EXPECT_EQ(w.variable(1), 0);
  EXPECT_EQ(layers().shownPicture.width, 0);  // hidden again
}

// The examples of docs/brains.md, run as they are written there.
TEST_F(ScreenInstructions, TheReferenceExamplesDoWhatTheySay) {
  sprite(1, {"11", "11"});
  w.record(2).position = {0, 0, 0};
  w.record(2).rotation = {0, 0, 0};
  w.record(0).position = {0, -512000, 5 * 512000};
  w.record(1).clip = {0, 0, 639, 479, 0, 0};
  w.engine().platform->mouse = {320, 240};
  runBrain(
      {"sprite_3d_pos(element#1, position_x(element), position_y(element) + 1mt, position_z(element), "
       "element#2)",
       "if sprite_picked(element#1)", "  flash(255)", "endif"});
  EXPECT_EQ(w.record(1).position.x, 320 - 1);
  EXPECT_EQ(w.record(1).position.y, 240 - 1);
  EXPECT_EQ(layers().flashColour, 0xFF0000);

  w.record(0).timer = 1234;
  runBrain({"color_set(255, 255, 0)", "font_set(1, \"Arial\", 20, 700)", "print(\"Score\", 1, 10, 10)",
            "print_num(timer(element), 1, 1, 10, 40)   ; tenths of steps, \"123.4\""});
  const int32_t yellow = 255 + 256 * 255;
  EXPECT_EQ(layers().text.words(), (std::vector<int32_t>{2, yellow, 0, 10, 10, 1, 0, 1,  //
                                                         2, yellow, 0, 10, 40, 3, 1234, 1, 1, -1}));
  EXPECT_EQ(numberText(1234, 1), "123.4");
  EXPECT_EQ(layers().text.font(1).weight, 700);
}

}  // namespace
}  // namespace quarn
