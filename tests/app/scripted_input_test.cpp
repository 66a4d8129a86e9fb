// Scripted input travels as SDL events and virtual joysticks through the engine's own input
// code: the key queue, the typed text, the held keys, the mouse poll and the joystick polls.

#include <gtest/gtest.h>

#include <vector>

#include "platform/input_waits.h"
#include "platform/key_names.h"
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "tests/app/engine_fixture.h"

namespace quarn {
namespace {

// Packs a key-queue entry as the queue holds it: the character in the low byte and the scan code
// from bit 16 up. For example, entry('a', 30) is 0x61 | 30 << 16 = 0x001E0061, and a key with no
// character, such as Shift, has a low byte of 0.
uint32_t entry(uint8_t c, uint8_t scan) { return c | uint32_t{scan} << 16; }

class ScriptedInput : public test::EngineFixture {
 protected:
  // Parses the script text under the name "test.txt", which later shows up in logged messages, and
  // installs the player on the platform. It then attaches the virtual joysticks the script names.
  // A failure here is recorded as a test failure with its error text, and the reference is still
  // returned.
  ScriptPlayer& play(const std::string& text) {
    AutomationScript script;
    std::string error;
    EXPECT_TRUE(parseAutomationScript(text, "test.txt", script, error)) << error;
    platform().script = std::make_unique<ScriptPlayer>(std::move(script));
    EXPECT_TRUE(platform().script->attachJoysticks(error)) << error;
    return *platform().script;
  }
  // Pops entries until the queue is empty, so the next check sees only keys queued after this
  // call.
  std::vector<uint32_t> drainKeys() {
    std::vector<uint32_t> out;
    uint32_t e;
    while (platform().input.keys.pop(e)) out.push_back(e);
    return out;
  }
};

// Only key presses reach the queue, and a release adds no entry. Shift itself is queued with
// character 0 (scan 42), so B tapped under a held Shift becomes 'B'. Typing '!' presses Shift and
// then the key with scan 2, the same key that typed '1'.
TEST_F(ScriptedInput, KeysAndTypedTextEnterTheQueueAsRealKeysDo) {
  ScriptPlayer& script = play(
      "1 tap A\n"
      "1 down LSHIFT\n"
      "1 tap B\n"
      "1 up LSHIFT\n"
      "1 type x1!\n"
      "2 tap ESC\n");
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  // Scripted events are only pushed by beginPass, and pollMouse is what reads them into the key
  // queue and the held state. That is why every pass here is followed by a poll before anything is
  // checked.
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('a', 30), entry(0, 42), entry('B', 48), entry('x', 45),
                                                entry('1', 2), entry(0, 42), entry('!', 2)}));
  EXPECT_EQ(platform().input.typed.view(), "aBx1!");
  EXPECT_EQ(heldKey(platform().input), 0);  // everything pressed was let go again
  script.beginPass(*engine, 2);
  pollMouse(*engine);
  // The pass 2 block holds only the Escape tap, so the queue gets character 27 with scan code 1.
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry(27, 1)}));
}

TEST_F(ScriptedInput, HeldKeysModifiersAndControlCharacters) {
  ScriptPlayer& script = play(
      "1 down A\n"
      "1 down CTRL\n"
      "2 tap C\n"
      "3 up A\n"
      "3 up CTRL\n");
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  WindowInput& in = platform().input;
  // A and Ctrl are both still down after pass 1. The held key reports A's scan code, 30, and Ctrl
  // sets modifier flag 4.
  EXPECT_EQ(heldKey(in), 30);
  EXPECT_EQ(modifierFlags(in), 4);
  EXPECT_TRUE(keyDown(in, keyByName("ctrl")));
  EXPECT_TRUE(keyDown(in, keyByName("a")));
  // This discards the pass 1 entries, so the pass 2 check sees only the C tap, queued as character
  // 3 with scan code 46.
  drainKeys();
  script.beginPass(*engine, 2);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry(3, 46)}));  // Ctrl+C types no text
  script.beginPass(*engine, 3);
  pollMouse(*engine);
  EXPECT_EQ(heldKey(in), 0);
  EXPECT_EQ(modifierFlags(in), 0);
}

