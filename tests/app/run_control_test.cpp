// The run services brains call: the frame rate, the runtime error box, pause and the debug
// line.

#include "platform/run_control.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/app/engine_fixture.h"

namespace quarn {
namespace {

// A rate from 15 to 250 is taken, with a period of 4500 / rate ticks by integer division: 60 gives
// 75, 200 gives 22, 250 gives 18. Any other rate leaves the fresh RunState's 30 and 150.
TEST(MaxFrameRate, OnlyFifteenToTwoHundredFiftyChangeTheRate) {
  struct Case {
    int32_t asked;
    int32_t rate;
    uint32_t period;
  } cases[] = {{14, 30, 150},  {15, 15, 300},  {60, 60, 75}, {200, 200, 22},
               {250, 250, 18}, {251, 30, 150}, {0, 30, 150}, {-60, 30, 150}};
  for (const Case& c : cases) {
    RunState run;
    setMaxFrameRate(run, c.asked);
    EXPECT_EQ(run.frameRate, c.rate) << c.asked;
    EXPECT_EQ(run.framePeriod, c.period) << c.asked;
  }
  RunState run;
  setMaxFrameRate(run, 100);
  // 100 set a period of 45, and 300 is out of range, so the period stays 45.
  setMaxFrameRate(run, 300);  // ignored: the last good rate stays
  EXPECT_EQ(run.framePeriod, 45u);
}

using RunControl = test::EngineFixture;

TEST_F(RunControl, RuntimeErrorStopsTheRunWithoutCatchingUp) {
  // A deadline of zero lies far in the past, so the checks below show the box moved it to within
  // one period of the clock rather than leaving the run to catch up.
  engine->run.nextDeadline = 0;
  uint32_t before = engine->clock.now();
  runtimeErrorBox(*engine, "Bad brain in element 3");
  EXPECT_EQ(engine->run.exitRequest, kRunStopped);
  EXPECT_TRUE(shown("Runtime Error: Bad brain in element 3"));
  EXPECT_GE(engine->run.nextDeadline, before + engine->run.framePeriod);
  EXPECT_LE(engine->run.nextDeadline, engine->clock.now() + engine->run.framePeriod);
}

TEST_F(RunControl, PauseRedrawsWaitsForInputAndRestartsPacing) {
  int draws = 0;
  engine->run.drawFrame = [&](Engine&) { ++draws; };
  engine->run.nextDeadline = 0;
  AutomationScript script;
  std::string error;
  // The script presses Space at step 3 and lets it go at step 4, and startRun begins its playback
  // before the pause waits.
  ASSERT_TRUE(parseAutomationScript("3 down SPACE\n4 up SPACE\n", "p.txt", script, error)) << error;
  platform().script = std::make_unique<ScriptPlayer>(std::move(script));
  platform().script->startRun(*engine);
  // The pause returns 0 and draws the frame exactly once before waiting.
  EXPECT_EQ(pauseRun(*engine), 0);
  EXPECT_EQ(draws, 1);
  // The pause ended on the Space key the script gave early.
  EXPECT_TRUE(platform().input.keyHeld[SDL_SCANCODE_SPACE]);
  EXPECT_GT(engine->run.nextDeadline, 0u);
  EXPECT_LE(engine->run.nextDeadline, engine->clock.now() + engine->run.framePeriod);
}

TEST_F(RunControl, InputProcessAndAnyInputExit) {
  engine->run.nextDeadline = 0;
  uint32_t polls = engine->random.pollCounter;
  inputProcess(*engine);
  // Each inputProcess call counts one poll on the random generator and restarts pacing from the
  // clock.
  EXPECT_EQ(engine->random.pollCounter, polls + 1);
  EXPECT_GT(engine->run.nextDeadline, 0u);

  // The mouse where the display last saw it and nothing held: the run goes on.
  anyInputExit(*engine, 4, 320, 240);
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  // The mouse one pixel off the display's last position counts as input, so the exit code passed
  // in becomes the request.
  anyInputExit(*engine, 4, 321, 240);
  EXPECT_EQ(engine->run.exitRequest, 4);
  engine->run.exitRequest = kExitNone;
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.scancode = SDL_SCANCODE_K;
  SDL_PushEvent(&key);
  inputProcess(*engine);
  // A held key counts as input even with the mouse unmoved.
  anyInputExit(*engine, -2, 320, 240);
  EXPECT_EQ(engine->run.exitRequest, -2);
}

TEST_F(RunControl, DebugLineAtTheBottomOfTheUiSurface) {
  ASSERT_TRUE(loadFont(engine->font, engine->memory, (test::studioDir() / "data/font8.fnt").string(),
                       FontRole::Run, engine->log));
  uint8_t* surface = engine->memory.base(Arena::UiSurface);
  // Every byte is filled with 7 first, so anything the debug line leaves untouched stays 7.
  std::memset(surface, 7, 640 * 480);
  drawDebugDisplay(*engine, -2);

  std::vector<uint8_t> expected(640 * 480, 7);
  // The expected picture has rows 470 to 479 filled with 1 as the bar, with the text then drawn
  // over it at the bar's top in colour 255. The hex shows -2 as a 32-bit word.
  std::memset(expected.data() + 470 * 640, 1, 10 * 640);
  Pen pen{0, 470};
  drawText(expected.data(), engine->font, engine->memory, pen, "Debug value: -2 (HEX: 0xFFFFFFFE)", 255);
  EXPECT_EQ(std::memcmp(surface, expected.data(), expected.size()), 0);
  EXPECT_GT(std::count(surface + 470 * 640, surface + 480 * 640, 255), 20);  // the text is there
  // Row 469, just above the bar, keeps the fill.
  EXPECT_EQ(surface[469 * 640], 7);                                          // nothing above the bar
}

}  // namespace
}  // namespace quarn
