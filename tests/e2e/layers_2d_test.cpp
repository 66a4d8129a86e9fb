// The 2D layers in frames of the real binary: counters with their place values, separator and
// sign; a sprite cut by its clip rectangle; a translucent sprite over a background and over a
// drawn 3D visual in a 16-bit mode; a FRAME element turned on late, drawn only after frame_refresh; printed
// text and numbers at their positions and in their colours.

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "tests/e2e/scene_run.h"
#include "tests/support/quarn_process.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

// What a 2D element line sets; every other numeric field is 0.
struct Element2d {
  std::string name;
  std::string aspect;
  int kind = 5;
  int x = 0;
  int y = 0;
  int credits = 0;
  bool on = true;
  std::string layout = "0/0/639/479/0x0";
};

std::string elementLine(const Element2d& e) {
  std::string line = e.name + "|" + e.aspect + "|./sounds/null_.wav|-";
  for (int f = 5; f <= 35; ++f) {
    int v = f == 5 ? e.x : f == 6 ? e.y : f == 29 ? e.credits : f == 33 ? (e.on ? 1 : 0) : 0;
    line += "|" + std::to_string(v);
  }
  return line + "|" + std::to_string(e.kind) + "|" + e.layout + "|0/1";
}

// A palette-indexed BMP: `rows` of palette indices, palette entries as 0xRRGGBB.
void writeIndexedBmp(const fs::path& path, const std::vector<std::string>& rows,
                     const std::map<char, uint32_t>& colours) {
  int w = static_cast<int>(rows[0].size()), h = static_cast<int>(rows.size());
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(s, nullptr);
  std::vector<SDL_Color> palette(256, SDL_Color{0, 0, 0, 255});
  for (auto [key, rgb] : colours)
    palette[key - '0'] = {static_cast<Uint8>(rgb >> 16), static_cast<Uint8>(rgb >> 8),
                          static_cast<Uint8>(rgb), 255};
  SDL_SetPaletteColors(s->format->palette, palette.data(), 0, 256);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      static_cast<uint8_t*>(s->pixels)[y * s->pitch + x] = static_cast<uint8_t>(rows[y][x] - '0');
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// A screenshot as 0xRRGGBB pixels.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[static_cast<size_t>(y) * w + x]; }
  // The w x h cell at (x, y), row by row.
  std::vector<uint32_t> cell(int x, int y, int cw, int ch) const {
    std::vector<uint32_t> c;
    for (int j = 0; j < ch; ++j)
      for (int i = 0; i < cw; ++i) c.push_back(at(x + i, y + j));
    return c;
  }
};

Shot readShot(const fs::path& png) {
  Shot shot;
  SDL_Surface* loaded = IMG_Load(png.c_str());
  if (loaded == nullptr) return shot;
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  shot.w = s->w;
  shot.h = s->h;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x)
      shot.px.push_back(
          reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch)[x] &
          0xFFFFFF);
  SDL_FreeSurface(s);
  return shot;
}

bool anyLit(const std::vector<uint32_t>& cell) {
  for (uint32_t p : cell)
    if (p != 0) return true;
  return false;
}

// Bounding box of the pixels of one colour.
struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
};
Box boxOf(const Shot& shot, uint32_t colour) {
  Box b;
  for (int y = 0; y < shot.h; ++y)
    for (int x = 0; x < shot.w; ++x)
      if (shot.at(x, y) == colour) {
        b.left = std::min(b.left, x);
        b.right = std::max(b.right, x);
        b.top = std::min(b.top, y);
        b.bottom = std::max(b.bottom, y);
      }
  return b;
}

struct Layers2d : ::testing::Test {
  test::ScratchDir dir;
  Layers2d() {
    test::copyStudio(dir.path());
    fs::create_directories(dir / "projects");
    test::writeFile(dir / "runmode.ini", "./projects/p.prj\r\n1\r\n0\r\n");
  }
  // The project of these elements, element i running brains[i] (if any).
  void project(const std::vector<Element2d>& elements, const std::map<int, std::string>& brains = {}) {
    std::string text = ";2D layers\r\n" + std::to_string(elements.size()) + "\r\n";
    for (const Element2d& e : elements) text += elementLine(e) + "\r\n";
    text += "|0|\r\n";
    for (size_t i = 0; i < elements.size(); ++i) {
      text += "@" + std::to_string(i) + "\r\n";
      if (auto b = brains.find(static_cast<int>(i)); b != brains.end()) text += b->second;
    }
    test::writeFile(dir / "projects/p.prj", text);
  }
  void run(const std::string& script) {
    test::writeFile(dir / "script.txt", script);
    test::ProcessResult r = test::runProgram(dir / "quarn", dir.path(), {},
                                             {{"QUARN_SCRIPT", (dir / "script.txt").string()},
                                              {"QUARN_FAST", "1"},
                                              {"QUARN_LOG", (dir / "quarn.log").string()},
                                              {"LIBGL_ALWAYS_SOFTWARE", "1"}},
                                             60, true);
    ASSERT_FALSE(r.timedOut);
    ASSERT_EQ(r.exitCode, 0) << log();
  }
  std::string log() { return test::readFile(dir / "quarn.log"); }
};