TEST_F(ScriptedInput, MouseMovesButtonsAndWheel) {
  EXPECT_EQ(platform().mouse.x, 320);  // before any move the mouse is at the centre
  EXPECT_EQ(platform().mouse.y, 240);
  ScriptPlayer& script = play(
      "1 move 100 200\n"
      "1 press left\n"
      "1 wheel 2\n"
      "2 press right\n"
      "2 move 639 0\n"
      "3 release left\n"
      "3 release right\n");
  script.startRun(*engine);
  // The count is taken after startRun, so the check below sees exactly one increment, and that
  // increment comes from the single pollMouse.
  uint32_t polls = engine->random.pollCounter;
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_EQ(engine->random.pollCounter, polls + 1);
  EXPECT_EQ(platform().mouse.x, 100);
  EXPECT_EQ(platform().mouse.y, 200);
  EXPECT_EQ(platform().mouse.buttons, kMouseLeft);
  // A scripted wheel of 2 arrives as -240, so each scripted step counts as -120.
  EXPECT_EQ(platform().input.wheel, -240);
  script.beginPass(*engine, 2);
  pollMouse(*engine);
  EXPECT_EQ(platform().mouse.x, 639);
  EXPECT_EQ(platform().mouse.y, 0);
  EXPECT_EQ(platform().mouse.buttons, kMouseLeft | kMouseRight);
  script.beginPass(*engine, 3);
  pollMouse(*engine);
  EXPECT_EQ(platform().mouse.buttons, 0u);
}

TEST_F(ScriptedInput, SetCursorMovesTheMouseTheNextPollReads) {
  setCursor(*engine, 100, 50);
  pollMouse(*engine);
  EXPECT_EQ(platform().mouse.x, 100);
  EXPECT_EQ(platform().mouse.y, 50);
}

TEST_F(ScriptedInput, TheMouseIsClampedToTheDisplayMode) {
  // The back size sets the clamp bounds. Here x must fall within 0..799 and y within 0..599,
  // whatever the motion event says.
  platform().presenter.setBackSize(800, 600);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  // The values cover below zero, the edges of a 640-wide screen, and far past the right edge. A y
  // of 2000 is always pulled down to 599.
  for (int x : {-40, 0, 639, 640, 5000}) {
    motion.motion.x = x;
    motion.motion.y = 2000;
    SDL_PushEvent(&motion);
    pollMouse(*engine);
    EXPECT_GE(platform().mouse.x, 0);
    EXPECT_LE(platform().mouse.x, 799);
    EXPECT_EQ(platform().mouse.y, 599);
  }
  EXPECT_EQ(platform().mouse.x, 799);
}

TEST_F(ScriptedInput, JoysticksAreVirtualDevicesReadByTheJoystickPoll) {
  // This lets SDL deliver joystick events while the test window has no focus.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  ScriptPlayer& script = play(
      "1 joy 1 axis x 32767\n"
      "1 joy 1 axis y -32768\n"
      "1 joy 1 hat 0 right\n"
      "1 joy 1 button 3 down\n"
      "1 joy 2 button 0 down\n"
      "2 joy 1 button 3 up\n");
  // The joysticks are set up before the run starts, so the virtual devices attached by play are
  // opened as real ones.
  platform().joysticks.setUp(engine->log);
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  // Joystick state changes only when its own index is polled. Script joysticks 1 and 2 are indices
  // 0 and 1.
  platform().joysticks.poll(0, platform().input);
  platform().joysticks.poll(1, platform().input);
  const JoystickState& one = platform().joysticks.state(0);
  ASSERT_TRUE(one.available);
  // Full-scale axis values come out scaled to ±1000. A hat pushed right reads 9000, an untouched
  // hat stays centred, and button n sets bit n.
  EXPECT_EQ(one.axes[0], 1000);
  EXPECT_EQ(one.axes[1], -1000);
  EXPECT_EQ(one.hats[0], 9000u);
  EXPECT_EQ(one.hats[1], kHatCentred);
  EXPECT_EQ(one.buttons, 1u << 3);
  EXPECT_EQ(platform().joysticks.state(1).buttons, 1u);
  EXPECT_TRUE(anyInputHeld(*engine));
  script.beginPass(*engine, 2);
  platform().joysticks.poll(0, platform().input);
  EXPECT_EQ(platform().joysticks.state(0).buttons, 0u);
}

TEST_F(ScriptedInput, AnswersTextsAndTheBlocksOfLaterRuns) {
  ScriptPlayer& script = play(
      "0 answer 2\n"
      "0 text my name\n"
      "1 tap A\n"
      "40 tap S\n"
      "run\n"
      "1 tap B\n");
  script.startRun(*engine);
  DialogRequest box{"", "Sure?", {"YES", "NO"}, DialogIcon::None, 0};
  // "answer 2" picks the second button, which the dialog returns as index 1, counting from 0.
  EXPECT_EQ(platform().dialogs.show(box), 1);
  EXPECT_EQ(platform().dialogs.show(box), 0);  // no answer left: the default button
  // The pass 0 text is handed out by startRun, before any pass begins.
  ASSERT_EQ(platform().scriptedTexts.size(), 1u);
  EXPECT_EQ(platform().scriptedTexts.front(), "my name");
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('a', 30)}));
  // The run ends at pass 5: the rest of its block comes due at its end.
  script.endRun(*engine);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('s', 31)}));
  // The next run plays the next block from its own pass 1.
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_TRUE(drainKeys().empty());
  // startRun moves on to the block after "run", whose pass 1 taps B.
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('b', 48)}));
}

