#pragma once
// The automation variables that let tests drive the real binary (QUARN_FAST, QUARN_STEPS,
// QUARN_SCRIPT, QUARN_DUMP, QUARN_LOG).

#include <cstdint>
#include <string>

namespace quarn {

struct AutomationSettings {
  bool fast = false;       // QUARN_FAST=1: no real-time pacing
  int32_t steps = -1;      // QUARN_STEPS=N: end each run after N passes; -1 for no limit
  std::string scriptFile;  // QUARN_SCRIPT
  std::string dumpFile;    // QUARN_DUMP
  std::string logFile;     // QUARN_LOG
  bool headless = false;   // SDL_VIDEODRIVER is offscreen or dummy: nobody can answer a dialog
  // QUARN_BOX_WAIT=1: a message box without a scripted answer waits, as a shown box waits for
  // its click, until the program is asked to leave.
  bool boxesWait = false;

  // Dialogs answer by themselves (scripted, or with their first button) instead of waiting.
  bool active() const {
    return fast || steps >= 0 || !scriptFile.empty() || !dumpFile.empty() || !logFile.empty() || headless;
  }
};

AutomationSettings readAutomationSettings();

}  // namespace quarn
