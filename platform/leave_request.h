#pragma once
// The request to leave the program: SIGINT, SIGTERM, SIGHUP and the window's close box all
// end in one flag, which the frame loop and every wait read.
//
// The handlers only set an atomic flag (all a signal handler may safely do); the work of
// leaving is done by the code that reads it. A signal that comes while the program is already
// leaving takes its default action, so a program stuck on the way out still ends at once.
//
// SDL's own SIGINT and SIGTERM handlers are turned off: they only queue a quit event, which
// nothing sees while a box or a wait is up, and they do not cover SIGHUP.

namespace quarn {

// Installs the handlers for SIGINT, SIGTERM and SIGHUP and tells SDL to keep its own away.
// Must come before SDL starts its event system.
void installLeaveHandlers();

// Whether the program has been asked to leave. Safe to call at any time, from any thread.
bool leaveRequested();

// Asks the program to leave, as a closed window or a quit event does. `reason` is kept (the
// first one given) for the log; it must be a string that lives for the whole process.
void requestLeave(const char* reason);

// What asked the program to leave ("SIGTERM", "the window's close box"), or "" when nothing did.
const char* leaveReason();

// Forgets the request, for tests that ask to leave many times in one process.
void clearLeaveRequest();

}  // namespace quarn