TEST_F(ScriptedInput, AShotSavesThePresentedFrame) {
  engine->log = EngineLog((dir / "log.txt").string());
  // Echo is off, so the failed save in pass 2 goes to the log file only, where the check below
  // finds it.
  engine->log.setEcho(false);
  std::string file = (dir / "frame.png").string();
  ScriptPlayer& script = play("1 shot " + file + "\n2 shot " + (dir / "no/such/dir/x.png").string() + "\n");
  // The UI surface is filled with one colour and presented first, because a shot saves the frame
  // last presented, not the surface itself.
  std::fill_n(engine->memory.base(Arena::UiSurface), 640 * 480, uint8_t{0xE0});
  std::string error;
  ASSERT_TRUE(
      platform().presenter.present(engine->memory.base(Arena::UiSurface), platform().uiPalette, error));
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  std::string png = test::readFile(file);
  ASSERT_GT(png.size(), 24u);
  // The bytes at 1 to 3 of a PNG file's signature spell "PNG".
  EXPECT_EQ(png.substr(1, 3), "PNG");
  // A file that cannot be written is reported, and the run goes on.
  script.beginPass(*engine, 2);
  EXPECT_NE(test::readFile(dir / "log.txt").find("test.txt line 2: the frame could not be saved as"),
            std::string::npos)
      << test::readFile(dir / "log.txt");
}

TEST_F(ScriptedInput, WaitsTakeTheScriptsNextLinesAndNeverHang) {
  ScriptPlayer& script = play(
      "1 down A\n"
      "1 press left\n"
      "5 release left\n"
      "6 up A\n"
      "9 press right\n"
      "12 release right\n");
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  // Waiting for release takes the lines of passes 5 and 6 early.
  waitKeysReleased(*engine);
  EXPECT_EQ(heldKey(platform().input), 0);
  EXPECT_EQ(platform().input.mouseButtons, 0u);
  // A click comes from the press of pass 9, and its release from pass 12.
  waitClick(*engine);
  EXPECT_EQ(platform().mouse.buttons, kMouseRight);
  waitMouseReleased(*engine);
  EXPECT_EQ(platform().mouse.buttons, 0u);
  // Nothing is left to give input: the wait ends instead of hanging.
  waitAnyInput(*engine);
  EXPECT_FALSE(anyInputHeld(*engine));
}

TEST_F(ScriptedInput, AWaitLineHoldsTheLinesAfterItUntilTheLogHasItsText) {
  engine->log.setEcho(false);
  ScriptPlayer& script = play(
      "1 tap A\n"
      "1 wait Session found: \"x\"\n"
      "1 tap B\n"
      "2 wait logged before\n"
      "2 tap C\n"
      "3 wait never logged\n"
      "3 tap D\n");
  // This is logged before watchLog is called. Only lines logged after the script starts watching
  // the log are shown to match here, by the second warning.
  engine->log.warn("a line logged before the script was watching the log");
  script.watchLog(*engine);
  engine->log.warn("the line logged before the wait came due");
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('a', 30)}));
  // Neither later passes nor waits for input get past it while the text is not logged.
  script.beginPass(*engine, 2);
  // deliverNext still returns true, because lines remain, but the unmatched wait lets no key
  // through.
  EXPECT_TRUE(script.deliverNext(*engine));
  pollMouse(*engine);
  EXPECT_TRUE(drainKeys().empty());
  engine->log.warn("Session found: \"x\" at 127.0.0.1:5");
  EXPECT_TRUE(script.deliverNext(*engine));
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('b', 48)}));
  // A text logged before its wait came due counts.
  script.beginPass(*engine, 2);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('c', 46)}));
  // At the run's end a wait holds nothing any more.
  script.beginPass(*engine, 3);
  script.endRun(*engine);
  pollMouse(*engine);
  EXPECT_EQ(drainKeys(), (std::vector<uint32_t>{entry('d', 32)}));
}

TEST_F(ScriptedInput, AWaitForReleaseLetsGoOfWhatAnEndedScriptHolds) {
  ScriptPlayer& script = play("1 down A\n1 press middle\n1 joy 1 button 4 down\n");
  platform().joysticks.setUp(engine->log);
  script.startRun(*engine);
  script.beginPass(*engine, 1);
  pollMouse(*engine);
  EXPECT_EQ(heldKey(platform().input), 30);
  // The script holds A, the middle button and a joystick button, with no lines left to release
  // them. The wait itself lets go of the key and the mouse button.
  waitKeysReleased(*engine);
  EXPECT_EQ(heldKey(platform().input), 0);
  EXPECT_EQ(platform().input.mouseButtons, 0u);
  waitAnyInput(*engine);  // the joystick button is let go too
  EXPECT_EQ(platform().joysticks.state(0).buttons, 0u);
  EXPECT_FALSE(script.holdsInput());
}

}  // namespace
}  // namespace quarn
