// Globals, parameters, program control, the message box, input and the system instructions,
// as brains use them, on every back end.

#include <SDL2/SDL.h>

#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include "brain/library/library_state.h"
#include "brain/library/program_handlers.h"
#include "core/file_ops.h"
#include "platform/platform_state.h"
#include "tests/brain/library_brains.h"
#include "world/world_state.h"

namespace quarn::test {
namespace {

using SystemBrains = LibraryBrains;

// Indices wrap modulo 2048: 2049 and -2047 both name global 1 (7 + 5 gives 12), and -1 names 2047.
// global_add answers the new sum, which wraps: 3 + 0x7fffffff gives 0x80000002.
TEST_P(SystemBrains, GlobalIndicesWrapAt2048) {
  run({"global_set(1, 7)", "a = global(2049)", "global_add(-2047, 5)", "b = global(1)", "global_set(-1, 3)",
       "c = global(2047)", "d = global_add(2047, 0x7fffffff)"});
  EXPECT_EQ(var(VA), 7);
  EXPECT_EQ(var(VB), 12);
  EXPECT_EQ(var(VC), 3);
  EXPECT_EQ(var(VD), static_cast<int32_t>(0x80000002));  // sums wrap around
  // The word just past the 2048 globals is never written, even by the wrapped indices.
  EXPECT_EQ(globals()[2048], 0);                         // the word after the brains' globals
}

TEST_P(SystemBrains, GlobalsSortOnlyAValidRange) {
  for (int i = 0; i < 6; ++i) globals()[i] = 5 - i;
  globals()[2047] = -9;
  // globals_sort(first, last) sorts the inclusive range ascending. Starting from 5,4,3,2,1,0,
  // (1,4) gives 5,1,2,3,4,0. A reversed range, a negative first index or a last index past 2047
  // leaves the globals untouched.
  run({"globals_sort(1, 4)", "globals_sort(3, 2)", "globals_sort(-1, 5)", "globals_sort(2000, 2048)"});
  EXPECT_EQ((std::vector<int32_t>(globals(), globals() + 6)), (std::vector<int32_t>{5, 1, 2, 3, 4, 0}));
  run({"globals_sort(2046, 2047)"});
  // The valid range 2046..2047 sorts, moving -9 down into global 2046.
  EXPECT_EQ(globals()[2046], -9);
}

TEST_P(SystemBrains, GlobalsSaveAndLoadBackThroughAFile) {
  for (int i = 0; i < 2048; ++i) globals()[i] = i * 3 - 100;
  // The range wraps: 2046..2049 saves globals 2046, 2047, 0 and 1 (i*3-100 gives 6038, 6041, -100,
  // -97) as CRLF-ended lines and answers the line count, 4. The range is kept unwrapped in
  // globalsFirst/globalsLast.
  run({R"(a = globals_save(".\g.txt", 2046, 2049))"});
  EXPECT_EQ(var(VA), 4);
  EXPECT_EQ(readFile(dir / "g.txt"), "6038\r\n6041\r\n-100\r\n-97\r\n");
  EXPECT_EQ(engine->run.globalsFirst, 2046);
  EXPECT_EQ(engine->run.globalsLast, 2049);
  // The unreadable "x" line loads as 0. The file ends after four lines, so global 14 keeps -58
  // (14*3-100).
  writeFile(dir / "h.txt", "11\r\n-12\r\nx\r\n13");
  // A missing file or a missing folder answers -1. A range wider than the table saves each global
  // once and answers 2048, yet globalsFirst still records the range as given.
  run({R"(a = globals_load(".\h.txt", 10, 20))", R"(b = globals_load(".\none.txt", 0, 5))",
       R"(c = globals_save(".\no folder\g.txt", 0, 1))",
       R"(d = globals_save(".\all.txt", -5000000, 5000000))"});
  EXPECT_EQ(var(VA), 4);  // the file ended first
  EXPECT_EQ((std::vector<int32_t>(globals() + 10, globals() + 15)),
            (std::vector<int32_t>{11, -12, 0, 13, -58}));
  EXPECT_EQ(var(VB), -1);
  EXPECT_EQ(var(VC), -1);
  EXPECT_EQ(var(VD), 2048);  // every global once, not ten million lines
  EXPECT_EQ(engine->run.globalsFirst, -5000000);
}

TEST_P(SystemBrains, CommandLineParameters) {
  // Indices past the last parameter, or negative, answer 0.
  run({"a = par_count()", "b = par_get(0)", "c = par_get(1)", "d = par_get(2)", "e = par_get(3)",
       "f = par_get(-1)"});
  EXPECT_EQ(var(VA), 3);
  EXPECT_EQ(var(VB), 5);
  EXPECT_EQ(var(VC), -2);
  EXPECT_EQ(var(VD), 77);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), 0);
}

