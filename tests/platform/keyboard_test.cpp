// Key names, the held key, the modifier flags and the key-down test, driven through the same
// window events that real keys produce.

#include "platform/keyboard.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/key_names.h"
#include "platform/scancode_map.h"

namespace quarn {
namespace {

SDL_Event keyEvent(SDL_Scancode sc, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.keysym.scancode = sc;
  return e;
}

void press(WindowInput& in, SDL_Scancode sc) { handleWindowEvent(in, keyEvent(sc, true), false); }
void release(WindowInput& in, SDL_Scancode sc) { handleWindowEvent(in, keyEvent(sc, false), false); }

struct NamedKey {
  const char* name;
  uint8_t code;
};

// The key-name table as the brain language defines it, written out independently of the
// engine's own table.
constexpr NamedKey kTable[] = {
    {"UP", 72},     {"LEFT", 75},   {"RIGHT", 77},  {"DOWN", 80},  {"RETURN", 28},   {"CTRL", 29},
    {"ALT", 56},    {"LSHIFT", 42}, {"RSHIFT", 54}, {"SPACE", 57}, {"F1", 59},       {"F2", 60},
    {"F3", 61},     {"F4", 62},     {"F5", 63},     {"F6", 64},    {"F7", 65},       {"F8", 66},
    {"F9", 67},     {"F10", 68},    {"F11", 87},    {"F12", 88},   {"ESC", 1},       {"BACKSPACE", 14},
    {"1", 2},       {"2", 3},       {"3", 4},       {"4", 5},      {"5", 6},         {"6", 7},
    {"7", 8},       {"8", 9},       {"9", 10},      {"0", 11},     {"Q", 16},        {"W", 17},
    {"E", 18},      {"R", 19},      {"T", 20},      {"Y", 21},     {"U", 22},        {"I", 23},
    {"O", 24},      {"P", 25},      {"A", 30},      {"S", 31},     {"D", 32},        {"F", 33},
    {"G", 34},      {"H", 35},      {"J", 36},      {"K", 37},     {"L", 38},        {"Z", 44},
    {"X", 45},      {"C", 46},      {"V", 47},      {"B", 48},     {"N", 49},        {"M", 50},
    {"TAB", 15},    {"HOME", 71},   {"PAGEUP", 73}, {"END", 79},   {"PAGEDOWN", 81}, {"INSERT", 82},
    {"DELETE", 83}, {"-", 12},      {"=", 13},      {"[", 26},     {"]", 27},        {";", 39},
    {"'", 40},      {"`", 41},      {"\\", 43},     {",", 51},     {".", 52},        {"/", 53},
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

TEST(KeyNames, EveryNameGivesItsScanCodeAndThatKeyReadsAsDown) {
  EXPECT_EQ(keyNames().size(), std::size(kTable));  // no name left out of this table
  for (const NamedKey& k : kTable) {
    EXPECT_EQ(keyByName(k.name), k.code) << k.name;
    EXPECT_EQ(keyByName(lower(k.name)), k.code) << k.name;
    // Pressing the key at that position makes `keyboard NAME` answer true, and only then.
    WindowInput in;
    EXPECT_FALSE(keyDown(in, k.code)) << k.name;
    press(in, sdlFromSet1(k.code));
    EXPECT_TRUE(keyDown(in, keyByName(k.name))) << k.name;
    release(in, sdlFromSet1(k.code));
    EXPECT_FALSE(keyDown(in, k.code)) << k.name;
  }
}

TEST(KeyNames, UnknownNamesAreZeroAndZeroIsNeverDown) {
  for (const char* name : {"", "ESCAPE", "F13", "ESCX", "LEFTLEFTLEFT", "a ", "\xE9"})
    EXPECT_EQ(keyByName(name), 0) << name;
  WindowInput in;
  press(in, SDL_SCANCODE_A);
  EXPECT_FALSE(keyDown(in, 0));
  EXPECT_FALSE(keyDown(in, 200));
}

TEST(HeldKey, FirstHeldInVirtualKeyOrderNeverAModifier) {
  struct Case {
    std::vector<SDL_Scancode> held;
    uint8_t heldKey;
    int32_t modifiers;
  } cases[] = {
      {{}, 0, 0},
      {{SDL_SCANCODE_LSHIFT}, 0, 3},
      {{SDL_SCANCODE_RSHIFT, SDL_SCANCODE_A}, 30, 3},
      {{SDL_SCANCODE_RCTRL, SDL_SCANCODE_LALT}, 0, 12},
      {{SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RCTRL, SDL_SCANCODE_RALT}, 0, 15},
      // Virtual-key order, not scan-code order: Space (32) comes before the digits (48..57)
      // and the letters, though its scan code is larger.
      {{SDL_SCANCODE_Z, SDL_SCANCODE_1, SDL_SCANCODE_SPACE}, 57, 0},
      {{SDL_SCANCODE_Z, SDL_SCANCODE_1}, 2, 0},
      {{SDL_SCANCODE_TAB, SDL_SCANCODE_ESCAPE}, 15, 0},
      // Keypad keys are the keypad digits (Num Lock on) and report the keypad positions.
      {{SDL_SCANCODE_KP_8}, 72, 0},
      {{SDL_SCANCODE_KP_0, SDL_SCANCODE_Q}, 16, 0},  // Q (81) before keypad 0 (96)
      // Punctuation keys lie beyond virtual key 135 and are never the held key.
      {{SDL_SCANCODE_SEMICOLON}, 0, 0},
      {{SDL_SCANCODE_F12}, 88, 0},
  };
  for (const Case& c : cases) {
    WindowInput in;
    for (SDL_Scancode sc : c.held) press(in, sc);
    EXPECT_EQ(heldKey(in), c.heldKey) << c.held.size() << " keys, first " << c.held.front();
    EXPECT_EQ(modifierFlags(in), c.modifiers);
  }
}

TEST(KeyDown, CtrlAndAltAreEitherSideShiftIsItsOwnSide) {
  WindowInput in;
  press(in, SDL_SCANCODE_RCTRL);
  press(in, SDL_SCANCODE_RALT);
  press(in, SDL_SCANCODE_RSHIFT);
  EXPECT_TRUE(keyDown(in, keyByName("ctrl")));
  EXPECT_TRUE(keyDown(in, keyByName("alt")));
  EXPECT_TRUE(keyDown(in, keyByName("rshift")));
  EXPECT_FALSE(keyDown(in, keyByName("lshift")));
  // The arrows are tested through their virtual keys, so keypad 8 is not Up.
  WindowInput keypad;
  press(keypad, SDL_SCANCODE_KP_8);
  EXPECT_FALSE(keyDown(keypad, keyByName("UP")));
  press(keypad, SDL_SCANCODE_UP);
  EXPECT_TRUE(keyDown(keypad, keyByName("UP")));
}

TEST(KeyDown, FirstHeldScanCodeAndAnyKey) {
  WindowInput in;
  EXPECT_EQ(firstHeldScanCode(in), 0);
  EXPECT_FALSE(anyKeyOrButtonHeld(in));
  press(in, SDL_SCANCODE_M);
  press(in, SDL_SCANCODE_W);
  EXPECT_EQ(firstHeldScanCode(in), 17);
  EXPECT_TRUE(anyKeyOrButtonHeld(in));
  release(in, SDL_SCANCODE_W);
  release(in, SDL_SCANCODE_M);
  SDL_Event button{};
  button.type = SDL_MOUSEBUTTONDOWN;
  button.button.button = SDL_BUTTON_MIDDLE;
  handleWindowEvent(in, button, false);
  EXPECT_EQ(in.mouseButtons, kMouseMiddle);
  EXPECT_TRUE(anyKeyOrButtonHeld(in));  // the mouse buttons count as keys of the keyboard state
}

TEST(ReadKey, TakesOneEntryAndSetsTheCurrentScanCode) {
  WindowInput in;
  EngineString result{};
  in.keys.push('a', 30);
  in.keys.push(0, 72);
  EXPECT_TRUE(readKey(in, result));
  EXPECT_EQ(result.str(), "a");
  EXPECT_EQ(in.currentScanCode, 30);
  EXPECT_TRUE(readKey(in, result));
  EXPECT_EQ(result.str(), "");  // a key without a character
  EXPECT_EQ(in.currentScanCode, 72);
  EXPECT_FALSE(readKey(in, result));
  EXPECT_EQ(in.currentScanCode, 0);
}

}  // namespace
}  // namespace quarn
