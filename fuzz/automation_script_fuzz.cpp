// Arbitrary bytes as a QUARN_SCRIPT file: either every line is read into a command whose
// values lie in their ranges, or the error names the file and a line.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/automation_script.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AutomationScript script;
  std::string error;
  if (!parseAutomationScript(text, "fuzz.txt", script, error)) {
    check(error.rfind("fuzz.txt:", 0) == 0);
    return 0;
  }
  check(script.joysticks >= 0 && script.joysticks <= 2);
  int32_t block = 1;
  int32_t pass = 0;
  for (const ScriptCommand& c : script.commands) {
    check(c.pass >= 0 && c.block >= block);
    if (c.block == block) check(c.pass >= pass);
    block = c.block;
    pass = c.pass;
    switch (c.verb) {
      case ScriptVerb::KeyDown:
      case ScriptVerb::KeyUp:
      case ScriptVerb::KeyTap:
        check(c.a >= 1 && c.a <= 255);
        break;
      case ScriptVerb::JoyAxis:
        check(c.a >= 0 && c.a <= 1 && c.b >= 0 && c.b <= 5);
        break;
      case ScriptVerb::JoyHat:
        check(c.a >= 0 && c.a <= 1 && c.b >= 0 && c.b <= 3);
        break;
      case ScriptVerb::JoyButton:
        check(c.a >= 0 && c.a <= 1 && c.b >= 0 && c.b <= 31);
        break;
      case ScriptVerb::Answer:
        check(c.a >= 1);
        break;
      default:
        break;
    }
  }
  return 0;
}
