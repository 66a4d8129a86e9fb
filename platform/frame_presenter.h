#pragma once
// Shows frames in the window: the back surface (the display mode's resolution) is scaled into
// the window keeping its aspect ratio, with black bars where the shapes differ, and window
// positions are mapped back to back-surface pixels for the mouse.
//
// Until the 3D renderer draws the back surface, the frame shown is the 640 x 480 8-bit
// UiSurface through its palette.

#include <SDL2/SDL_video.h>

#include <array>
#include <cstdint>
#include <string>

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

  void attach(SDL_Window* window) { window_ = window; }
  SDL_Window* window() const { return window_; }

  // The display mode's resolution: mouse positions are reported in it.
  void setBackSize(int32_t width, int32_t height);
  int32_t backWidth() const { return backW_; }
  int32_t backHeight() const { return backH_; }

  // Where the back surface lies in the window now.
  PresentRect currentRect() const;

  // Shows 640 x 480 8-bit pixels through `palette`. False (with `error`) when the window has
  // no surface to draw on; without a window it does nothing and answers true.
  bool present(const uint8_t* pixels, const std::array<SDL_Color, 256>& palette, std::string& error);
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
  SDL_Window* window_ = nullptr;
  SDL_Surface* frame_ = nullptr;  // the UiSurface in true colour, before scaling
  int32_t backW_ = 640;
  int32_t backH_ = 480;
};

}  // namespace quarn
