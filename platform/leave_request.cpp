#include "platform/leave_request.h"

#include <SDL2/SDL_hints.h>

#include <atomic>
#include <csignal>

namespace quarn {

namespace {

// Read and written from signal handlers, so both must be lock-free atomics.
std::atomic<bool> gLeave{false};
std::atomic<const char*> gReason{nullptr};
static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<const char*>::is_always_lock_free);

constexpr int kLeaveSignals[] = {SIGINT, SIGTERM, SIGHUP};

const char* signalName(int sig) {
  switch (sig) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    default:
      return "SIGHUP";
  }
}

void onLeaveSignal(int sig) {
  if (gLeave.exchange(true)) {
    // Already leaving: the user means it. The default action ends the process; saves are
    // staged and renamed into place, so none is left half-written.
    std::signal(sig, SIG_DFL);
    std::raise(sig);
    return;
  }
  const char* none = nullptr;
  gReason.compare_exchange_strong(none, signalName(sig));
}

}  // namespace

void installLeaveHandlers() {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  struct sigaction action {};
  action.sa_handler = onLeaveSignal;
  sigemptyset(&action.sa_mask);
  // Reads and writes in progress go on rather than failing: the request is seen by the next
  // poll, and a file operation interrupted half-way would only be reported as a failure.
  action.sa_flags = SA_RESTART;
  for (int sig : kLeaveSignals) sigaction(sig, &action, nullptr);
}

bool leaveRequested() { return gLeave.load(); }

void requestLeave(const char* reason) {
  const char* none = nullptr;
  gReason.compare_exchange_strong(none, reason);
  gLeave.store(true);
}

const char* leaveReason() {
  const char* reason = gReason.load();
  return reason ? reason : "";
}

void clearLeaveRequest() {
  gLeave.store(false);
  gReason.store(nullptr);
}

}  // namespace quarn
