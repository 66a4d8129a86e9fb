/*
 * Runs a project from the editor. runProject waits for keys and mouse to be released and clears
 * the globals, then optionally loads them from temp/globvars.dat. It has the world load data,
 * initialise objects and compile brains behind notices, and saves the collision channels. After
 * four pre-roll world steps and a silent first draw, it runs the frame loop through RunLoopWork,
 * then puts back the font, channels, settings and scene. RunLoopWork::step fixes the order within
 * a pass: input, race update, collision pairs, joysticks, world step. TickPacingClock supplies the
 * engine clock and a 1 ms yield.
 */
#include "app/run_pipeline.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/crlf_lines.h"
#include "core/engine.h"
#include "core/file_bytes.h"
#include "core/file_ops.h"
#include "core/text_library.h"
#include "editor/editor_messages.h"
#include "platform/dialogs.h"
#include "platform/input_waits.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"

namespace quarn {

namespace {

constexpr uint32_t kClearedGlobals = 2048;
// Masks indices into 0..2047; index 2050, for example, lands on 2.
constexpr int32_t kGlobalIndexMask = 2047;
constexpr uint32_t kLowStringMemory = 80000;
constexpr int kPreRollSteps = 4;

// temp/globvars.dat: one decimal number per line, read into the globals over the range of the
// last globals_save or globals_load, each index taken modulo 2048. The file ending first ends
// the read.
void loadTestRunGlobals(Engine& engine, EngineString& path) {
  assign(path, engine.paths.baseDirectory->str() + "temp/globvars.dat");
  std::string bytes;
  // Any result other than Ok leaves the just-cleared globals untouched.
  if (readFileBytes(path.str(), arenaCapacity(Arena::FileBuffer), bytes) != FileRead::Ok) return;
  std::vector<std::string> lines = splitCrlfLines(bytes);
  auto* globals = engine.memory.at<int32_t>(Arena::GlobalVariables);
  EngineString& line = engine.strings.stack.take();
  size_t next = 0;
  // With globalsFirst 10, globalsLast 12 and a file of two lines, only globals 10 and 11 are set.
  for (int64_t i = engine.run.globalsFirst; i <= engine.run.globalsLast && next < lines.size(); ++i) {
    assign(line, lines[next++]);
    globals[i & kGlobalIndexMask] = value(engine.strings, line);
  }
  engine.strings.stack.release(line);
}

}  // namespace

// The font files of the run ("font8.fnt") and of the editor ("font.fnt").
void switchFont(Engine& engine, const char* name, FontRole role) {
  loadFont(engine.font, engine.memory, engine.paths.dataDirectory->str() + name, role, engine.log);
}

uint8_t RunLoopWork::step(int32_t pass) {
  PlatformState& platform = *engine_.platform;
  if (platform.script) platform.script->beginPass(engine_, pass);
  pollMouse(engine_);
  // Keys are read only when readsKeys_ is set; otherwise the step returns 0 instead of a scan
  // code.
  if (readsKeys_) readKey(platform.input, engine_.strings.result);
  world_.raceUpdate(engine_);
  world_.proximityPairs(engine_);
  platform.joysticks.poll(0, platform.input);
  platform.joysticks.poll(1, platform.input);
  world_.worldStep(engine_);
  return readsKeys_ ? platform.input.currentScanCode : 0;
}

void RunLoopWork::draw() { world_.drawFrame(engine_); }
bool RunLoopWork::leaving() { return leaveRequestedInRun(engine_); }

uint32_t TickPacingClock::now() { return engine_.clock.now(); }
// Sleeping 1 ms keeps the wait for the next tick from spinning the CPU.
void TickPacingClock::yield() { SDL_Delay(1); }

void loadWithNotices(Engine& engine, RunWorld& world) {
  editorMessageBox(engine, "Loading data, please wait...", "", "");
  world.loadData(engine);
  editorMessageBox(engine, "Initializing objects, please wait...", "", "");
  world.initialiseObjects(engine);
  editorMessageBox(engine, "Compiling brains, please wait...", "", "");
  world.compileBrains(engine);
  // The empty text clears the last notice.
  editorMessageBox(engine, "", "", "");
}

void runProject(Engine& engine, RunWorld& world, PacingClock& clock) {
  RunState& run = engine.run;
  PlatformState& platform = *engine.platform;
  if (platform.script) platform.script->startRun(engine);

  // 1. A path string for the run's files; no key or button may still be down from before.
  EngineString& path = engine.strings.stack.take();
  waitKeysReleased(engine);
  waitMouseReleased(engine);

  // 2-5. The run begins with cleared globals (or those of the editor's globals file).
  run.inProgress = true;
  world.saveSettings(engine);
  // 2048 words of 4 bytes each, i.e. 8192 bytes, are zeroed before the globals file is read over
  // them.
  std::memset(engine.memory.base(Arena::GlobalVariables), 0, kClearedGlobals * 4);
  loadTestRunGlobals(engine, path);
  run.exitRequest = kExitNone;
  run.passes = 0;
  engine.running = true;

  // 6-9.
  loadWithNotices(engine, world);

  // 10-14.
  clearSurfaces(engine);
  world.startSounds(engine);
  const uint8_t* channels = engine.memory.base(Arena::CollisionChannels);
  // A copy of the whole channel arena is copied back after the loop, so channel changes made
  // during the run do not outlast it.
  std::vector<uint8_t> savedChannels(channels, channels + arenaCapacity(Arena::CollisionChannels));
  switchFont(engine, "font8.fnt", FontRole::Run);
  // Shows the remaining byte count when fewer than 80000 bytes are free.
  if (uint32_t freeBytes = engine.strings.stack.freeBytes(); freeBytes < kLowStringMemory)
    valueBox(platform.dialogs, freeBytes, "Warning! Internal string memory low.");

  // 15-18. Brains set their elements up in four steps before anything is shown.
  run.drawFrame = [&world](Engine& e) { world.drawFrame(e); };
  for (int i = 0; i < kPreRollSteps; ++i) world.worldStep(engine);
  run.firstFrame = true;
  world.drawFrame(engine);
  run.firstFrame = false;
  world.resetFrameRedraw(engine);
  // The first deadline is one frame period after the silent draw, so the loop starts on schedule.
  run.nextDeadline = clock.now() + run.framePeriod;
  RunLoopWork work(engine, world);
  // The automation settings can run the loop fast or for a set number of steps.
  runFrameLoop(run, clock, work, {engine.automation.fast, engine.automation.steps});
  run.drawFrame = nullptr;
  if (platform.script) platform.script->endRun(engine);

  // 19. Everything the run changed goes back.
  switchFont(engine, "font.fnt", FontRole::Editor);
  std::memcpy(engine.memory.base(Arena::CollisionChannels), savedChannels.data(), savedChannels.size());
  savedChannels = {};
  engine.running = false;
  world.restoreSettings(engine);
  run.inProgress = false;
  // tearDownScene runs only after the settings are restored and inProgress is cleared.
  world.tearDownScene(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  world.closeVideoWindow(engine);
  engine.strings.stack.release(path);
}

void reportExitRequest(Engine& engine) {
  int32_t exit = engine.run.exitRequest;
  // No exit and a stopped run show nothing. Any value other than the end screen or the system exit
  // is shown as a sub-project number.
  if (exit == kExitNone || exit == kRunStopped) return;
  std::string text = exit == kExitEndScreen  ? "When compiled, exit to end screen"
                     : exit == kExitToSystem ? "When compiled, exit directly to Windows"
                                             : "When compiled, exit to sub-project " + std::to_string(exit);
  editorMessageBox(engine, text, " OK ", "");
}

}  // namespace quarn
