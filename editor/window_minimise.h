#pragma once
// The minimise box of the editor's panels: the program's window goes to the task bar, the
// screen waits until the user brings it back, then shows its picture again.

namespace quarn {

struct Engine;

// Minimises the window and waits while it stays minimised (a program asked to leave, or a
// script with nothing more to give, stops the wait); then presents the UiSurface again so the
// restored window shows the screen it left. A window system that does not minimise the window
// (a headless display) leaves it as it is and the call returns at once.
void minimiseWindowAndWait(Engine& engine);

}  // namespace quarn
