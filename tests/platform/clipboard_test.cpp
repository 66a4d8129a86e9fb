/*
 * Tests that text moves between a ClipboardBlock and the system clipboard through SDL with the
 * offscreen video driver. copyOut turns each CR into CR LF and single bytes into UTF-8, and it
 * acts only on a block that carries kClipboardTag. pasteIn drops LF and '|', and writes '?' for a
 * character it cannot hold. It also cuts the text to kClipboardCapacity.
 */
#include "platform/clipboard.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <string>

namespace quarn {
namespace {

class ClipboardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }

  static std::string systemText() {
    // SDL hands back memory that must go to SDL_free; a null result reads as an empty string.
    std::unique_ptr<char, decltype(&SDL_free)> t(SDL_GetClipboardText(), &SDL_free);
    return t ? std::string(t.get()) : std::string();
  }
  // Precondition: text must fit in chars, since the copy has no bounds check.
  static void fill(ClipboardBlock& b, std::string_view text) {
    b.tag = kClipboardTag;
    b.count = static_cast<uint32_t>(text.size());
    std::memcpy(b.chars, text.data(), text.size());
  }

  std::unique_ptr<ClipboardBlock> block = std::make_unique<ClipboardBlock>();
};

TEST_F(ClipboardTest, CopyOutTurnsCrIntoCrLf) {
  fill(*block, "if a\r  b\r\xE9nd\r");
  ASSERT_TRUE(copyOut(*block));
  EXPECT_EQ(systemText(), "if a\r\n  b\r\n\xC3\xA9nd\r\n");  // é as UTF-8
}

TEST_F(ClipboardTest, UntaggedBlockIsNotCopied) {
  ASSERT_EQ(SDL_SetClipboardText("before"), 0);
  fill(*block, "text");
  block->tag = 0;
  EXPECT_FALSE(copyOut(*block));
  EXPECT_EQ(systemText(), "before");
}

TEST_F(ClipboardTest, PasteInDropsLfAndFieldSeparators) {
  ASSERT_EQ(SDL_SetClipboardText("x|y\r\nz\n\xC3\xA9\xE2\x82\xAC"), 0);  // é, then € beyond Latin-1
  ASSERT_TRUE(pasteIn(*block));
  EXPECT_EQ(block->tag, kClipboardTag);
  // '|' and both LFs vanish, é becomes one byte and the character beyond Latin-1 becomes '?'.
  EXPECT_EQ(std::string(block->chars, block->count), "xy\rz\xE9?");
}

TEST_F(ClipboardTest, RoundTripAndCapacity) {
  fill(*block, "one\rtwo|three");
  ASSERT_TRUE(copyOut(*block));
  auto back = std::make_unique<ClipboardBlock>();
  ASSERT_TRUE(pasteIn(*back));
  EXPECT_EQ(std::string(back->chars, back->count), "one\rtwothree");

  // 100 characters over the capacity: the block keeps exactly kClipboardCapacity of them.
  std::string huge(kClipboardCapacity + 100, 'w');
  ASSERT_EQ(SDL_SetClipboardText(huge.c_str()), 0);
  ASSERT_TRUE(pasteIn(*back));
  EXPECT_EQ(back->count, kClipboardCapacity);
  EXPECT_EQ(back->chars[kClipboardCapacity - 1], 'w');
}

}  // namespace
}  // namespace quarn
