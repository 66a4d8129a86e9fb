#pragma once
// The program's one window, and the guard that keeps a second copy from running in the same
// folder at the same time.

#include <SDL2/SDL_video.h>

#include <string>

namespace quarn {

// 32 characters: the name followed by 23 spaces, as the editor shell looks for it.
inline constexpr const char* kWindowTitle = "kelp-demo                       ";

// An exclusive lock on a file in the program folder, held for the life of the object (and
// released by the system if the process dies).
class InstanceLock {
 public:
  enum class State { Held, Busy, Unavailable };

  // Tries `looks` times, `intervalMs` apart. Busy: another copy kept it all along.
  // Unavailable: the lock file could not be created (a read-only folder), so nothing is known.
  InstanceLock(const std::string& path, int looks, int intervalMs);
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  State state() const { return state_; }

 private:
  int fd_ = -1;
  State state_ = State::Unavailable;
};

class MainWindow {
 public:
  MainWindow() = default;
  ~MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  // Starts SDL video and opens the window, ready for OpenGL; false with `error` set on
  // failure. Full screen covers the desktop at its own resolution.
  bool open(int width, int height, bool fullScreen, std::string& error);
  bool open(int width, int height, std::string& error);
  void close();
  SDL_Window* window() const { return window_; }

 private:
  SDL_Window* window_ = nullptr;
  bool videoStarted_ = false;
};

}  // namespace quarn
