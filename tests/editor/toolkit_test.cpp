// The editor toolkit on a real engine with its window on SDL's offscreen driver: panels and
// buttons from the skin, word wrap, the message box and the text input, answered by scripted
// input as a user's keys and clicks would answer them.

#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/bitmap_font.h"
#include "editor/editor_messages.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_panels.h"
#include "platform/panel_image.h"
#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

class Toolkit : public test::EditorFixture {
 protected:
  uint8_t at(int x, int y) { return uiPixels(*engine)[y * kUiWidth + x]; }
  uint8_t skinAt(int x, int y) { return engine->memory.base(Arena::PanelImage)[y * 128 + x]; }
  bool logged(const std::string& part) {
    return test::readFile(dir / "log.txt").find(part) != std::string::npos;
  }
};

TEST_F(Toolkit, PanelCornersAreRoundedDownToMultiplesOfFour) {
  uiClear(*engine);
  drawPanel(*engine, 13, 101, 215, 302, true);
  // The left edge starts at x 12 and the top at y 100, tiles repeating every 4 pixels.
  EXPECT_EQ(at(12, 150), skinAt(12, 150 % 4));
  EXPECT_EQ(at(11, 150), 0);
  EXPECT_EQ(at(100, 100), skinAt(4, 0));
  EXPECT_EQ(at(100, 99), 0);
  // The bottom-right corner tile ends 4 pixels up and left of (212, 300).
  EXPECT_EQ(at(211, 299), skinAt(35, 3));
  EXPECT_EQ(at(212, 250), 0);
  // The close box is recorded 22 pixels in from the right edge and 6 below the top.
  EXPECT_EQ(hitTest(*engine, 212 - 22, 106), kCloseBoxHit);
  EXPECT_EQ(hitTest(*engine, 212 - 23, 106), -1);
  drawPanel(*engine, 13, 101, 215, 302, false);
  EXPECT_EQ(hitTest(*engine, 212 - 22, 106), -1);
}

int minimiseCalls = 0;

TEST_F(Toolkit, MinimiseBoxLiesLeftOfTheCloseBoxAndMinimisesBeforeAnyButton) {
  uiPanelState().minimise = [](Engine&) { ++minimiseCalls; };
  minimiseCalls = 0;
  uiClear(*engine);
  drawPanel(*engine, 13, 101, 215, 302, false);
  // A button under the box does not take the click: the box is tested first.
  EXPECT_EQ(addButton(*engine, 150, 100, 200, 130, ButtonStyle::Normal), 0);
  struct Case {
    int x, y;
    int32_t hit;
    int calls;
  } cases[] = {
      {212 - 40, 106, -1, 1},  // the box's top-left corner, 18 pixels left of the close box
      {212 - 25, 121, -1, 1},  // its bottom-right corner
      {212 - 41, 106, 0, 0},   // just outside: the button
      {212 - 40, 122, 0, 0},  {212 - 22, 106, 0, 0},  // the inactive close box
  };
  for (const Case& c : cases) {
    minimiseCalls = 0;
    EXPECT_EQ(hitTest(*engine, c.x, c.y), c.hit) << c.x << "," << c.y;
    EXPECT_EQ(minimiseCalls, c.calls) << c.x << "," << c.y;
  }
  uiPanelState().minimise = nullptr;
}

