#pragma once
// The project in memory: its element lines and the project-wide values that travel with them,
// and what the project files need to know about the engine around them.

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "core/engine_string.h"
#include "world/element_record.h"
#include "world/warning_sink.h"

namespace quarn {

// Element lines 0..255, plus one spare string so that an insert can rotate it into place.
inline constexpr int kElementLineStrings = kElementCount + 1;

// The view settings a project keeps in the free part of its collision channel file.
struct ProjectViewSettings {
  int32_t sceneDistance = 30;  // metres
  int32_t hoodTop = 0;
  int32_t hoodBottom = 479;
  int32_t hoodType = 0;     // 0..4
  int32_t viewField = 100;  // percent, 1..100
};

struct ProjectState {
  // Taken from the string stack for the life of the engine (see takeProjectLines).
  std::array<EngineString*, kElementLineStrings> lines{};
  int32_t lastElement = 0;  // element count - 1

  std::string headerText;
  std::string backgroundImage;  // trailer field 1, absolute in memory
  int32_t trailerNumber = 1;    // trailer field 2; 0 in a file reads as 1
  std::string sharedList;       // trailer field 3: what a network session shares

  ProjectViewSettings view;
  // Scene values a load resets: fog start and end settings and the scene colour.
  int32_t fogStart = 10240;
  int32_t fogEnd = 15360;
  uint32_t sceneColour = 0xFF000000;

  // Working brain files are numbered 1, 2, 3, ... for the whole life of the process.
  int32_t nextWorkingBrain = 1;
  // Brains whose working file could not be written (an unwritable brains folder), by the
  // working path field 4 names: a save writes them from here rather than losing them.
  std::map<std::string, std::string, std::less<>> heldBrains;

  int32_t elementCount() const { return lastElement + 1; }
  EngineString& line(int32_t i) { return *lines[static_cast<size_t>(i)]; }
  const EngineString& line(int32_t i) const { return *lines[static_cast<size_t>(i)]; }
};

// Takes the line strings from the stack; release them (in reverse) before anything taken
// earlier.
void takeProjectLines(ProjectState& project, StringStack& stack);
void releaseProjectLines(ProjectState& project, StringStack& stack);

// What loading and saving need from the engine around them.
struct ProjectContext {
  std::string_view baseDirectory;  // the program folder, with a trailing "/"
  bool standAlone = false;         // playing a finished game rather than serving the editor
  WarningSink warn;                // skipped or defaulted input
  // Shows "Loading data, please wait..." while a project loads (editor only).
  std::function<void(std::string_view)> showProgress;
  // Scrambles an extracted working brain file in place (stand-alone games only).
  std::function<bool(std::string_view path)> scrambleInPlace;
};

}  // namespace quarn
