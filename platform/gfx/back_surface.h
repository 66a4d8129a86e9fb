#pragma once
// The back surface: what the scene is drawn into, at the display mode's resolution and depth
// (16-bit modes draw into an RGB565 target, 32-bit ones into RGBA8), with its depth buffer.
// It is shown by scaling it into a rectangle of the window.

#include <epoxy/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace quarn::gfx {

class BackSurface {
 public:
  BackSurface() = default;
  ~BackSurface();
  BackSurface(const BackSurface&) = delete;
  BackSurface& operator=(const BackSurface&) = delete;

  // `bits` is 16 or 32. False with `error` set when the size or depth is refused.
  bool create(int32_t width, int32_t height, int32_t bits, std::string& error);
  void destroy();
  bool valid() const { return framebuffer_ != 0; }

  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t bits() const { return bits_; }
  void bind() const;

  // The pixels as RGBA bytes, top row first (16-bit pixels widened the way the target
  // stores them: each channel c of n bits reads back as round(c * 255 / (2^n - 1))).
  std::vector<uint8_t> readPixels() const;
  // Copies RGBA bytes (top row first) onto the whole surface, scaled if sizes differ: how
  // a software-drawn picture such as the editor's 8-bit surface reaches the window.
  void upload(const uint8_t* rgba, int32_t width, int32_t height);
  // The same into the rectangle (x, y from the top left, w x h) of the surface, leaving the
  // rest as it was: a video's pictures over the game frame.
  void uploadInto(const uint8_t* rgba, int32_t width, int32_t height, int32_t x, int32_t y, int32_t w,
                  int32_t h);
  // Scales the surface into the window's rectangle (x, y from the top left) over black, for
  // the caller to swap.
  void presentTo(int32_t windowW, int32_t windowH, int32_t x, int32_t y, int32_t w, int32_t h) const;

 private:
  GLuint framebuffer_ = 0;
  GLuint colour_ = 0;
  GLuint depth_ = 0;
  GLuint uploadTexture_ = 0;
  GLuint uploadFramebuffer_ = 0;
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bits_ = 32;
};

}  // namespace quarn::gfx
