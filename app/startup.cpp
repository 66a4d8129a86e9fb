#include "app/startup.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/main_driver.h"
#include "app/network_start.h"
#include "brain/library/element_sounds.h"
#include "core/engine.h"
#include "core/lookup_tables.h"
#include "core/run_mode_file.h"
#include "platform/display_setup.h"
#include "platform/leave_request.h"
#include "platform/panel_image.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"

namespace quarn {

namespace {

constexpr int kInstanceLooks = 11;
constexpr int kInstanceLookIntervalMs = 500;
// The exit status when the QUARN_SCRIPT file cannot be used; a normal run always ends with 0.
constexpr int kBadScriptExit = 2;

std::string currentDirectoryWithSlash() {
  std::string dir;
  if (char* cwd = getcwd(nullptr, 0)) {
    dir = cwd;
    free(cwd);
  }
  std::replace(dir.begin(), dir.end(), '\\', '/');
  if (dir.empty() || dir.back() != '/') dir += '/';
  return dir;
}

bool exists(const std::string& path) { return access(path.c_str(), F_OK) == 0; }

void setPaths(Engine& engine, ProgramRole role) {
  std::string base = currentDirectoryWithSlash();
  if (static_cast<int32_t>(base.size()) > kMaxPathLength)
    engine.log.warn("The program folder's path is longer than " + std::to_string(kMaxPathLength) +
                    " characters; file names built on it will be refused");
  assign(*engine.paths.baseDirectory, base);
  bool editorTask = role == ProgramRole::Studio && exists(base + kRunModeFileName);
  assign(*engine.paths.dataDirectory, editorTask ? base + "data/" : base);
  assign(*engine.paths.tempFilePath, base + "temp.tmp");
}

void loadStartupData(Engine& engine) {
  std::string data = engine.paths.dataDirectory->str();
  loadFont(engine.font, engine.memory, data + "font.fnt", FontRole::Editor, engine.log);
  loadLookupTables(engine.memory, data, engine.log);
  loadPanelImage(engine.memory, engine.platform->panelPalette, data + "panels.pcx", engine.log);
  fillIdentityTables(engine.memory);
}

// Window and display, in the display mode that config.ini chooses.
bool openWindow(Engine& engine) {
  PlatformState& platform = *engine.platform;
  platform.instanceLock = std::make_unique<InstanceLock>(engine.paths.baseDirectory->str() + ".quarn.lock",
                                                         kInstanceLooks, kInstanceLookIntervalMs);
  switch (platform.instanceLock->state()) {
    case InstanceLock::State::Held:
      break;
    case InstanceLock::State::Busy:
      engine.log.warn("Another copy of the program is still running in this folder; ending");
      return false;
    case InstanceLock::State::Unavailable:
      engine.log.warn("The program folder is read-only; a second copy running here would not be noticed");
      break;
  }
  if (!openDisplay(engine)) return false;
  platform.dialogs.setParentWindow(platform.window.window());
  return true;
}

// Reads QUARN_SCRIPT before anything runs, so that a script that cannot be read stops the
// program before it does any work. False after reporting the error.
bool readScript(Engine& engine) {
  if (engine.automation.scriptFile.empty()) return true;
  AutomationScript script;
  std::string error;
  if (!loadAutomationScript(engine.automation.scriptFile, script, error)) {
    errorBox(engine.platform->dialogs, "QUARN_SCRIPT: %s", error.c_str());
    return false;
  }
  engine.platform->script = std::make_unique<ScriptPlayer>(std::move(script));
  engine.platform->script->watchLog(engine);
  return true;
}

// The joysticks, after the script's virtual ones are attached so that the set-up finds them.
bool openJoysticks(Engine& engine) {
  PlatformState& platform = *engine.platform;
  // Headless, the window never has the focus that SDL otherwise wants before it reads joysticks.
  if (engine.automation.active()) SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (platform.script) {
    std::string error;
    if (!platform.script->attachJoysticks(error)) {
      errorBox(platform.dialogs, "QUARN_SCRIPT: %s", error.c_str());
      return false;
    }
  }
  platform.joysticks.setUp(engine.log);
  return true;
}

void warnAboutAutomation(Engine& engine) {
  const char* steps = std::getenv("QUARN_STEPS");
  if (steps && *steps && engine.automation.steps < 0)
    engine.log.warn(std::string("QUARN_STEPS=") + steps +
                    " is not a number of passes; runs have no pass limit");
}

void shutDown(Engine& engine) {
  // A request to leave that came outside a run (during start-up, in an editor screen) is
  // logged here, so that the log always says why the program ended.
  leaveRequestedInRun(engine);
  // The program's scratch copies (unscrambled game files, the visual editor's working copy):
  // nothing of the user's lives under these names, and a run that was asked to leave may not
  // have got as far as deleting them.
  std::remove(engine.paths.tempFilePath->str().c_str());
  std::remove((engine.paths.dataDirectory->str() + "temp.tmp").c_str());
  PlatformState& platform = *engine.platform;
  closeNetworkSession(engine);
  platform.sound.shutDown();
  platform.script.reset();
  platform.joysticks.close();
  platform.presenter.attach(nullptr);
  platform.dialogs.setParentWindow(nullptr);
  platform.window.close();
  platform.instanceLock.reset();
}

}  // namespace

int runProgram(int argc, char** argv, ProgramRole role) {
  // First, so that a signal at any later moment asks the program to leave rather than
  // killing it half-way through a task, and before SDL would put its own handlers in.
  installLeaveHandlers();
  AutomationSettings automation = readAutomationSettings();
  LaunchParameters launch = parseCommandLine(joinArguments(argc, argv));
  // The engine constructor starts the clock, allocates the arenas and takes the strings.
  Engine engine(launch, automation);
  if (launch.count > 0) {
    std::string values;
    for (int32_t i = 0; i < launch.count; ++i) values += (i ? ", " : "") + std::to_string(launch.values[i]);
    engine.log.warn("Command-line parameters: " + values);
  }
  warnAboutAutomation(engine);
  if (!readScript(engine)) return kBadScriptExit;
  setPaths(engine, role);
  loadStartupData(engine);
  int status = 0;
  if (openWindow(engine)) {
    // The session starts in the window: without network.ini its dialog is drawn there.
    if (exists(engine.paths.baseDirectory->str() + "netmode.ini") &&
        !startNetworkSession(engine, networkConnectionDialog)) {
      shutDown(engine);
      SDL_Quit();
      return 0;
    }
    // After the display: config.ini has been read and checked by then.
    const EngineSettings& settings = engine.platform->settings;
    startSoundSystem(engine, SoundSettings{settings.sound, settings.soundMixing});
    if (openJoysticks(engine))
      runMainDriver(engine, role == ProgramRole::Game);
    else
      status = kBadScriptExit;
  }
  shutDown(engine);
  SDL_Quit();
  return status;
}

}  // namespace quarn
