#pragma once
// Program control: ending the run, pausing, the frame rate, the debug line, the message box,
// and what a brain may ask about how the program runs.

#include <string>
#include <vector>

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"
#include "platform/dialogs.h"

namespace quarn::handlers {

// Sets the exit request to v: the run ends after this step. Answers 0.
int32_t exitRun(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
// Sets the exit request to v when any input is held or the mouse has left the position it had
// when the run began (taken at the first call of the run, and again at each call of the four
// steps before the first frame). Answers 0.
int32_t anyInputExit(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t pause(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t maxFramerate(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// 15..250 steps per second for the rest of the process; other values are ignored. Answers 0.
int32_t maxFramerateSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
// m AND (1 in a finished game + 2 while the world is live).
int32_t exemode(Engine* engine, int32_t m, int32_t, int32_t, int32_t, int32_t);
// -1 when the tick counter (ticks since the brains were compiled) is below limit, both taken
// as unsigned, and a multiple of n, which must be a power of two (counter AND (n - 1) = 0).
int32_t everyTics(Engine* engine, int32_t n, int32_t limit, int32_t, int32_t, int32_t);
// Shows v on the debug line at the bottom of every drawn frame from now on. Answers v.
int32_t debug(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);

// The system message box with text s and an empty caption. buttons: 1 OK and Cancel, 2 Yes and
// No, 3 Yes, No and Cancel, otherwise OK. icon: 0 warning, 1 information, 2 question (shown
// with the information icon: the system box has no question icon), 3 error, otherwise none.
// default 1, 2 or 3 makes the second, third or fourth button the default, where there is one.
// Answers OK 1, Cancel 0, No 2, Yes 3, or -1 when the box was closed without a button.
// While it is open the screen is black and the cursor shown; the time it takes is not caught
// up by the frame loop.
int32_t msgBox(Engine* engine, int32_t s, int32_t buttons, int32_t icon, int32_t defaultButton, int32_t);

// The box msg_box shows, and what each of its buttons answers.
struct MessageBoxChoice {
  DialogRequest request;
  std::vector<int32_t> answers;  // by button index
};
MessageBoxChoice messageBoxChoice(std::string text, int32_t buttons, int32_t icon, int32_t defaultButton);

inline constexpr HandlerBinding kProgramBindings[] = {
    bind<&exitRun>("exit"),
    bind<&anyInputExit>("any_input_exit"),
    bind<&pause>("pause"),
    bind<&maxFramerate>("max_framerate"),
    bind<&maxFramerateSet>("max_framerate_set"),
    bind<&exemode>("exemode"),
    bind<&debug>("debug"),
    bind<&everyTics>("every_tics"),
    bind<&msgBox>("msg_box"),
};

}  // namespace quarn::handlers
