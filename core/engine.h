#pragma once
// The Engine: one object that owns the engine memory and the state of every subsystem, passed
// explicitly to everything that needs it. Each layer keeps its state in its own struct; the
// higher layers' structs are only declared here and are created and destroyed in app/.

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>

#include "core/automation_settings.h"
#include "core/bitmap_font.h"
#include "core/engine_log.h"
#include "core/engine_memory.h"
#include "core/file_slots.h"
#include "core/launch_parameters.h"
#include "core/random_number.h"
#include "core/string_state.h"
#include "core/tick_clock.h"

namespace quarn {

struct PlatformState;
struct ProjectSession;
struct BrainState;
struct WorldState;
struct BrainLibraryState;
struct VideoState;
struct SceneState;
struct Engine;

// Exit request values. Brains ask for a sub-project with a positive number.
inline constexpr int32_t kExitNone = -1;  // the run goes on
inline constexpr int32_t kExitEndScreen = -2;
inline constexpr int32_t kExitToSystem = -3;
inline constexpr int32_t kExitResumeSaved = -4;
inline constexpr int32_t kRunStopped = INT32_MIN;  // a runtime error ended the run

inline constexpr int32_t kDefaultFrameRate = 30;

// The state of a project run: its pacing, how it ends and what it shows.
struct RunState {
  int32_t frameRate = kDefaultFrameRate;
  uint32_t framePeriod = kTicksPerSecond / kDefaultFrameRate;  // ticks per world step
  uint32_t nextDeadline = 0;                                   // tick at which the next step is due
  int32_t exitRequest = kExitNone;
  bool inProgress = false;  // from the start of the run pipeline to its end
  bool firstFrame = false;  // only while the first frame of a run is drawn
  int32_t passes = 0;       // frame-loop passes of the current (or the last) run
  bool leaveNoted = false;  // the request to leave the program has been logged

  // The debug line at the bottom of the screen, asked for by a brain.
  bool debugRequested = false;
  int32_t debugValue = 0;

  // The index range of the last globals_save or globals_load; a test run loads its globals
  // file over it.
  int32_t globalsFirst = 0;
  int32_t globalsLast = 0;

  // The frame drawing of the world, for the services below it that redraw (pause). Set by the
  // run pipeline for the length of a run.
  std::function<void(Engine&)> drawFrame;

  // Names of the pieces not built yet that have said so already, so that a piece called every
  // step says it once.
  std::set<std::string, std::less<>> notedMissing;
};

// A finished game: which sub-project runs and the save slot its brains chose.
struct GameState {
  int32_t subProject = -1;  // -1 before the first sub-project starts
  int32_t saveSlot = 0;     // set by save, save_x, resume and resume_x
  bool resuming = false;    // the next sub-project starts from the save file of saveSlot
  bool restarted = false;   // reset has started the next copy of the game: one is enough
};

inline constexpr int kFileListStrings = 801;          // indices 0..800
inline constexpr int kElementParameterStrings = 257;  // indices 0..256

// The folders and shared path strings, taken from the string stack at start and kept.
struct EnginePaths {
  EngineString* baseDirectory = nullptr;  // current folder at start, with a trailing "/"
  EngineString* dataDirectory = nullptr;  // base + "data/" for editor tasks, base in a game folder
  EngineString* tempFilePath = nullptr;   // base + "temp.tmp"
  EngineString* scratchPath = nullptr;    // where a path is assembled just before a file operation
};

struct Engine {
  Engine(const LaunchParameters& launch, const AutomationSettings& automation);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  AutomationSettings automation;
  EngineLog log;
  LaunchParameters launch;
  TickClock clock;
  EngineMemory memory;
  StringState strings;
  RandomState random;
  FileSlots files;
  BitmapFont font;

  std::array<EngineString*, kFileListStrings> fileList{};
  std::array<EngineString*, kElementParameterStrings> elementParameters{};
  EnginePaths paths;
  RunState run;
  GameState game;

  bool noEncrypt = false;   // noencrypt.txt was found in the program folder
  bool standAlone = false;  // a finished game rather than an editor task
  bool running = false;     // the world is live (a run's loop, or the whole of a game)
  int32_t currentElement = 0;
  // The two element indices the editor screens share (the one being edited and the one shown).
  int32_t editorElement = 0;
  int32_t editorShownElement = 0;

  std::unique_ptr<PlatformState> platform;
  std::unique_ptr<ProjectSession> session;
  std::unique_ptr<BrainState> brain;
  std::unique_ptr<WorldState> world;           // the running project's world besides the element table
  std::unique_ptr<BrainLibraryState> library;  // the brains' buffers
  std::unique_ptr<VideoState> video;           // the videos playing
  std::unique_ptr<SceneState> scene;           // the running project's resources and scene
};

}  // namespace quarn