// Glyph cells of the default strip: 16 columns each.
constexpr int kCell = 16;
constexpr int kCellRows = 25;

TEST_F(Layers2d, CountersShowTheirPlacesSeparatorAndSign) {
  const std::string strip = "./counters/default_.pcx";
  project({
      {"hundreds", strip, 8, 20, 20, 7, true, "100/10/0/0"},
      {"signed", strip, 8, 20, 60, -42, true, "10/0/1/0"},
      // References: every digit in order, and the minus, a digit and the separator.
      {"digits", strip, 8, 20, 100, 1234567890, true, "1000000000/0/0/0"},
      {"marks", strip, 8, 20, 140, -5, true, "1/1/1/0"},
      {"too low", strip, 8, 20, 460, 1, true, "1/0/0/0"},  // would reach the bottom row: not drawn
  });
  run("3 shot c.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "c.png");
  ASSERT_EQ(shot.w, 640);
  auto cell = [&](int x0, int y, int n) { return shot.cell(x0 + n * kCell, y, kCell, kCellRows); };
  // "1234567890": the cell of digit d.
  auto digit = [&](int d) { return cell(20, 100, d == 0 ? 9 : d - 1); };
  auto minus = cell(20, 140, 0), separator = cell(20, 140, 2);
  for (int d = 0; d < 10; ++d) ASSERT_TRUE(anyLit(digit(d))) << d;
  ASSERT_TRUE(anyLit(minus));
  ASSERT_TRUE(anyLit(separator));
  EXPECT_NE(digit(0), digit(7));
  EXPECT_EQ(cell(20, 140, 1), digit(5));

  EXPECT_EQ(cell(20, 20, 0), digit(0));
  EXPECT_EQ(cell(20, 20, 1), digit(0));
  EXPECT_EQ(cell(20, 20, 2), separator);
  EXPECT_EQ(cell(20, 20, 3), digit(7));
  EXPECT_FALSE(anyLit(cell(20, 20, 4)));

  EXPECT_EQ(cell(20, 60, 0), minus);
  EXPECT_EQ(cell(20, 60, 1), digit(4));
  EXPECT_EQ(cell(20, 60, 2), digit(2));
  EXPECT_FALSE(anyLit(cell(20, 60, 3)));

  EXPECT_FALSE(anyLit(shot.cell(0, 440, 640, 40)));
}

TEST_F(Layers2d, ASpriteIsCutByItsClipRectangleAtEveryEdgeInclusive) {
  writeIndexedBmp(dir / "block.bmp", std::vector<std::string>(10, std::string(20, '1')), {{'1', 0x00FF00}});
  // 20 x 10 at (100, 200); clip x 105..114, y 203..206.
  project({{"block", "./block.bmp", 5, 100, 200, 0, true, "105/203/114/206/0x0"}});
  run("3 shot s.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "s.png");
  ASSERT_EQ(shot.w, 640);
  Box b = boxOf(shot, 0x00FF00);
  EXPECT_EQ(b.left, 105);
  EXPECT_EQ(b.right, 114);
  EXPECT_EQ(b.top, 203);
  EXPECT_EQ(b.bottom, 206);
  EXPECT_EQ(shot.at(110, 205), 0x00FF00u);
}

TEST_F(Layers2d, ATranslucentSpriteAveragesEachChannelWithTheBackgroundIn16Bits) {
  // Red 0xF80000 (r 31 of 31) over green 0x00FC00 (g 63 of 63): (15, 31, 0) in 5-6-5, which
  // the surface widens to (123, 125, 0). The opaque twin keeps its own red.
  writeIndexedBmp(dir / "red.bmp", std::vector<std::string>(8, std::string(8, '1')), {{'1', 0xF80000}});
  writeIndexedBmp(dir / "green.bmp", {"1"}, {{'1', 0x00FC00}});
  project({{"backdrop", "./green.bmp", 7, 0, 0, 0, true, "300/100/400/150/0x0"},
           {"ghost", "./red.bmp", 5, 310, 110, 0, true},
           {"solid", "./red.bmp", 5, 350, 110, 0, true}},
          {{1, "translucent(element, 1)\r\n"}});
  run("3 shot t.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "t.png");
  ASSERT_EQ(shot.w, 640);
  EXPECT_EQ(shot.at(300, 100), 0x00FF00u);  // the background, widened from 5-6-5
  EXPECT_EQ(shot.at(312, 112), 0x7B7D00u);
  EXPECT_EQ(shot.at(352, 112), 0xFF0000u);
  EXPECT_EQ(shot.at(401, 100), 0u);  // the fill ends at its corner, inclusive
}

// The 8-bit channel a 16-bit surface shows for c of max (31 or 63), and back.
int widen(int c, int max) { return (c * 255 + max / 2) / max; }
int narrow(int v, int max) { return (v * max + 127) / 255; }

// Over the 3D image, not a 2D fill: the same scene is run without the sprite and with it, and
// every pixel the translucent sprite covers is the per-channel 5-6-5 average of its own colour
// and the visual's pixel there.
TEST(Layers2dOverScene, ATranslucentSpriteAveragesWithTheDrawnVisualIn16Bits) {
  namespace sc = test::scene;
  auto withSprite = [](int startFlags) {
    sc::Element ghost{"Ghost", 5, {"304", "224", "0"}};
    ghost.aspect = "./ghost.bmp";
    ghost.layout = "0/0/639/479/0x0";
    ghost.brain = "translucent(element, 1)\r\n";
    ghost.startFlags = startFlags;
    sc::RunOptions options;
    options.mouseX = options.mouseY = 5;
    options.files = [](const fs::path& studio) {
      writeIndexedBmp(studio / "ghost.bmp", std::vector<std::string>(32, std::string(32, '1')),
                      {{'1', 0xF80000}});
    };
    return sc::runScene({sc::camera(), sc::light(), sc::Element{"Cube"}, ghost}, options);
  };
  sc::RunResult scene = withSprite(0), over = withSprite(1);
  ASSERT_TRUE(scene.shot.valid() && over.shot.valid());
  ASSERT_EQ(scene.shot.width(), 640);
  int covered = 0;
  for (int y = 224; y < 256; ++y)
    for (int x = 304; x < 336; ++x) {
      auto under = scene.shot.at(x, y);
      ASSERT_FALSE(sc::nearColour(under, sc::kBlue))
          << "the visual lies under the sprite at " << x << "," << y;
      // Red 31 of 31 over the visual's 5-6-5 pixel, each channel's floor of the average.
      std::array<int, 3> want{widen((31 + narrow(under[0], 31)) / 2, 31), widen(narrow(under[1], 63) / 2, 63),
                              widen(narrow(under[2], 31) / 2, 31)};
      ASSERT_EQ(over.shot.at(x, y), want) << x << "," << y;
      ++covered;
    }
  EXPECT_EQ(covered, 32 * 32);
  // Outside the sprite the two frames are the same.
  EXPECT_EQ(over.shot.at(300, 240), scene.shot.at(300, 240));
  EXPECT_EQ(over.shot.at(20, 20), scene.shot.at(20, 20));
}

// In display mode 32 (1024 x 768, 32-bit) rectangles given for 640 x 480 are scaled by 1.6 as
// (v x 160 + 1) / 100; the background keeps its 8-bit colour, the sprite's colour is its 16-bit
// colour widened (0xF80000 gives 0xFF0000), and translucency averages the 8-bit channels.
TEST_F(Layers2d, In32BitModesRectanglesScaleAndTranslucencyAveragesEightBitChannels) {
  test::writeFile(dir / "config.ini", "[User-Modifiable Engine Settings]\r\nDisplayMode=2000000020\r\n");
  writeIndexedBmp(dir / "red.bmp", std::vector<std::string>(8, std::string(8, '1')), {{'1', 0xF80000}});
  writeIndexedBmp(dir / "green.bmp", {"1"}, {{'1', 0x00FC00}});
  project({{"backdrop", "./green.bmp", 7, 0, 0, 0, true, "300/100/400/150/0x0"},
           {"ghost", "./red.bmp", 5, 490, 170, 0, true}},
          {{1, "translucent(element, 1)\r\n"}});
  run("3 shot t.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "t.png");
  ASSERT_EQ(shot.w, 1024);
  Box green = boxOf(shot, 0x00FC00);
  EXPECT_EQ(green.left, 480);  // (300 x 160 + 1) / 100
  EXPECT_EQ(green.top, 160);
  EXPECT_EQ(green.right, 640);
  EXPECT_EQ(green.bottom, 240);
  EXPECT_EQ(shot.at(492, 172), 0x7F7E00u);  // ((0xFF + 0) / 2, (0 + 0xFC) / 2, 0)
}

// bmp_show: a title picture scaled over the whole screen, under the counters and the text.
TEST_F(Layers2d, APictureShownByBmpShowCoversTheScreenUnderCountersAndText) {
  writeIndexedBmp(dir / "title.bmp", {"12", "34"},
                  {{'1', 0xF80000}, {'2', 0x00FC00}, {'3', 0x0000F8}, {'4', 0xF8FC00}});
  project({{"menu", "./counters/default_.pcx", 8, 20, 20, 3, true, "1/0/0/0"}},
          {{0,
            "global_add(1, 1)\r\n"
            "if global(1) = 1\r\nbmp_show(\"./title.bmp\")\r\nendif\r\n"
            "color_set(255, 255, 255)\r\n"
            "print(\"Start\", 0, 300, 360)\r\n"}});
  run("3 shot b.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "b.png");
  ASSERT_EQ(shot.w, 640);
  EXPECT_EQ(shot.at(319, 239), 0xFF0000u);
  EXPECT_EQ(shot.at(320, 0), 0x00FF00u);
  EXPECT_EQ(shot.at(0, 240), 0x0000FFu);
  EXPECT_EQ(shot.at(639, 479), 0xFFFF00u);
  Box text = boxOf(shot, 0xFFFFFF);
  EXPECT_GE(text.left, 300);
  EXPECT_GE(text.top, 360);
  EXPECT_LT(text.right, 400);
  // The counter's digit over the red quarter: pixels that are neither red nor white.
  int glyph = 0;
  for (int y = 20; y < 45; ++y)
    for (int x = 20; x < 36; ++x) glyph += shot.at(x, y) != 0xFF0000u;
  EXPECT_GT(glyph, 10);
}

TEST_F(Layers2d, AFrameTurnedOnLateIsDrawnOnlyAfterFrameRefresh) {
  // Element 1 turns the FRAME element on in its 8th step (pass 4: the run's four set-up steps
  // come first) and asks for its redraw in its 14th (pass 10).
  project({{"picture", "./frames/default_.pcx", 6, 0, 0, 0, false},
           {"director", "./counters/default_.pcx", 8, 600, 0, 0, true, "1/0/0/0"}},
          {{1,
            "global_add(1, 1)\r\n"
            "if global(1) = 8\r\non(element#-1)\r\nendif\r\n"
            "if global(1) = 14\r\nframe_refresh(element#-1)\r\nendif\r\n"}});
  run("9 shot before.png\n13 shot after.png\n14 tap ESC\n");
  Shot before = readShot(dir / "before.png"), after = readShot(dir / "after.png");
  ASSERT_EQ(before.w, 640);
  ASSERT_EQ(after.w, 640);
  // The default FRAME picture has a grey rim and blue bands.
  EXPECT_EQ(before.at(1, 1), 0u);
  EXPECT_EQ(before.at(320, 240), 0u);
  EXPECT_NE(after.at(1, 1), 0u);
  EXPECT_NE(after.at(320, 240), 0u);
}

TEST_F(Layers2d, PrintedTextAndNumbersAppearAtTheirPlacesInTheirColours) {
  project({{"printer", "./counters/default_.pcx", 8, 600, 0, 0, true, "1/0/0/0"}},
          {{0,
            "color_set(255, 0, 0)\r\n"
            "print(\"Hello\", 0, 200, 300)\r\n"
            "color_set(0, 0, 255)\r\n"
            "print_num(-1234, 2, 0, 40, 100)\r\n"
            "color_set(0, 255, 0)\r\n"
            "print(\"-12.34\", 0, 40, 200)\r\n"
            "color_set(255, 255, 255)\r\n"
            "print(\"cut at the edge\", 0, 600, 440)\r\n"}});
  run("3 shot p.png\n4 tap ESC\n");
  Shot shot = readShot(dir / "p.png");
  ASSERT_EQ(shot.w, 640);
  Box hello = boxOf(shot, 0xFF0000);
  EXPECT_GE(hello.left, 200);
  EXPECT_LE(hello.left, 204);
  EXPECT_GE(hello.top, 300);
  EXPECT_LE(hello.bottom, 300 + 28);
  EXPECT_GT(hello.right - hello.left, 40);
  // The number is drawn as its text would be: the same pixels, in its own colour.
  Box number = boxOf(shot, 0x0000FF), text = boxOf(shot, 0x00FF00);
  ASSERT_GE(number.right, 0);
  EXPECT_EQ(number.left, text.left);
  EXPECT_EQ(number.right, text.right);
  EXPECT_EQ(number.top - 100, text.top - 200);
  EXPECT_EQ(number.bottom - 100, text.bottom - 200);
  for (int y = number.top; y <= number.bottom; ++y)
    for (int x = number.left; x <= number.right; ++x)
      ASSERT_EQ(shot.at(x, y) == 0x0000FF, shot.at(x, y + 100) == 0x00FF00) << x << "," << y;
  // Text running past the right edge is cut there.
  Box cut = boxOf(shot, 0xFFFFFF);
  EXPECT_GE(cut.left, 600);
  EXPECT_EQ(log().find("not drawn"), std::string::npos) << log();
}

}  // namespace
}  // namespace quarn