TEST_P(SystemBrains, ExitRateDebugAndMode) {
  // Framerate starts at 30. Setting 60 is taken, setting 500 is ignored, so the rate stays 60.
  // debug(-2) records the request and answers its argument. exemode answers 0 unless stand-alone
  // and running.
  run({"exit(3)", "a = max_framerate()", "max_framerate_set(60)", "b = max_framerate()",
       "max_framerate_set(500)", "c = max_framerate()", "d = debug(-2)", "e = exemode(3)"});
  EXPECT_EQ(engine->run.exitRequest, 3);
  EXPECT_EQ(var(VA), 30);
  EXPECT_EQ(var(VB), 60);
  EXPECT_EQ(var(VC), 60);
  EXPECT_EQ(engine->run.framePeriod, 75u);
  EXPECT_TRUE(engine->run.debugRequested);
  EXPECT_EQ(engine->run.debugValue, -2);
  EXPECT_EQ(var(VD), -2);
  EXPECT_EQ(var(VE), 0);
  engine->standAlone = true;
  engine->running = true;
  run({"a = exemode(3)", "b = exemode(2)", "c = exemode(-1)"});
  EXPECT_EQ(var(VA), 3);
  EXPECT_EQ(var(VB), 2);
  EXPECT_EQ(var(VC), 3);
}

TEST_P(SystemBrains, EveryTicsCountsTicksBelowTheLimit) {
  // every_tics(n, limit) answers -1 when the tick counter is a multiple of n and below limit: 0
  // and 8 qualify, 9 is no multiple, and 100 is not below 100. The limit is compared unsigned, so
  // -1 admits every counter.
  struct Case {
    uint32_t counter;
    const char* line;
    int32_t answer;
  } cases[] = {
      {0, "a = every_tics(4, 100)", -1},  {8, "a = every_tics(4, 100)", -1},
      {9, "a = every_tics(4, 100)", 0},   {100, "a = every_tics(4, 100)", 0},
      {96, "a = every_tics(1, 100)", -1}, {5, "a = every_tics(4, -1)", 0},
      {4, "a = every_tics(4, -1)", -1},  // -1 is the largest unsigned limit
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" at ") + std::to_string(c.counter));
    // The counter is set directly rather than by ticking.
    engine->world->tick.counter = c.counter;
    run({c.line});
    EXPECT_EQ(var(VA), c.answer);
  }
}

TEST_P(SystemBrains, MessageBoxAnswers) {
  // Each box in turn: the scripted button (from 0), or none for the default.
  struct Case {
    const char* line;
    int scripted;  // -1: nothing queued
    int32_t answer;
  } cases[] = {
      {R"(a = msg_box("Save?", 2, 2, 0))", 0, 3},  {R"(a = msg_box("Save?", 2, 2, 0))", 1, 2},
      {R"(a = msg_box("Save?", 2, 2, 1))", -1, 2}, {R"(a = msg_box("Go", 3, 0, 2))", -1, 0},
      {R"(a = msg_box("Go", 3, 0, 3))", -1, 3},    {R"(a = msg_box("Go", 1, 1, 0))", 1, 0},
      {R"(a = msg_box("Go", 9, 9, 0))", -1, 1},    {R"(a = msg_box("Go", 0, 3, 0))", 5, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line + std::string(" answered ") + std::to_string(c.scripted));
    if (c.scripted >= 0) engine->platform->dialogs.queueAnswer(c.scripted);
    engine->run.nextDeadline = 0;
    run({c.line});
    EXPECT_EQ(var(VA), c.answer);
    // The box restarts the pacing, so the next frame deadline is set again instead of staying at
    // 0.
    EXPECT_NE(engine->run.nextDeadline, 0u);  // the time in the box is not caught up
  }
  EXPECT_EQ(engine->log.shownMessages().back(), "Go");
  EXPECT_FALSE(stopped());
}

TEST(MessageBoxChoice, ButtonsIconsAndDefault) {
  // Button set 3 shows Yes/No/Cancel answering 3, 2 and 0, and icon 2 is Information. A default
  // index with no such button falls back to button 0, and icons 0, 3 and 4 give Warning, Error and
  // None.
  handlers::MessageBoxChoice box = handlers::messageBoxChoice("t", 3, 2, 2);
  EXPECT_EQ(box.request.buttons, (std::vector<std::string>{"Yes", "No", "Cancel"}));
  EXPECT_EQ(box.answers, (std::vector<int32_t>{3, 2, 0}));
  EXPECT_EQ(box.request.icon, DialogIcon::Information);
  EXPECT_EQ(box.request.defaultButton, 2);
  EXPECT_TRUE(box.request.caption.empty());
  box = handlers::messageBoxChoice("t", 1, 0, 3);  // no fourth button: the first is the default
  EXPECT_EQ(box.request.buttons, (std::vector<std::string>{"OK", "Cancel"}));
  EXPECT_EQ(box.request.icon, DialogIcon::Warning);
  EXPECT_EQ(box.request.defaultButton, 0);
  EXPECT_EQ(handlers::messageBoxChoice("t", 2, 3, 0).request.icon, DialogIcon::Error);
  EXPECT_EQ(handlers::messageBoxChoice("t", 2, 4, 0).request.icon, DialogIcon::None);
}

