#pragma once
// An OpenGL 3.3 core context on an SDL window. The scene layer needs nothing older or newer;
// the window may be the program's own or a hidden one made for off-screen work.

#include <SDL2/SDL_video.h>

#include <string>

namespace quarn::gfx {

// Keeps the OpenGL driver's libraries loaded for the rest of the process once something (an
// OpenGL window or a context) has loaded them. Closing the video system would otherwise
// unload them while memory they allocated for themselves is still held, and a leak checker
// at exit could no longer name the library it came from, so could not tell the driver's own
// from ours.
void keepDriverLoaded();

class GlContext {
 public:
  GlContext() = default;
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  // Makes a 3.3 core context current on `window`. False with `error` set when the machine
  // offers no such context (the caller shows the device error and ends).
  bool create(SDL_Window* window, std::string& error);
  // Starts SDL video, opens a hidden window of the given size and makes a context on it:
  // for tests and benchmarks, which render into their own targets.
  bool createHidden(int width, int height, std::string& error);
  void destroy();
  // Makes this context the current one again (after another was); false when there is none.
  bool makeCurrent();

  SDL_Window* window() const { return window_; }
  bool valid() const { return context_ != nullptr; }
  // The driver's name as it reports it ("llvmpipe ..." for software rasterisation).
  std::string renderer() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  bool ownsWindow_ = false;
};

}  // namespace quarn::gfx
