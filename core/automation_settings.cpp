/*
 * Reads the automation settings from the environment; a variable that is not set counts as empty
 * text.
 */
#include "core/automation_settings.h"

#include <cstdlib>
#include <string_view>

namespace quarn {

namespace {
std::string env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}
}  // namespace

AutomationSettings readAutomationSettings() {
  AutomationSettings s;
  s.fast = env("QUARN_FAST") == "1";
  std::string steps = env("QUARN_STEPS");
  if (!steps.empty()) {
    char* end = nullptr;
    long n = std::strtol(steps.c_str(), &end, 10);
    // QUARN_STEPS must be a decimal whole number from 0 to INT32_MAX with nothing after it. "12"
    // gives 12, while "12x" or "-1" leaves -1.
    if (end && *end == '\0' && n >= 0 && n <= INT32_MAX) s.steps = static_cast<int32_t>(n);
  }
  s.scriptFile = env("QUARN_SCRIPT");
  s.dumpFile = env("QUARN_DUMP");
  s.logFile = env("QUARN_LOG");
  s.boxesWait = env("QUARN_BOX_WAIT") == "1";
  std::string driver = env("SDL_VIDEODRIVER");
  // Only these two SDL video drivers count as headless.
  s.headless = driver == "offscreen" || driver == "dummy";
  return s;
}

}  // namespace quarn
