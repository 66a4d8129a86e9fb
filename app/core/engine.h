#pragma once
// The Engine: one object that owns the engine memory and the state of every subsystem, passed
// explicitly to everything that needs it. Each layer keeps its state in its own struct; the
// higher layers' structs are only declared here and are created and destroyed in app/.

#include <array>
#include <cstdint>
#include <memory>

#include "app/core/automation_settings.h"
#include "app/core/bitmap_font.h"
#include "app/core/engine_log.h"
#include "app/core/engine_memory.h"
#include "app/core/file_slots.h"
#include "app/core/launch_parameters.h"
#include "app/core/random_number.h"
#include "app/core/string_state.h"
#include "app/core/tick_clock.h"

namespace quarn {

struct PlatformState;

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

  bool noEncrypt = false;   // noencrypt.txt was found in the program folder
  bool standAlone = false;  // a finished game rather than an editor task
  bool running = false;
  int32_t currentElement = 0;
  // The two element indices the editor screens share (the one being edited and the one shown).
  int32_t editorElement = 0;
  int32_t editorShownElement = 0;

  std::unique_ptr<PlatformState> platform;
};

}  // namespace quarn