TEST_P(SystemBrains, KeysMouseAndWheel) {
  WindowInput& input = engine->platform->input;
  input.keyHeld[SDL_SCANCODE_F1] = true;
  input.keyHeld[SDL_SCANCODE_A] = true;
  input.wheel = -120;
  engine->platform->mouse = {17, 23, kMouseRight};
  // Key names match regardless of case ("f1" finds F1), and keyboard also takes a numeric code.
  // The wheel delta is handed out once, then reads 0, and any_input answers -1 while keys are
  // held.
  run({R"(a = keyboard("f1"))", "b = keyboard(30)", R"(c = keyboard("F2"))", R"(d = keyboard("NOKEY"))",
       "e = scancode()", "f = mouse_wheel()", "g = mouse_wheel()", "h = any_input()"});
  EXPECT_EQ(var(VA), -1);
  EXPECT_EQ(var(VB), -1);  // A by its scan code
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 0);
  EXPECT_EQ(var(VE), 30);
  EXPECT_EQ(var(VF), -120);
  EXPECT_EQ(var(VG), 0);
  EXPECT_EQ(var(VH), -1);
  run({"a = mouse_x()", "b = mouse_y()", "c = mouse_click()", "mouse_on()", "mouse_off()"});
  EXPECT_EQ(var(VA), 17);
  EXPECT_EQ(var(VB), 23);
  // A right button alone reads as 2 from mouse_click.
  EXPECT_EQ(var(VC), 2);
  input.keyHeld = {};
  engine->platform->mouse.buttons = 0;
  run({"a = any_input()", "b = scancode()", "c = joy1_x(0, 100)", "e = joy_b(-1)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  // With no joystick, joy1_x(0, 100) answers the middle of its range, 50, and joy_b answers 0.
  EXPECT_EQ(var(VC), 50);  // no joystick: the axis rests in the middle
  EXPECT_EQ(var(VE), 0);
}

TEST_P(SystemBrains, AnyInputExitWatchesTheMouseFromTheRunsStart) {
  engine->platform->mouse = {100, 100, 0};
  engine->run.passes = 0;
  // At pass 0 the instruction records the mouse position as its mark and does not compare.
  run({"any_input_exit(5)"});  // a step before the first frame takes the mark
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  engine->run.passes = 1;
  run({"any_input_exit(5)"});
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  engine->platform->mouse.x = 101;
  engine->run.passes = 2;
  run({"any_input_exit(5)"});
  // Moving the mouse one unit from the mark makes any_input_exit request exit with its argument.
  EXPECT_EQ(engine->run.exitRequest, 5);
  // The next run starts with a new mark.
  engine->run.exitRequest = kExitNone;
  engine->run.passes = 0;
  run({"any_input_exit(6)"});
  engine->run.passes = 1;
  run({"any_input_exit(6)"});
  EXPECT_EQ(engine->run.exitRequest, kExitNone);
  engine->platform->input.keyHeld[SDL_SCANCODE_SPACE] = true;
  // A held key triggers the exit too, with the mouse unchanged since pass 0.
  run({"any_input_exit(6)"});
  EXPECT_EQ(engine->run.exitRequest, 6);
}

TEST_P(SystemBrains, InputProcessRestartsThePacing) {
  engine->run.nextDeadline = 0;
  // input_process sets the next deadline at least one frame period ahead of zero.
  run({"input_process()"});
  EXPECT_GE(engine->run.nextDeadline, engine->run.framePeriod);
}

TEST_P(SystemBrains, FilesProgramsAndTime) {
  writeFile(dir / "here.txt", "x");
  std::string script = (dir / "task.sh").string();
  writeFile(dir / "task.sh", "echo started > \"$(dirname \"$0\")/task.out\"\n");
  std::time_t before = std::time(nullptr);
  run({R"(a = file_exists(".\here.txt"))", R"(b = file_exists(".\gone.txt"))", "c = file_exists(12)",
       R"(d = run("exit 3"))", R"(e = run("true"))", R"(f = run(""))", "g = run_task(\"sh " + script + "\")",
       "h = year()"});
  std::time_t after = std::time(nullptr);
  EXPECT_EQ(var(VA), -1);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 3);
  EXPECT_EQ(var(VE), 0);
  EXPECT_EQ(var(VF), -1);
  EXPECT_EQ(var(VG), -1);
  std::tm t{};
  localtime_r(&before, &t);
  int year0 = t.tm_year + 1900;
  localtime_r(&after, &t);
  // The year is read between two clock samples, so either sample's year is accepted in case the
  // year turns meanwhile.
  EXPECT_TRUE(var(VH) == year0 || var(VH) == t.tm_year + 1900);
  // The task goes on by itself; wait for what it writes (the file exists before its line is in it).
  for (int i = 0; i < 500 && readFile(dir / "task.out") != "started\n"; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(readFile(dir / "task.out"), "started\n");
  run({"a = month()", "b = day()", "c = hour()", "d = minute()", "e = second()"});
  EXPECT_TRUE(var(VA) >= 1 && var(VA) <= 12);
  EXPECT_TRUE(var(VB) >= 1 && var(VB) <= 31);
  EXPECT_TRUE(var(VC) >= 0 && var(VC) <= 23);
  EXPECT_TRUE(var(VD) >= 0 && var(VD) <= 59);
  // Second 60 is allowed for a leap second.
  EXPECT_TRUE(var(VE) >= 0 && var(VE) <= 60);
}

TEST_P(SystemBrains, HardwarePortsAnswerZeroAndSaySoOnce) {
  // a is set to 9 first, so its 0 shows input_b really answered.
  run({"a = 9", "a = input_b(0x378)", "output_d(0x378, 5)", "b = input_w(1)", "c = input_d(2)",
       "output_b(1, 1)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);
  std::string log = readFile(dir / "quarn.log");
  size_t first = log.find("Hardware ports cannot be reached");
  ASSERT_NE(first, std::string::npos);
  // However many port instructions run, the notice is logged only once.
  EXPECT_EQ(log.find("Hardware ports cannot be reached", first + 1), std::string::npos);
}

TEST_P(SystemBrains, DialogsFillTheirStringVariableFromTheEditorScreens) {
  DialogScreens& screens = brainLibrary(*engine).dialogs;
  std::string prompt, initial, start, pattern;
  int32_t width = 0;
  std::vector<std::string> listed;
  // The screens are replaced so each dialog's arguments are captured and its answer is fixed.
  screens.inputBox = [&](std::string_view p, std::string_view i, int32_t w) {
    prompt = p;
    initial = i;
    width = w;
    return std::string("typed by the user");
  };
  screens.listBox = [&](std::string_view, const std::vector<std::string>& items) {
    listed = items;
    return 2;
  };
  screens.fileBox = [&](std::string_view f, std::string_view p) {
    start = f;
    pattern = p;
    return std::string("/chosen/file.txt");
  };
  run({"h = str_create(5)", R"(str_copy(h, "old", 0, -1))", R"(a = input_box("Name?", h, 0))",
       R"(b = str_comp(h, "typed", 1))", R"(c = list_box("Pick", h, "one/two/six", 47, 0))",
       R"(d = str_comp(h, "six", 1))", R"(e = file_box(h, "", 0))", R"(f = str_comp(h, "/chos", 1))"});
  EXPECT_TRUE(runtimeErrors().empty());
  EXPECT_EQ(prompt, "Name?");
  EXPECT_EQ(initial, "old");
  // A width of 0 reaches the input screen as 400.
  EXPECT_EQ(width, 400);
  // The 17-character answer is cut to the 5-character variable, and input_box answers that length.
  EXPECT_EQ(var(VA), 5);  // the answer, cut to what the variable holds
  EXPECT_EQ(var(VB), 0);
  // The list text is split at '/', and the chosen index 2 puts "six" into h.
  EXPECT_EQ(listed, (std::vector<std::string>{"one", "two", "six"}));
  EXPECT_EQ(var(VC), 2);
  EXPECT_EQ(var(VD), 0);
  EXPECT_EQ(var(VE), -1);
  // An empty pattern reaches the file screen as "*.*", and file_box answers -1.
  EXPECT_EQ(pattern, "*.*");
  EXPECT_EQ(var(VF), 0);
}

TEST_P(SystemBrains, ADialogGivenAConstantStringToFillStopsTheRun) {
  const std::pair<std::string, std::string> cases[] = {
      {R"(a = file_box("abc", "*.txt", 0))",
       "First parameter of FILE_BOX() instruction must be a string variable, not a constant string."},
      {R"(a = input_box("Name", "abc", 0))",
       "Second parameter of INPUT_BOX() instruction must be a string variable, not a constant string."},
  };
  for (const auto& [line, message] : cases) {
    // The stop from the previous case is cleared so that this case's error is reported.
    engine->run.exitRequest = kExitNone;
    run({line});
    EXPECT_TRUE(stopped());
    ASSERT_FALSE(runtimeErrors().empty());
    EXPECT_EQ(runtimeErrors().back(), message);
  }
}

INSTANTIATE_TEST_SUITE_P(Backends, SystemBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
