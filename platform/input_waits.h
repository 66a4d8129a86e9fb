#pragma once
// The blocking waits for input that runs and screens are built on.
//
// Under automation nobody may be at the keyboard, so a wait never hangs: a wait that the input
// so far cannot end takes the script's next line early; with no line left, a wait for release
// lets go of what the script holds, and a wait for new input ends (and says so in the log).
//
// Every wait ends as soon as the program is asked to leave (platform/leave_request.h).

namespace quarn {

struct Engine;

// Until no key and no mouse button is held, twenty times over, emptying the KeyQueue each time.
void waitKeysReleased(Engine& engine);
// Polls the mouse until no button is held.
void waitMouseReleased(Engine& engine);
// Until no button is held, then until one is.
void waitClick(Engine& engine);
// Until the held key, the mouse buttons and the buttons of both joysticks are all clear, then
// until one of them is not.
void waitAnyInput(Engine& engine);

// Whether anything counts as input now: the held key, a mouse button or a joystick button
// (the brain instruction any_input). Reads the held key; does not poll.
bool anyInputHeld(Engine& engine);

}  // namespace quarn
