#pragma once
// The main driver: reads runmode.ini and performs the one task it names, or plays the game
// folder when there is no runmode.ini.

#include <cstdint>

namespace quarn {

struct Engine;

struct RunModeTask {
  int32_t runMode;
  const char* name;
  bool saveAfter;  // a task that writes the editor settings and the project back when it ends
  // Performs the task; false when it ended without anything to save (for instance, the user
  // picked no file), so that a saving task then leaves the files as they were.
  bool (*perform)(Engine& engine);
};

// The task for a RunMode, or nullptr for the modes that do nothing (4, 10, 11, 12, others).
const RunModeTask* findRunModeTask(int32_t runMode);

// A game program (`gameProgram`) plays its folder whatever runmode.ini says.
void runMainDriver(Engine& engine, bool gameProgram = false);

// RunMode 1: delete temp/wasok.dat, run the project, report it, save a recorded track, and
// write temp/wasok.dat holding "wasok" as proof that the run ended normally.
bool testRun(Engine& engine);

}  // namespace quarn
