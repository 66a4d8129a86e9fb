#pragma once
// Shows frames in the window: the back surface (the display mode's resolution and depth) is
// scaled into the window keeping its aspect ratio, with black bars where the shapes differ,
// and window positions are mapped back to back-surface pixels for the mouse.
//
// The back surface lives on the window's OpenGL device: the scene is drawn into it, and the
// editor's 640 x 480 8-bit UiSurface is copied into it through its palette, so both reach
// the window (and screenshots) the same way.

#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/gfx/back_surface.h"
#include "platform/gfx/gl_context.h"
#include "platform/gfx/renderer.h"

namespace quarn {

// Where the back surface lands in a window of the given size.
struct PresentRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t w = 0;
  int32_t h = 0;
};

PresentRect letterbox(int32_t windowW, int32_t windowH, int32_t backW, int32_t backH);

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// A window pixel as a back-surface pixel, clamped into the back surface.
Point windowToBack(Point window, const PresentRect& rect, int32_t backW, int32_t backH);
// The window pixel that maps back onto a back-surface pixel (exact while the window is at
// least as large as the back surface).
Point backToWindow(Point back, const PresentRect& rect, int32_t backW, int32_t backH);

// The default UiSurface palette: 3 bits of red, 3 of green and 2 of blue.
std::array<SDL_Color, 256> defaultPalette();

class FramePresenter {
 public:
  FramePresenter();
  ~FramePresenter();
  FramePresenter(const FramePresenter&) = delete;
  FramePresenter& operator=(const FramePresenter&) = delete;

  // The window to show frames in (made with SDL_WINDOW_OPENGL). Attaching another window, or
  // none, releases the device.
  void attach(SDL_Window* window);
  SDL_Window* window() const { return window_; }

  // The OpenGL 3.3 device on the window and the back surface. Opened by the first frame
  // shown when not before; false with `error` set when the machine offers no such device.
  bool openDevice(std::string& error);
  bool deviceOpen() const { return surface_.valid(); }
  gfx::BackSurface& backSurface() { return surface_; }
  // The device that draws scenes into the back surface, made with it; null while the device
  // is closed (or when the machine's OpenGL refused the scene shader, which the log says).
  gfx::Renderer* renderer() { return renderer_.get(); }
  const std::string& rendererError() const { return rendererError_; }
  std::string deviceName() const { return context_.renderer(); }

  // The display mode's resolution and colour depth (16 or 32): mouse positions are reported
  // in it. The back surface is remade at once when the device is open.
  void setBackSize(int32_t width, int32_t height);
  void setBackDepth(int32_t bits);
  int32_t backWidth() const { return backW_; }
  int32_t backHeight() const { return backH_; }
  int32_t backDepth() const { return backBits_; }

  // Where the back surface lies in the window now.
  PresentRect currentRect() const;

  // Copies 640 x 480 8-bit pixels through `palette` onto the back surface and shows it.
  // False (with `error`) when the device cannot be opened; without a window it does nothing
  // and answers true.
  bool present(const uint8_t* pixels, const std::array<SDL_Color, 256>& palette, std::string& error);
  // Shows the back surface as drawn.
  bool presentBackSurface(std::string& error);
  // Shows a true-colour picture scaled into `place`, a rectangle in back-surface pixels, over
  // what the window shows (the pictures of a video); with no place, over the whole back
  // surface on black (a picture shown full screen). False (with `error`) when it could not be
  // drawn.
  bool presentImage(SDL_Surface* image, const SDL_Rect* place, std::string& error);
  // Paints the whole window black.
  void clear();
  // Writes the frame now in the window (bars included) as a PNG file.
  bool savePng(const std::string& path, std::string& error) const;

 private:
  void show() const;
  void releaseDevice();

  SDL_Window* window_ = nullptr;
  gfx::GlContext context_;
  gfx::BackSurface surface_;
  std::unique_ptr<gfx::Renderer> renderer_;
  std::string rendererError_;
  std::vector<uint8_t> rgba_;  // the UiSurface in true colour, before scaling
  bool shown_ = false;
  int32_t backW_ = 640;
  int32_t backH_ = 480;
  int32_t backBits_ = 32;
};

}  // namespace quarn
