/*
 * Tests how hand-built SDL events change a WindowInput. Key-down and text events fill the key
 * queue with character and scan-code entries and add to the typed-text buffer, while wheel and
 * focus events set their fields. The file also tests the key queue's ring of 16 entries, the
 * mapping between SDL and set-1 scan codes, and the instance lock file.
 */
#include "platform/window_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "platform/main_window.h"
#include "platform/scancode_map.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// A zeroed key-down event with only the scan code, key symbol and modifiers filled in.
SDL_Event keyDown(SDL_Scancode sc, SDL_Keycode sym = SDLK_UNKNOWN, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.scancode = sc;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  return e;
}

SDL_Event textInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  // Copying at most size - 1 bytes into a zeroed event leaves the last byte as the terminator, so
  // overlong text is cut short and stays terminated.
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

// Pops until the queue is empty, returning the entries in queue order.
std::vector<uint32_t> drain(KeyQueue& q) {
  std::vector<uint32_t> out;
  uint32_t e;
  while (q.pop(e)) out.push_back(e);
  return out;
}

// A queue entry holds the character in the low byte and the scan code from bit 16 up: entry('q',
// 16) is 0x71 | 0x100000 = 0x00100071.
uint32_t entry(uint8_t c, uint8_t scan) { return c | uint32_t{scan} << 16; }

TEST(WindowInput, KeysAndCharactersEnterTheQueue) {
  WindowInput in;
  handleWindowEvent(in, keyDown(SDL_SCANCODE_UP), false);  // no character: scan code alone
  // With true, the key waits for the text event that follows, and the two make a single entry: Q
  // and "q" together give entry('q', 16).
  handleWindowEvent(in, keyDown(SDL_SCANCODE_Q), true);    // its character comes next
  handleWindowEvent(in, textInput("q"), false);
  handleWindowEvent(in, keyDown(SDL_SCANCODE_KP_7), true);  // keypad digit: main-row scan code
  handleWindowEvent(in, textInput("7"), false);
  handleWindowEvent(in, keyDown(SDL_SCANCODE_KP_0), true);
  handleWindowEvent(in, textInput("0"), false);
  handleWindowEvent(in, keyDown(SDL_SCANCODE_RETURN), false);  // control characters come with the key
  handleWindowEvent(in, keyDown(SDL_SCANCODE_ESCAPE), false);
  // UP gives scan code 72 with no character. Keypad 7 and 0 give the main-row codes 8 and 11.
  // Return gives 13 with code 28, and Escape gives 27 with code 1.
  EXPECT_EQ(drain(in.keys), (std::vector<uint32_t>{entry(0, 72), entry('q', 16), entry('7', 8), entry('0', 11),
                                                   entry(13, 28), entry(27, 1)}));
  // Only text events add to the typed text; Return and Escape leave it unchanged.
  EXPECT_EQ(in.typed.view(), "q70");
}

TEST(WindowInput, TypedTextBackspaceAndCapacity) {
  WindowInput in;
  handleWindowEvent(in, keyDown(SDL_SCANCODE_BACKSPACE), false);  // on empty text: stays empty
  EXPECT_EQ(in.typed.length, 0u);
  for (int i = 0; i < 8192; ++i) in.typed.typed('x');
  // The buffer holds 8191 characters plus a terminating zero byte.
  EXPECT_EQ(in.typed.length, 8191u);  // the 8192nd printable character is dropped
  EXPECT_EQ(in.typed.chars[8191], '\0');
  handleWindowEvent(in, keyDown(SDL_SCANCODE_BACKSPACE), false);
  EXPECT_EQ(in.typed.length, 8190u);
  // UTF-8 input: C3 A9 is U+00E9 and is stored as the single byte 0xE9. E2 82 AC is above U+00FF,
  // has no Latin-1 byte and is dropped, so 0xE9 stays last.
  handleWindowEvent(in, textInput("\xC3\xA9\xE2\x82\xAC"), false);  // e-acute kept as Latin-1, euro dropped
  EXPECT_EQ(static_cast<uint8_t>(in.typed.view().back()), 0xE9);
}

TEST(WindowInput, WheelIsNegatedAndActivationSetsTheFlag) {
  WindowInput in;
  // Cleared first so the test can see the focus event set it.
  in.reactivated = false;
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 1;
  handleWindowEvent(in, wheel, false);
  // One notch up becomes -120: the sign is flipped and each notch counts 120.
  EXPECT_EQ(in.wheel, -120);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
  handleWindowEvent(in, focus, false);
  EXPECT_TRUE(in.reactivated);
}

TEST(KeyQueueRing, WrapsAfterSixteenEntries) {
  KeyQueue q;
  // Each of the 20 pushes is popped straight away, so the index wraps past the 16 slots and every
  // pop returns the entry just pushed.
  for (int i = 0; i < 20; ++i) {
    q.push(static_cast<uint8_t>('a' + i % 26), 1);
    uint32_t e;
    ASSERT_TRUE(q.pop(e));
    EXPECT_EQ(KeyQueue::characterOf(e), 'a' + i % 26);
  }
  uint32_t e;
  EXPECT_FALSE(q.pop(e));
}

TEST(ScancodeMap, RoundTripsTheMainKeys) {
  struct Case {
    SDL_Scancode sdl;
    uint8_t set1;
  } cases[] = {{SDL_SCANCODE_ESCAPE, 1}, {SDL_SCANCODE_0, 11}, {SDL_SCANCODE_Q, 16}, {SDL_SCANCODE_A, 30},
               {SDL_SCANCODE_Z, 44},     {SDL_SCANCODE_M, 50}, {SDL_SCANCODE_F1, 59}, {SDL_SCANCODE_F12, 88},
               {SDL_SCANCODE_UP, 72},    {SDL_SCANCODE_DELETE, 83}, {SDL_SCANCODE_SPACE, 57}};
  for (const Case& c : cases) {
    EXPECT_EQ(set1FromSdl(c.sdl), c.set1) << c.sdl;
    EXPECT_EQ(sdlFromSet1(c.set1), c.sdl) << int{c.set1};
  }
  // This mapping works one way only: 72 maps back to SDL_SCANCODE_UP, as the loop above checks.
  EXPECT_EQ(set1FromSdl(SDL_SCANCODE_KP_8), 72);  // keypad arrows share the arrow codes
  EXPECT_EQ(sdlFromSet1(200), SDL_SCANCODE_UNKNOWN);
}

TEST(InstanceLock, SecondHolderIsBusyUntilTheFirstGoes) {
  test::ScratchDir dir;
  std::string path = (dir / ".quarn.lock").string();
  auto first = std::make_unique<InstanceLock>(path, 1, 0);
  EXPECT_EQ(first->state(), InstanceLock::State::Held);
  InstanceLock second(path, 2, 1);
  EXPECT_EQ(second.state(), InstanceLock::State::Busy);
  // Destroying the first holder releases the lock, so a later holder gets it again.
  first.reset();
  InstanceLock third(path, 1, 0);
  EXPECT_EQ(third.state(), InstanceLock::State::Held);
  // A lock path inside a folder that does not exist can't be created, so the lock is Unavailable.
  InstanceLock nowhere((dir / "no/such/folder/.lock").string(), 1, 0);
  EXPECT_EQ(nowhere.state(), InstanceLock::State::Unavailable);
}

}  // namespace
}  // namespace quarn
