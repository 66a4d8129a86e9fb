#pragma once
// What a brain may ask of the system around the engine: files, other programs, the local date
// and time, and the hardware ports of old machines (which a program cannot reach here).

#include <string>
#include <string_view>

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// -1 when the file named by s can be opened for reading, else 0.
int32_t fileExists(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);

// Runs the command line s with the system shell (/bin/sh -c) and waits for it to end; "\" in
// it becomes "/", as in every path a brain gives. Answers its exit status (0..255), or -1 when
// it could not be started or did not end by itself. The wait is not caught up by the frame loop.
int32_t runProgram(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// Starts the command line s the same way and goes on at once: -1 when it was started, else 0.
int32_t runTask(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// The command line run and run_task hand to the shell.
std::string shellCommand(std::string_view text);

// The local date and time: the year (2026), month 1..12, day 1..31, hour 0..23, minute,
// second 0..60.
int32_t year(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t month(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t day(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t hour(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t minute(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t second(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

// Hardware ports cannot be reached by a user program on Linux: the input instructions answer
// 0, the output instructions do nothing, and the log says so once.
int32_t portInput(Engine* engine, int32_t port, int32_t, int32_t, int32_t, int32_t);
int32_t portOutput(Engine* engine, int32_t port, int32_t v, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kSystemBindings[] = {
    bind<&fileExists>("file_exists"),
    bind<&runProgram>("run"),
    bind<&runTask>("run_task"),
    bind<&year>("year"),
    bind<&month>("month"),
    bind<&day>("day"),
    bind<&hour>("hour"),
    bind<&minute>("minute"),
    bind<&second>("second"),
    bind<&portInput>("input_b"),
    bind<&portInput>("input_w"),
    bind<&portInput>("input_d"),
    bind<&portOutput>("output_b"),
    bind<&portOutput>("output_w"),
    bind<&portOutput>("output_d"),
};

}  // namespace quarn::handlers
