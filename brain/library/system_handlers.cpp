/*
 * Carries out the brain instructions that reach outside the engine: file checks, shell commands,
 * the local clock and hardware ports. Commands come from a string argument through commandOf,
 * which turns every backslash into a slash. They then go to shell, which spawns /bin/sh and waits
 * for it. runProgram restarts frame pacing after that wait, while runTask relies on the shell
 * putting the command in the background, so its wait ends at once. Both port instructions share
 * one flag in the library state, so their warning is logged at most once per engine.
 */
#include "brain/library/system_handlers.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <vector>

#include "core/file_ops.h"
#include "brain/library/library_state.h"
#include "platform/run_control.h"

// The process environment, handed unchanged to every shell that is spawned.
extern char** environ;

namespace quarn::handlers {

namespace {

// Starts /bin/sh with these arguments after "sh" and waits for that shell: its wait status, or
// -1 when it could not be started.
int shell(std::initializer_list<const char*> arguments) {
  // posix_spawn takes its arguments as char* const*, so the literals are cast; argv[0] is "sh" and
  // the list must end with nullptr.
  std::vector<char*> argv{const_cast<char*>("sh")};
  for (const char* a : arguments) argv.push_back(const_cast<char*>(a));
  argv.push_back(nullptr);
  pid_t pid = 0;
  // With no file actions and no attributes, the shell inherits the engine's descriptors; a
  // non-zero result means no child exists, so there is nothing to wait for.
  if (posix_spawn(&pid, "/bin/sh", nullptr, nullptr, argv.data(), environ) != 0) return -1;
  int status = 0;
  // A wait interrupted by a signal is retried; any other failure gives -1. The raw status is
  // returned, and callers decode it with WIFEXITED and WEXITSTATUS.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

// Both callers treat an empty result as nothing to run.
std::string commandOf(Engine* engine, int32_t s) {
  return shellCommand(stringOrEmpty(engine->memory, brainLibrary(*engine).buffers, s));
}

std::tm localNow() {
  std::time_t now = std::time(nullptr);
  std::tm t{};
  // localtime_r fills the caller's zeroed tm instead of a shared static one.
  localtime_r(&now, &t);
  return t;
}

void notePorts(Engine* engine) {
  BrainLibraryState& library = brainLibrary(*engine);
  // The flag is set before the warning, so only the first port instruction of an engine logs.
  if (library.portsNoted) return;
  library.portsNoted = true;
  engine->log.warn(
      "Hardware ports cannot be reached by a program on Linux: input_b, input_w and input_d answer 0, "
      "output_b, output_w and output_d do nothing");
}

}  // namespace

std::string shellCommand(std::string_view text) {
  std::string command(text);
  // Every backslash is replaced, even inside quotes: "tools\go.sh a\b" becomes "tools/go.sh a/b".
  std::replace(command.begin(), command.end(), '\\', '/');
  return command;
}

int32_t fileExists(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  // The borrowed engine string must go back to the stack on every path. When s names no path the
  // answer is 0 without any check of the file.
  EngineString& path = engine->strings.stack.take();
  int32_t exists = pathArgument(*engine, s, path) ? quarn::fileExists(path) : 0;
  engine->strings.stack.release(path);
  return exists;
}

int32_t runProgram(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::string command = commandOf(engine, s);
  // An empty command answers -1 without starting a shell.
  if (command.empty()) return -1;
  int status = shell({"-c", command.c_str()});
  // The frame loop does not try to catch up the time spent waiting.
  restartPacing(*engine);
  // A shell that ended by itself gives its exit code: "exit 3" answers 3. A spawn or wait failure,
  // or an end by a signal, answers -1.
  return status >= 0 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int32_t runTask(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::string command = commandOf(engine, s);
  if (command.empty()) return 0;
  // The shell puts the command in the background and ends at once, so nothing is left to wait
  // for: the command goes on as a child of the system.
  int status = shell({"-c", "eval \"$1\" &", "sh", command.c_str()});
  // The command travels as $1 (with "sh" as $0) rather than being pasted into the -c script, and
  // eval runs it in the background. A shell exit of 0 answers -1 (started); anything else answers
  // 0.
  return status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0 ? -1 : 0;
}

// Each instruction reads the clock on its own. tm_year counts from 1900 and tm_mon from 0, hence
// the additions.
int32_t year(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_year + 1900; }
int32_t month(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_mon + 1; }
int32_t day(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_mday; }
int32_t hour(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_hour; }
int32_t minute(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_min; }
int32_t second(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return localNow().tm_sec; }

int32_t portInput(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Always answers 0.
  notePorts(engine);
  return 0;
}

int32_t portOutput(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // The value is dropped and the answer is 0.
  notePorts(engine);
  return 0;
}

}  // namespace quarn::handlers
