// Loading the 2D kinds' pictures into their slots: animation frames, shared files, the
// substitutes for missing and unusable pictures, and what the slot words say.

#include "scene/picture_slots.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/engine_memory.h"
#include "scene/sprite_run_list.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/resource_slot.h"

namespace quarn {
namespace {

namespace fs = std::filesystem;

void writeIndexedBmp(const fs::path& path, int w, int h, uint8_t index) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(s, nullptr);
  SDL_Color colour{200, 100, 50, 255};
  SDL_SetPaletteColors(s->format->palette, &colour, index, 1);
  for (int y = 0; y < h; ++y) std::memset(static_cast<uint8_t*>(s->pixels) + y * s->pitch, index, w);
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

struct PictureSlotsTest : ::testing::Test {
  test::ScratchDir dir;
  EngineMemory memory;
  PictureSlots slots;
  std::vector<std::string> warnings;
  WarningSink warn = [this](std::string_view t) { warnings.emplace_back(t); };
  SurfaceFormat format{16, 1280};
  PictureSlotsTest() { fs::current_path(test::studioDir()); }  // the substitutes' folder
  ResourceSlot& slot(int i) { return resourceTable(memory)[i]; }
  bool warned(const std::string& part) {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }
};

TEST_F(PictureSlotsTest, ASpriteTakesOneSlotPerAnimationFrameUpToTheFirstMissing) {
  writeIndexedBmp(dir / "ball.bmp", 6, 4, 1);
  writeIndexedBmp(dir / "ball.002", 3, 2, 1);
  writeIndexedBmp(dir / "ball.004", 3, 2, 1);
  std::string aspect = (dir / "ball.bmp").string();
  EXPECT_EQ(slots.load(memory, 5, aspect, 10, format, true, warn), 2);
  EXPECT_EQ(slot(10).kind_tag, kTagSprite);
  EXPECT_EQ(slot(10).sprite.width, 6);
  EXPECT_EQ(slot(10).sprite.height, 4);
  EXPECT_EQ(slot(11).sprite.width, 3);
  EXPECT_EQ(slot(11).kind_tag, kTagSprite);
  EXPECT_EQ(slot(12).kind_tag, 0u);
  // With frame loading off, one slot; the same file shares the loaded picture.
  EXPECT_EQ(slots.load(memory, 5, aspect, 20, format, false, warn), 1);
  EXPECT_EQ(slots.sprite(20), slots.sprite(10));
  EXPECT_TRUE(warnings.empty()) << warnings[0];
  EXPECT_EQ(animationFrameName("./sprites/ball.pcx", 12), "./sprites/ball.012");
}

TEST_F(PictureSlotsTest, UnusablePicturesAreReplacedByTheirKindsSubstitute) {
  test::writeFile(dir / "broken.pcx", "not a picture");
  SDL_Surface* rgb = SDL_CreateRGBSurfaceWithFormat(0, 4, 4, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_EQ(SDL_SaveBMP(rgb, (dir / "truecolour.bmp").c_str()), 0);
  SDL_FreeSurface(rgb);
  writeIndexedBmp(dir / "huge.bmp", kMaxSpriteSide + 1, 1, 1);
  for (std::string name : {"missing.pcx", "broken.pcx", "truecolour.bmp", "huge.bmp"}) {
    warnings.clear();
    slots.clear();
    ASSERT_EQ(slots.load(memory, 5, (dir / name).string(), 1, format, true, warn), 1) << name;
    ASSERT_NE(slots.sprite(1), nullptr) << name;
    EXPECT_EQ(slot(1).sprite.width, 32) << name;  // the default sprite
    EXPECT_TRUE(warned("sprites/default_.pcx")) << name;
    EXPECT_TRUE(warned(name)) << name;
  }
  // A picture of a depth that is not read, as a FRAME, a BACKGROUND or a COUNTER: each kind's
  // substitute, said in the log.
  struct KindCase {
    int kind;
    const char* substitute;
  } kinds[] = {{6, "frames/default_.pcx"}, {7, "bckgrnds/default_.pcx"}, {8, "counters/default_.pcx"}};
  for (const KindCase& k : kinds) {
    warnings.clear();
    slots.clear();
    ASSERT_EQ(slots.load(memory, k.kind, (dir / "truecolour.bmp").string(), 1, format, true, warn), 1);
    EXPECT_TRUE(warned("not an 8-bit picture")) << k.kind;
    EXPECT_TRUE(warned(k.substitute)) << k.kind;
  }
  EXPECT_NE(slots.glyphs(1), nullptr);
  // A picture that is no glyph strip: the default strip.
  writeIndexedBmp(dir / "plain.bmp", 20, 4, 1);
  ASSERT_EQ(slots.load(memory, 8, (dir / "plain.bmp").string(), 2, format, true, warn), 1);
  ASSERT_NE(slots.glyphs(2), nullptr);
  EXPECT_TRUE(warned("marks 0 glyphs"));
  EXPECT_EQ(slot(2).kind_tag, kTagCounter);
  // A missing FRAME picture: the default frame.
  ASSERT_EQ(slots.load(memory, 6, (dir / "gone.pcx").string(), 3, format, true, warn), 1);
  ASSERT_NE(slots.frame(3), nullptr);
  EXPECT_EQ(slots.frame(3)->width, 640);
  EXPECT_EQ(slots.frame(3)->pixels.size(), 640u * 480u * 2u);
}

TEST_F(PictureSlotsTest, ABackgroundKeepsItsSizeAndTheColourOfItsFirstPixel) {
  writeIndexedBmp(dir / "sky.bmp", 7, 5, 9);
  ASSERT_EQ(slots.load(memory, 7, (dir / "sky.bmp").string(), 4, format, true, warn), 1);
  EXPECT_EQ(slot(4).kind_tag, kTagBackground);
  EXPECT_EQ(slot(4).background.width, 7);
  EXPECT_EQ(slot(4).background.height, 5);
  EXPECT_EQ(slot(4).background.first_colour, 9);
  EXPECT_EQ(slots.backgroundColour(4), 0xC86432u);
  // A .g3d background: its first 64 bytes are the slot.
  std::string g3d(64, '\0');
  g3d[12] = 40;  // word 3: colour index 40
  g3d += "tail";
  test::writeFile(dir / "b.g3d", g3d);
  ASSERT_EQ(slots.load(memory, 7, (dir / "b.g3d").string(), 5, format, true, warn), 1);
  EXPECT_EQ(slot(5).kind_tag, kTagBackground);
  EXPECT_EQ(slot(5).background.first_colour, 40);
  // Any other kind is not a 2D kind.
  EXPECT_EQ(slots.load(memory, 11, "x", 6, format, true, warn), 0);
}

}  // namespace
}  // namespace quarn
