/*
 * Takes an exclusive flock on a file, trying a fixed number of times, and keeps the descriptor
 * until destruction. Separately, MainWindow starts the SDL video subsystem, then opens the window.
 * close(), which the destructor also calls, undoes both in reverse order.
 */
#include "platform/main_window.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/gfx/gl_context.h"
#include "platform/leave_request.h"

namespace quarn {

InstanceLock::InstanceLock(const std::string& path, int looks, int intervalMs) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  // If the file cannot be opened, fd_ and state_ keep the values they were initialised with.
  if (fd < 0) return;
  for (int look = 1; look <= looks; ++look) {
    // LOCK_NB makes a taken lock fail at once, and the loop does the waiting. With looks 3 it
    // tries three times and sleeps twice.
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      state_ = State::Held;
      return;
    }
    // A program asked to leave does not wait its turn to start.
    if (look == looks || leaveRequested()) break;
    SDL_Delay(static_cast<Uint32>(intervalMs));
  }
  ::close(fd);
  state_ = State::Busy;
}

InstanceLock::~InstanceLock() {
  if (fd_ >= 0) ::close(fd_);
}

MainWindow::~MainWindow() { close(); }

bool MainWindow::open(int width, int height, std::string& error) { return open(width, height, false, error); }

bool MainWindow::open(int width, int height, bool fullScreen, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("Couldn't start the video system: ") + SDL_GetError();
    return false;
  }
  // Set before the window is made, so close() quits the subsystem even when window creation fails.
  videoStarted_ = true;
  // Full screen keeps the desktop's own resolution: the back surface is scaled into it.
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_OPENGL;
  if (fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    error = std::string("Couldn't open the window: ") + SDL_GetError();
    return false;
  }
  gfx::keepDriverLoaded();
  SDL_StartTextInput();
  return true;
}

void MainWindow::close() {
  if (window_) {
    SDL_HideWindow(window_);
    SDL_DestroyWindow(window_);
    window_ = nullptr;
  }
  if (videoStarted_) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    videoStarted_ = false;
  }
}

}  // namespace quarn
