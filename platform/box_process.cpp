/*
 * Shows a message box in a child process so the program can keep watching for a request to leave
 * while the box is up. The request is turned into length-prefixed fields, written whole into a
 * pipe, and the child is spawned with that pipe as its standard input and a second pipe as its
 * standard output. The parent polls the child with WNOHANG every few milliseconds and kills the
 * child's process group when leaving is requested; otherwise it reads the button number the child
 * printed. The child side decodes the same fields, shows the box with SDL, prints the chosen index
 * and arms a parent-death signal so it goes when the program goes.
 */
#include "platform/box_process.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <charconv>
#include <cstdio>
#include <cstring>

#include "platform/leave_request.h"
#include "platform/window_input.h"

// The spawned box process inherits the program's whole environment through this.
extern char** environ;

namespace quarn {

namespace {

// Leads every request; decodeBoxRequest refuses bytes that do not start with it.
constexpr std::string_view kMagic = "quarn-box 1\n";
// Boxes show at most a few thousand characters; the cap keeps the whole request within the
// pipe's buffer, so it is written before the child starts and no write can block or fail.
constexpr size_t kMaxTextBytes = 16 * 1024;
constexpr size_t kMaxButtons = 16;
// How long the parent sleeps between checks on the box process and on leave requests.
constexpr Uint32 kWatchSliceMs = 10;

// A field is its byte count in decimal, a colon, then the bytes, so "abc" becomes "3:abc" and
// bytes with colons or newlines in them pass through unchanged.
void putField(std::string& out, std::string_view field) {
  out += std::to_string(field.size());
  out += ':';
  out += field;
}

void putNumber(std::string& out, int number) { putField(out, std::to_string(number)); }

// Reads one "<length>:<bytes>" field from the front of `in`.
bool takeField(std::string_view& in, std::string& field) {
  // The colon must be present and the length must be all digits up to it. With "3:abcX", colon is
  // 1, length is 3, and 6 - 1 - 1 = 4 bytes remain, so "abc" is taken and "X" is left in `in`.
  size_t colon = in.find(':');
  if (colon == std::string_view::npos) return false;
  size_t length = 0;
  auto [end, ec] = std::from_chars(in.data(), in.data() + colon, length);
  // Rejects a length that runs past the bytes that remain.
  if (ec != std::errc() || end != in.data() + colon || length > in.size() - colon - 1) return false;
  field.assign(in.substr(colon + 1, length));
  in.remove_prefix(colon + 1 + length);
  return true;
}

// A number is sent as a field holding its decimal text; the whole field must parse and lie within
// [low, high], or the request is refused.
bool takeNumber(std::string_view& in, int& number, int low, int high) {
  std::string field;
  if (!takeField(in, field)) return false;
  auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), number);
  return ec == std::errc() && end == field.data() + field.size() && number >= low && number <= high;
}

// Both ends are opened close-on-exec, so only the ends dup2'd onto the child's 0 and 1 reach it;
// the destructor closes whatever ends are still open on every return path.
struct Pipe {
  int fds[2] = {-1, -1};
  bool open() { return ::pipe2(fds, O_CLOEXEC) == 0; }
  void close(int end) {
    if (fds[end] >= 0) ::close(fds[end]);
    fds[end] = -1;
  }
  ~Pipe() {
    close(0);
    close(1);
  }
};

// Retries writes cut short or interrupted by a signal; any other failure or a zero-byte write
// answers false.
bool writeAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Reads until end of file, so it returns only once every holder of the write end has closed it.
std::string readAll(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  return bytes;
}

// The box process and whatever it started (SDL may show the box from a process of its own).
void endBoxGroup(pid_t pid) {
  ::kill(-pid, SIGKILL);
  // Reaps the killed child so it does not stay behind as a zombie; waitpid is retried while a
  // signal interrupts it.
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

// Runs in the box process; kill(0, ...) signals its own process group, which the spawn put apart
// from the program's.
void onParentGone(int) {
  // Takes down the box process's whole group, so that no box outlives the program.
  ::kill(0, SIGKILL);
}

}  // namespace

// Caption and text are each cut to kMaxTextBytes, at most kMaxButtons buttons are sent and each
// label is cut to 256 bytes, so the request has a bounded size.
std::string encodeBoxRequest(const DialogRequest& request) {
  std::string out(kMagic);
  putField(out, request.caption.substr(0, kMaxTextBytes));
  putField(out, request.text.substr(0, kMaxTextBytes));
  size_t buttons = std::min(request.buttons.size(), kMaxButtons);
  putNumber(out, static_cast<int>(buttons));
  for (size_t i = 0; i < buttons; ++i) putField(out, request.buttons[i].substr(0, 256));
  putNumber(out, static_cast<int>(request.icon));
  putNumber(out, request.defaultButton);
  putNumber(out, request.barBreaksLines ? 1 : 0);
  return out;
}

