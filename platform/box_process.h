#pragma once
// A system message box shown by a process of its own.
//
// SDL_ShowMessageBox holds its caller until the box is answered, and nothing can take the box
// down from outside: a program showing one could not leave when asked to. A box in a child
// process can be ended, so the program goes on watching for a request to leave (a signal, the
// close box) while the box is up, and takes the box down when one comes.
//
// The child is this same program started with kMessageBoxArgument: it reads the request from
// its standard input, shows it, and writes the number of the button chosen. It runs in a
// process group of its own, so Ctrl+C in a terminal reaches the program, which decides; and
// it goes when the program goes.

#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs.h"

namespace quarn {

// The command-line argument that makes the program a box process.
inline constexpr std::string_view kMessageBoxArgument = "--message-box";

enum class BoxOutcome {
  Answered,  // `answer` is the button chosen, or -1 when the box was closed without one
  GaveWay,   // the program was asked to leave; the box was taken down
  Failed,    // the box process could not start or could not show the box; see `error`
};

struct BoxResult {
  BoxOutcome outcome = BoxOutcome::Failed;
  int answer = -1;
  std::string error;
};

// The request as bytes for the box process, and back. Decoding answers false on bytes that
// are not a whole request.
std::string encodeBoxRequest(const DialogRequest& request);
bool decodeBoxRequest(std::string_view bytes, DialogRequest& request);

// Runs `command` (the program and its arguments) as the box process for `request` and waits
// for its answer, or until leaveRequested(); meanwhile the close box of the program's window
// is watched for (takeLeaveEvents).
BoxResult showBoxInProcess(const std::vector<std::string>& command, const DialogRequest& request);

// The command that starts this program as a box process.
std::vector<std::string> messageBoxCommand();

// The box process itself: reads a request from standard input, shows it with
// SDL_ShowMessageBox and writes the answer to standard output. The process's exit status:
// 0 when the box was shown, 1 when it could not be (the reason on standard error).
int runMessageBoxProcess();

}  // namespace quarn
