#pragma once
// QUARN_SCRIPT: scripted input for tests, delivered as the same SDL events (and virtual
// joysticks) that real devices produce, so the engine's own input code reads it.
//
// Each line is "<pass> <command>": the command comes due at the start of that frame-loop pass
// of the current run, before the pass polls its input. The format is described in
// docs/automation.md.

#include <SDL2/SDL_joystick.h>
#include <SDL2/SDL_scancode.h>

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

struct Engine;

enum class ScriptVerb {
  KeyDown,
  KeyUp,
  KeyTap,
  Type,
  Move,
  Press,
  Release,
  Wheel,
  JoyAxis,
  JoyHat,
  JoyButton,
  Shot,
  Answer,
  Text,
  Close,
  Wait,
};

struct ScriptCommand {
  int32_t lineNumber = 0;
  int32_t block = 1;  // the run it belongs to, counting from 1
  int32_t pass = 0;
  ScriptVerb verb = ScriptVerb::KeyTap;
  // KeyDown/Up/Tap: a = set-1 scan code. Move: a, b = x, y. Press/Release: a = button bit.
  // Wheel: a = notches. Joy*: a = joystick (0 or 1), b = axis, hat or button, c = value
  // (an SDL hat value, a raw axis value, or 1/0 for a button held or let go). Answer: a =
  // button number from 1.
  int32_t a = 0;
  int32_t b = 0;
  int32_t c = 0;
  std::string text;  // Type, Text, Wait: the text; Shot: the file
};

struct AutomationScript {
  std::string fileName;                 // for the messages about its lines
  std::vector<ScriptCommand> commands;  // in file order, which is also the order they come due
  int32_t joysticks = 0;                // how many virtual joysticks the script drives (0..2)
};

// Reads script text; on a line it cannot read, answers false with `error` naming the file and
// the line ("FILE:LINE: what is wrong").
bool parseAutomationScript(std::string_view text, std::string_view fileName, AutomationScript& script,
                           std::string& error);
// Reads the script file; a file that cannot be read is an error too.
bool loadAutomationScript(const std::string& path, AutomationScript& script, std::string& error);

class ScriptPlayer {
 public:
  explicit ScriptPlayer(AutomationScript script);
  ~ScriptPlayer();
  ScriptPlayer(const ScriptPlayer&) = delete;
  ScriptPlayer& operator=(const ScriptPlayer&) = delete;

  // Adds the virtual joysticks the script drives. Must come before the joysticks are set up,
  // so that they are found as joystick 1 and 2 on a machine without joysticks of its own.
  bool attachJoysticks(std::string& error);

  // A run starts: the lines of its block with pass 0 come due.
  void startRun(Engine& engine);
  // The lines of the current block up to this pass come due.
  void beginPass(Engine& engine, int32_t pass);
  // The run has ended: the lines of its block not yet due come due now (a late shot saves
  // the last frame shown; late answers wait for the next boxes).
  void endRun(Engine& engine);

  // Has the log note the texts that `wait` lines wait for. Done by the first call that has
  // the engine; call it at once to watch the log from the start.
  void watchLog(Engine& engine);

  // For waits that nothing else can end: the next line of the current block comes due early.
  // False when the block has no line left. A `wait` line whose text has not been logged holds
  // the lines after it: the call then pauses a moment and answers true.
  bool deliverNext(Engine& engine);
  // Whether the script holds keys, mouse buttons or joystick buttons down.
  bool holdsInput() const;
  // Lets go of every key and button the script holds.
  void releaseHeld(Engine& engine);

 private:
  void perform(Engine& engine, const ScriptCommand& command);
  void keyEvent(Engine& engine, SDL_Scancode sc, bool down, bool withText);
  void typeText(Engine& engine, std::string_view utf8);
  void mouseButton(Engine& engine, uint32_t bit, bool down);
  uint16_t modifiers() const;

  // Whether the `wait` line at next_ lets the lines after it come: its text was logged, or it
  // has waited its longest (which the log says).
  bool waitOver(Engine& engine);

  AutomationScript script_;
  bool watching_ = false;
  uint64_t waitStartedMs_ = 0;  // when the `wait` line at next_ started waiting; 0: it has not
  size_t next_ = 0;
  int32_t block_ = 1;
  int32_t runsStarted_ = 0;
  std::array<bool, SDL_NUM_SCANCODES> keysHeld_{};
  uint32_t buttonsHeld_ = 0;
  int32_t mouseWindowX_ = -1;  // where the script's pointer is, in window pixels; -1 before any move
  int32_t mouseWindowY_ = -1;
  std::array<SDL_Joystick*, 2> joysticks_{};
  std::array<uint32_t, 2> joystickButtonsHeld_{};
  bool joystickSystemStarted_ = false;
};

}  // namespace quarn
