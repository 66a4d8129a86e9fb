#pragma once
// The services a running project offers its brains and the run pipeline: the frame rate, the
// runtime error box, pause, the debug line, and showing the UiSurface.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct Engine;
struct RunState;

// Sets the rate for the rest of the process when 15 <= rate <= 250: the frame period becomes
// 4500 / rate ticks. Other values are ignored.
void setMaxFrameRate(RunState& run, int32_t rate);

// The next step is due one frame period from now: time spent outside the loop (a box, a
// pause) is not caught up.
void restartPacing(Engine& engine);

// Whether the program has been asked to leave (platform/leave_request.h), and what that means
// for the run in progress: in a finished game the exit request becomes -3, so the game leaves
// without its end screen as a brain's exit -3 does; in an editor task the run ends as Esc ends
// it, with the exit request it has, and the task finishes normally. Logs the request once.
bool leaveRequestedInRun(Engine& engine);

// Shows a brain's runtime error: the screen goes black, a system box with the caption
// "Runtime Error" shows the text, and the run is stopped (exit request RunStopped).
void runtimeErrorBox(Engine& engine, const std::string& text);

// The brain instruction pause: draws the frame, waits half a second (not under QUARN_FAST),
// then waits for any input. Answers 0.
int32_t pauseRun(Engine& engine);

// The line "Debug value: N (HEX: 0xHHHHHHHH)" on a bar across the bottom of the UiSurface,
// then the UiSurface shown.
void drawDebugDisplay(Engine& engine, int32_t value);

// The brain instruction input_process: polls the mouse (which handles the waiting window
// events) and restarts the pacing, so that time a brain spends is not caught up.
void inputProcess(Engine& engine);

// The brain instruction any_input_exit: sets the exit request to `value` when the mouse is not
// at the position the editor display last recorded, or when any input is held.
void anyInputExit(Engine& engine, int32_t value, int32_t recordedMouseX, int32_t recordedMouseY);

// Shows the UiSurface in the window through the UiSurface palette.
void presentUiSurface(Engine& engine);

// Paints every drawing surface and the window black.
void clearSurfaces(Engine& engine);

// "<what> is not available yet" in the log, once per process for each `what`: for the pieces
// of a run that other parts of the system have not built yet.
void noteMissing(Engine& engine, std::string_view what);

}  // namespace quarn