// The real minimise on the offscreen window, from a click in a message box: the box stays open,
// shows the same picture afterwards and is answered by the key that follows.
TEST_F(Toolkit, ClickingTheMinimiseBoxKeepsTheMessageBoxOpen) {
  const std::string text = "Save the project?";
  script("1 tap RETURN\n");
  ASSERT_EQ(editorMessageBox(*engine, text, " YES ", " NO "), 1);
  const UiRect box = uiPanelState().minimiseBox;
  ASSERT_GT(box.x1, 0);
  const int32_t startX = platform().mouse.x, startY = platform().mouse.y;
  const std::string before = (dir / "before.png").string(), after = (dir / "after.png").string();
  script("1 move " + std::to_string(box.x1 + 4) + " " + std::to_string(box.y1 + 4) + "\n1 shot " + before +
         "\n1 press left\n1 release left\n1 shot " + after + "\n1 tap DELETE\n");
  EXPECT_EQ(editorMessageBox(*engine, text, " YES ", " NO "), 2);
  SDL_Surface* a = IMG_Load(before.c_str());
  SDL_Surface* b = IMG_Load(after.c_str());
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->h * a->pitch, b->h * b->pitch);
  ASSERT_EQ(a->format->format, b->format->format);
  // Everything but the mouse pointer, which the first shot may show where it was before the move.
  int differing = 0, shown = 0;
  const int bpp = a->format->BytesPerPixel;
  for (int y = 0; y < a->h; ++y)
    for (int x = 0; x < a->w; ++x) {
      auto near = [&](int32_t px, int32_t py) { return x >= px && x < px + 40 && y >= py && y < py + 40; };
      const bool nearPointer = near(box.x1, box.y1) || near(startX, startY);
      const auto* pa = static_cast<const uint8_t*>(a->pixels) + y * a->pitch + x * bpp;
      const auto* pb = static_cast<const uint8_t*>(b->pixels) + y * b->pitch + x * bpp;
      if (!nearPointer && std::memcmp(pa, pb, static_cast<size_t>(bpp)) != 0) ++differing;
      if (pb[0] || pb[1] || pb[2]) ++shown;
    }
  EXPECT_EQ(differing, 0);
  EXPECT_GT(shown, 1000);  // the box is on screen, not a cleared window
  SDL_FreeSurface(a);
  SDL_FreeSurface(b);
}

TEST_F(Toolkit, ButtonRegistryHitTestsTheFirstButtonAndHoldsFifty) {
  uiClear(*engine);
  EXPECT_EQ(addButton(*engine, 10, 10, 100, 40, ButtonStyle::Normal), 0);
  EXPECT_EQ(addButton(*engine, 50, 20, 150, 60, ButtonStyle::Alternate), 1);
  EXPECT_EQ(hitTest(*engine, 60, 30), 0);  // both hold it: the first wins
  EXPECT_EQ(hitTest(*engine, 120, 55), 1);
  EXPECT_EQ(hitTest(*engine, 100, 40), 0);  // the whole rectangle counts
  EXPECT_EQ(hitTest(*engine, 300, 300), -1);
  EXPECT_EQ(buttonRect(1).x1, 50);  // the style bit does not move the button
  EXPECT_EQ(at(52, 30), skinColour(*engine, SkinColour::AlternateFill));
  for (int i = 2; i < kMaxButtons; ++i) EXPECT_EQ(addButton(*engine, 0, 400, 8, 408, ButtonStyle::Normal), i);
  EXPECT_EQ(addButton(*engine, 0, 400, 8, 408, ButtonStyle::Normal), -1);
  clearButtons();
  EXPECT_EQ(hitTest(*engine, 60, 30), -1);
  EXPECT_EQ(addButton(*engine, 10, 10, 100, 40, ButtonStyle::Normal), 0);
}

TEST_F(Toolkit, WordWrapBreaksAtTheWidthAndAtBars) {
  const std::string wide(120, 'W');  // one word far wider than 560 pixels
  ASSERT_GT(uiTextWidth(*engine, wide), 560);
  EXPECT_EQ(uiWrapLines(*engine, wide), (std::vector<std::string>{wide}));
  EXPECT_EQ(uiWrapText(*engine, "one|two three|four"), "one|two three|four");
  std::string words;
  for (int i = 0; i < 60; ++i) words += "word ";
  std::vector<std::string> lines = uiWrapLines(*engine, words);
  EXPECT_GT(lines.size(), 2u);
  for (const std::string& line : lines) EXPECT_LE(uiTextWidth(*engine, line), 560) << line;
}

