// The run pipeline: its order, how runs end, what is put back afterwards, the globals file,
// the exit report and the dump.

#include "app/run_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/run_dump.h"
#include "platform/run_control.h"
#include "tests/app/engine_fixture.h"

namespace quarn {
namespace {

// Records every call; a test adds what a brain would do in a world step.
struct RecordingWorld : RunWorld {
  std::vector<std::string> calls;
  int32_t steps = 0;
  std::function<void(Engine&, int32_t)> onStep;  // with the number of the step, from 1
  std::function<void(Engine&)> onDraw;

  void saveSettings(Engine&) override { calls.push_back("save"); }
  void restoreSettings(Engine&) override { calls.push_back("restore"); }
  void loadData(Engine&) override { calls.push_back("load"); }
  void initialiseObjects(Engine&) override { calls.push_back("init"); }
  void compileBrains(Engine&) override { calls.push_back("compile"); }
  void startSounds(Engine&) override { calls.push_back("sounds"); }
  void worldStep(Engine& e) override {
    calls.push_back("step");
    ++steps;
    if (onStep) onStep(e, steps);
  }
  void drawFrame(Engine& e) override {
    calls.push_back(e.run.firstFrame ? "first frame" : "draw");
    if (onDraw) onDraw(e);
  }
  void resetFrameRedraw(Engine&) override { calls.push_back("redraw"); }
  void raceUpdate(Engine&) override { calls.push_back("race"); }
  void proximityPairs(Engine&) override { calls.push_back("pairs"); }
  void tearDownScene(Engine&) override { calls.push_back("teardown"); }
  void closeVideoWindow(Engine&) override { calls.push_back("video"); }
};

class RunPipeline : public test::EngineFixture {
 protected:
  void run() {
    TickPacingClock clock(*engine);
    runProject(*engine, world, clock);
  }
  int32_t* globals() { return engine->memory.at<int32_t>(Arena::GlobalVariables); }
  RecordingWorld world;
};

TEST_F(RunPipeline, StepsInOrderAndAnExitRequestEndsThePassThatSetsIt) {
  world.onStep = [](Engine& e, int32_t step) {
    EXPECT_TRUE(e.run.inProgress);
    EXPECT_TRUE(e.running);
    EXPECT_EQ(e.font.lineGap(), 2);        // the run font
    if (step == 6) e.run.exitRequest = 3;  // the second pass of the loop
  };
  run();
  std::vector<std::string> expected = {"save",    "load",     "init",  "compile", "sounds",
                                       "step",    "step",     "step",  "step",    "first frame",
                                       "redraw",  "race",     "pairs", "step",    "draw",  // pass 1
                                       "race",    "pairs",    "step",  // pass 2: leaves undrawn
                                       "restore", "teardown", "video"};
  EXPECT_EQ(world.calls, expected);
  EXPECT_EQ(engine->run.passes, 2);
  EXPECT_EQ(engine->run.exitRequest, 3);
  EXPECT_FALSE(engine->run.inProgress);
  EXPECT_FALSE(engine->running);
  EXPECT_EQ(engine->font.lineGap(), 1);  // the editor font again
  EXPECT_FALSE(engine->run.drawFrame);
  const auto& shownMessages = engine->log.shownMessages();
  EXPECT_EQ(shownMessages,
            (std::vector<std::string>{"Loading data, please wait...", "Initializing objects, please wait...",
                                      "Compiling brains, please wait..."}));
  reportExitRequest(*engine);
  EXPECT_EQ(shownMessages.back(), "When compiled, exit to sub-project 3");
}

TEST_F(RunPipeline, EscEndsTheRunInThePassThatReadsItWithKeysQueuedBeforeIt) {
  world.onStep = [](Engine& e, int32_t step) {
    if (step == 5) {  // the first pass of the loop: three keys arrive at once
      e.platform->input.keys.push('a', 30);
      e.platform->input.keys.push('b', 48);
      e.platform->input.keys.push(27, 1);
    }
  };
  run();
  EXPECT_EQ(engine->run.passes, 4);  // passes 2, 3 and 4 read a, b and Esc
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  size_t before = engine->log.shownMessages().size();
  reportExitRequest(*engine);
  EXPECT_EQ(engine->log.shownMessages().size(), before);  // Esc shows no exit message
}

TEST_F(RunPipeline, ChangesBrainsMakeArePutBackAfterARuntimeError) {
  auto* channels = engine->memory.at<uint8_t>(Arena::CollisionChannels);
  channels[0] = 5;
  channels[65535] = 9;
  world.onStep = [](Engine& e, int32_t step) {
    auto* c = e.memory.at<uint8_t>(Arena::CollisionChannels);
    c[0] = 77;
    c[65535] = 78;
    c[100] = 79;
    if (step == 7) runtimeErrorBox(e, "Division by nothing");
  };
  uint32_t stringsBefore = engine->strings.stack.slotsInUse();
  run();
  EXPECT_EQ(engine->run.exitRequest, kRunStopped);
  EXPECT_EQ(engine->run.passes, 3);
  EXPECT_EQ(channels[0], 5);
  EXPECT_EQ(channels[65535], 9);
  EXPECT_EQ(channels[100], 0);
  EXPECT_EQ(world.calls.back(), "video");
  EXPECT_EQ(engine->strings.stack.slotsInUse(), stringsBefore);  // the path string went back
  EXPECT_TRUE(shown("Runtime Error: Division by nothing"));
  size_t before = engine->log.shownMessages().size();
  reportExitRequest(*engine);
  EXPECT_EQ(engine->log.shownMessages().size(), before);
}

TEST_F(RunPipeline, ExitReportTexts) {
  struct Case {
    int32_t exit;
    const char* text;
  } cases[] = {{-2, "When compiled, exit to end screen"},
               {-3, "When compiled, exit directly to Windows"},
               {1, "When compiled, exit to sub-project 1"},
               {0, "When compiled, exit to sub-project 0"},
               {-4, "When compiled, exit to sub-project -4"}};
  for (const Case& c : cases) {
    engine->run.exitRequest = c.exit;
    reportExitRequest(*engine);
    EXPECT_EQ(engine->log.shownMessages().back(), c.text);
  }
}

TEST_F(RunPipeline, GlobalsAreClearedThenLoadedFromTheEditorsFileOverTheLastRange) {
  engine->automation.steps = 1;
  std::filesystem::create_directories(dir / "temp");
  globals()[0] = 11;
  globals()[7] = 12;
  globals()[2048] = 13;  // beyond the words a run clears
  test::writeFile(dir / "temp/globvars.dat", "42\r\n-9\r\n5\r\n");
  run();
  EXPECT_EQ(globals()[0], 42);  // a fresh process loads word 0 alone
  EXPECT_EQ(globals()[1], 0);
  EXPECT_EQ(globals()[7], 0);
  EXPECT_EQ(globals()[2048], 13);

  // After globals_save or globals_load of 2046..2049, indices wrap at 2048 and the file's
  // end ends the read.
  engine->run.globalsFirst = 2046;
  engine->run.globalsLast = 2049;
  test::writeFile(dir / "temp/globvars.dat", "1\r\n2\r\n3\r\n");
  run();
  EXPECT_EQ((std::vector<int32_t>{globals()[2046], globals()[2047], globals()[0], globals()[1]}),
            (std::vector<int32_t>{1, 2, 3, 0}));

  std::filesystem::remove(dir / "temp/globvars.dat");
  globals()[5] = 99;
  run();
  EXPECT_EQ(globals()[5], 0);
}

TEST_F(RunPipeline, LowStringMemoryIsAWarningAndTheRunGoesOn) {
  engine->automation.steps = 2;
  std::vector<EngineString*> taken;
  while (engine->strings.stack.freeBytes() >= 80000 + 2048) taken.push_back(&engine->strings.stack.take());
  run();
  uint32_t freeAtWarning = engine->strings.stack.freeBytes() - 2048;  // the run's path string was out
  for (auto it = taken.rbegin(); it != taken.rend(); ++it) engine->strings.stack.release(**it);
  EXPECT_TRUE(shown("Value: " + std::to_string(freeAtWarning) + "\nWarning! Internal string memory low."));
  EXPECT_EQ(engine->run.passes, 2);
}

// Measured against the run's own schedule rather than by how long the run took: a busy machine
// makes passes late, and the loop catches up by stepping without drawing.
TEST_F(RunPipeline, PacedRunStepsAtTheFrameRate) {
  engine->automation.fast = false;
  constexpr int32_t kPasses = 30;
  engine->automation.steps = kPasses;
  setMaxFrameRate(engine->run, 100);
  constexpr int32_t kSetUpSteps = 4;
  uint32_t firstDeadline = 0;
  std::vector<uint32_t> at;  // the clock at each pass's step
  world.onStep = [&](Engine& e, int32_t step) {
    if (step <= kSetUpSteps) return;
    if (step == kSetUpSteps + 1) firstDeadline = e.run.nextDeadline;
    at.push_back(e.clock.now());
  };
  run();
  ASSERT_EQ(at.size(), static_cast<size_t>(kPasses));
  // Pass p (from 1) waits for the deadline of the pass before it: 45 ticks apart at 100 per
  // second, the first one set as the loop began.
  auto lateness = [&](size_t p) {
    return static_cast<int32_t>(at[p - 1] - (firstDeadline + static_cast<uint32_t>(p - 2) * 45));
  };
  int32_t leastLate = INT32_MAX;
  for (size_t p = 2; p <= at.size(); ++p) {
    EXPECT_GE(lateness(p), 0) << "pass " << p << " ran ahead of its time";
    if (p >= 3) leastLate = std::min(leastLate, lateness(p));
  }
  // A pass that comes late is followed by undrawn ones until the loop is back on time, so some
  // pass is within a period of its time; paced at any other rate, every pass from the third on
  // would be further off.
  EXPECT_LT(leastLate, 45);
  setMaxFrameRate(engine->run, 30);
}

TEST_F(RunPipeline, TheDumpHoldsExactlyItsFields) {
  engine->automation.steps = 3;
  world.onStep = [](Engine& e, int32_t) { e.memory.at<int32_t>(Arena::GlobalVariables)[2047] = -5; };
  run();
  auto* record = engine->memory.at<int32_t>(Arena::ElementTable, 1024 * 2);
  record[0] = -1;
  record[255] = INT32_MIN;
  nlohmann::json dump = makeRunDump(*engine, {{0, "camera"}, {2, "ship \xE9"}});
  std::vector<std::string> keys;
  for (auto& [k, v] : dump.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"elements", "exit_request", "globals", "messages", "steps"}));
  EXPECT_EQ(dump["exit_request"], -1);
  EXPECT_EQ(dump["steps"], 3);
  ASSERT_EQ(dump["globals"].size(), 2048u);
  EXPECT_EQ(dump["globals"][2047], -5);
  ASSERT_EQ(dump["elements"].size(), 2u);
  EXPECT_EQ(dump["elements"][1]["index"], 2);
  ASSERT_EQ(dump["elements"][1]["words"].size(), 256u);
  EXPECT_EQ(dump["elements"][1]["words"][0], -1);
  EXPECT_EQ(dump["elements"][1]["words"][255], INT32_MIN);
  EXPECT_EQ(dump["messages"][0], "Loading data, please wait...");

  // Written where QUARN_DUMP says; a text that is not UTF-8 does not spoil the file.
  engine->automation.dumpFile = (dir / "dump.json").string();
  writeRunDump(*engine, {{2, "ship \xE9"}});
  nlohmann::json back = nlohmann::json::parse(test::readFile(dir / "dump.json"));
  EXPECT_EQ(back["elements"][0]["words"][255], INT32_MIN);
  EXPECT_EQ(back["steps"], 3);
}

TEST_F(RunPipeline, ADumpThatCannotBeWrittenIsReported) {
  engine->log = EngineLog((dir / "log.txt").string());
  engine->log.setEcho(false);
  engine->automation.dumpFile = (dir / "no/such/folder/dump.json").string();
  writeRunDump(*engine, {});
  EXPECT_NE(test::readFile(dir / "log.txt")
                .find("The run dump could not be written to " + engine->automation.dumpFile),
            std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(engine->automation.dumpFile));
}

}  // namespace
}  // namespace quarn