// Fields come in the order encodeBoxRequest writes them, and any bytes left over after the last
// field make the request invalid.
bool decodeBoxRequest(std::string_view bytes, DialogRequest& request) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return false;
  bytes.remove_prefix(kMagic.size());
  DialogRequest r;
  int buttons = 0, icon = 0, bars = 0;
  if (!takeField(bytes, r.caption) || !takeField(bytes, r.text) ||
      !takeNumber(bytes, buttons, 0, static_cast<int>(kMaxButtons)))
    return false;
  r.buttons.resize(static_cast<size_t>(buttons));
  for (std::string& button : r.buttons)
    if (!takeField(bytes, button)) return false;
  // The icon must lie within the enum's range from its first value to Error. The default button
  // must index one of the buttons, and with no buttons it must be 0.
  if (!takeNumber(bytes, icon, 0, static_cast<int>(DialogIcon::Error)) ||
      !takeNumber(bytes, r.defaultButton, 0, std::max(buttons - 1, 0)) || !takeNumber(bytes, bars, 0, 1) ||
      !bytes.empty())
    return false;
  r.icon = static_cast<DialogIcon>(icon);
  r.barBreaksLines = bars == 1;
  request = std::move(r);
  return true;
}

// Runs the very executable that is running now, with the argument that makes it a box process.
std::vector<std::string> messageBoxCommand() { return {"/proc/self/exe", std::string(kMessageBoxArgument)}; }

BoxResult showBoxInProcess(const std::vector<std::string>& command, const DialogRequest& request) {
  BoxResult result;
  Pipe input, output;
  if (command.empty() || !input.open() || !output.open()) {
    result.error = std::string("no pipe for the box process: ") + std::strerror(errno);
    return result;
  }
  // The whole request goes into the pipe before the child exists. No reader is needed for the
  // write to finish, and the child finds the complete request waiting.
  if (!writeAll(input.fds[1], encodeBoxRequest(request))) {
    result.error = "the request did not fit the box process's pipe";
    return result;
  }
  // Closing the write end lets the child's read of standard input reach end of file once the
  // request is consumed.
  input.close(1);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input.fds[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output.fds[1], 1);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Group 0 gives the child a new process group whose id is its own pid. That keeps terminal
  // Ctrl+C away from it and lets endBoxGroup kill the box along with anything it started through
  // kill(-pid).
  posix_spawnattr_setpgroup(&attributes, 0);
  sigset_t defaults;
  sigemptyset(&defaults);
  // These signals go back to their default action in the child even if the program ignores them.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&defaults, sig);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF);
  std::vector<char*> argv;
  // posix_spawn takes non-const char* arguments, so the command is copied and the copy's buffers
  // are passed.
  std::vector<std::string> args = command;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawn(&pid, args[0].c_str(), &actions, &attributes, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent drops its copies of the child's ends; otherwise readAll on the output pipe would
  // never see end of file.
  input.close(0);
  output.close(1);
  if (rc != 0) {
    result.error = std::string("the box process did not start: ") + std::strerror(rc);
    return result;
  }

  int status = 0;
  for (;;) {
    // Polled without blocking, so leave requests and the window's close box are handled while the
    // box is up.
    pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done == pid) break;
    if (done < 0 && errno != EINTR) {
      result.error = std::string("lost the box process: ") + std::strerror(errno);
      return result;
    }
    takeLeaveEvents();
    if (leaveRequested()) {
      endBoxGroup(pid);
      result.outcome = BoxOutcome::GaveWay;
      return result;
    }
    SDL_Delay(kWatchSliceMs);
  }
  // The child has exited by now, so this read ends at end of file once everything it printed has
  // been read.
  std::string answer = readAll(output.fds[0]);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.error = "the box process could not show the box";
    return result;
  }
  int chosen = -1;
  auto [end, ec] = std::from_chars(answer.data(), answer.data() + answer.size(), chosen);
  // -1 is accepted as the box closed without a button; any other value must index one of the
  // request's buttons.
  if (ec != std::errc() || chosen < -1 || chosen >= static_cast<int>(request.buttons.size())) {
    result.error = "the box process answered '" + answer + "'";
    return result;
  }
  result.outcome = BoxOutcome::Answered;
  result.answer = chosen;
  return result;
}

int runMessageBoxProcess() {
  // If the program ends without taking the box down (killed outright), the box goes too.
  std::signal(SIGTERM, onParentGone);
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Once the parent-death signal is armed, a parent id of 1 is taken to mean the program had
  // already ended before it was armed, so no box is shown.
  if (::getppid() == 1) return 1;  // the program is gone already
  DialogRequest request;
  if (!decodeBoxRequest(readAll(0), request)) {
    std::fputs("message box process: the request could not be read\n", stderr);
    return 1;
  }
  int answer = -1;
  std::string error;
  if (!showSdlMessageBox(request, nullptr, answer, error)) {
    std::fprintf(stderr, "message box process: %s\n", error.c_str());
    return 1;
  }
  // Only the decimal index is written, with no newline, which is what showBoxInProcess parses.
  std::printf("%d", answer);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace quarn