TEST_F(Toolkit, MessageBoxAnswersEnterDeleteAndClicks) {
  engine->log = EngineLog((dir / "log.txt").string());
  engine->log.setEcho(false);
  const std::string text = "Do you really want to PERMANENTLY ERASE x.prj?";
  MessageBoxLayout l = messageBoxLayout(*engine, text, " NO! ", " YES ");
  const int bx = (l.button2[0] + l.button2[2]) / 2, by = (l.button2[1] + l.button2[3]) / 2;
  struct Case {
    std::string script;
    int answer;
  } cases[] = {
      {"1 tap RETURN\n1 tap DELETE\n", 1},  // Enter answers before Delete comes
      {"1 tap DELETE\n", 2},
      {"1 move " + std::to_string(bx) + " " + std::to_string(by) + "\n1 press left\n1 release left\n", 2},
      {"1 answer 2\n", 2},
      {"", 1},  // nothing more from the script: the first button
  };
  for (const Case& c : cases) {
    script(c.script);
    EXPECT_EQ(editorMessageBox(*engine, text, " NO! ", " YES "), c.answer) << c.script;
  }
  EXPECT_TRUE(shown(text));
  EXPECT_TRUE(logged("dialog answered by automation with button 2"));
  // The box clears the surface when it goes.
  for (int y = 0; y < kUiHeight; y += 40) EXPECT_EQ(at(320, y), 0);
}

TEST_F(Toolkit, MessageBoxIsDrawnCentredWithItsButtons) {
  MessageBoxLayout l = messageBoxLayout(*engine, "Line one|Line two", " YES ", " NO ");
  EXPECT_EQ(l.x1 + l.x2, kUiWidth - (kUiWidth - (l.x2 - l.x1)) % 4);  // centred to 2 pixels
  EXPECT_GT(l.button2[0], l.button1[2]);
  EXPECT_LT(l.button2[2], l.x2);
  EXPECT_GT(l.button1[1], l.y1 + 2 * (uiFontHeight(*engine) + 6));  // under both lines
  MessageBoxLayout one = messageBoxLayout(*engine, "Line one", " OK ", "");
  EXPECT_EQ(one.button2[2], 0);
}

TEST_F(Toolkit, TextInputAtItsWidthLimitIgnoresCharactersButStillEdits) {
  const int width = 200;
  // Typed ten at a time: the key queue holds 16 keys, as a user's typing never fills it.
  std::string typing;
  for (int i = 0; i < 10; ++i) typing += "1 type mmmmmmmmmm\n";
  script(typing + "1 tap RETURN\n");
  const std::string full = textInput(*engine, width, 255, 0, "", "Name?");
  ASSERT_GT(full.size(), 5u);
  EXPECT_LT(full.size(), 100u);
  EXPECT_EQ(full, std::string(full.size(), 'm'));
  EXPECT_FALSE(textInputHasRoom(*engine, uiTextWidth(*engine, full), width));
  EXPECT_TRUE(textInputHasRoom(*engine, uiTextWidth(*engine, full.substr(1)), width));

  // At the limit: Backspace, Home, Delete and End still work, and typing fills it up again.
  script(typing + "1 tap BACKSPACE\n1 tap HOME\n1 tap DELETE\n1 tap END\n1 type zmmmm\n1 tap RETURN\n");
  const std::string edited = textInput(*engine, width, 255, 0, "", "Name?");
  EXPECT_EQ(edited.substr(0, full.size() - 2), full.substr(2));
  EXPECT_EQ(edited[full.size() - 2], 'z');
  EXPECT_FALSE(textInputHasRoom(*engine, uiTextWidth(*engine, edited), width));
}

TEST_F(Toolkit, TextInputEditsAroundTheCaretAndTakesScriptedText) {
  script(
      "1 type abcd\n1 tap LEFT\n1 tap LEFT\n1 tap BACKSPACE\n1 type X\n1 tap RIGHT\n1 tap DELETE\n1 tap "
      "ESC\n");
  EXPECT_EQ(textInput(*engine, 300, 255, 0, "pre-", "Prompt"), "pre-aXc");
  platform().scriptedTexts.push_back("typed by the script");
  EXPECT_EQ(textInput(*engine, 300, 255, 0, "ignored", "Prompt"), "typed by the script");
}

}  // namespace
}  // namespace quarn
