/*
 * Owns a framebuffer with colour and depth renderbuffers, plus a texture and read framebuffer made
 * on the first upload to carry CPU pictures in by blitting. create always destroys first, so a
 * failed create leaves the surface invalid. The GL calls act on whatever context is current.
 * Methods that bind other framebuffers rebind the surface at the end, so later drawing lands in
 * it.
 */
#include "platform/gfx/back_surface.h"

#include <cstring>

namespace quarn::gfx {

BackSurface::~BackSurface() { destroy(); }

bool BackSurface::create(int32_t width, int32_t height, int32_t bits, std::string& error) {
  destroy();
  // Sizes are limited to 1..8192 on each side.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || (bits != 16 && bits != 32)) {
    error = "The back surface cannot be " + std::to_string(width) + " x " + std::to_string(height) + " x " +
            std::to_string(bits);
    return false;
  }
  glGenFramebuffers(1, &framebuffer_);
  glGenRenderbuffers(1, &colour_);
  glGenRenderbuffers(1, &depth_);
  glBindRenderbuffer(GL_RENDERBUFFER, colour_);
  glRenderbufferStorage(GL_RENDERBUFFER, bits == 16 ? GL_RGB565 : GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  // An incomplete framebuffer is torn down, so valid() answers false.
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    error = "The driver cannot draw into a " + std::to_string(bits) + "-bit back surface";
    destroy();
    return false;
  }
  width_ = width;
  height_ = height;
  bits_ = bits;
  // A new surface starts black with depth 1 and stays bound.
  glViewport(0, 0, width, height);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1.0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  return true;
}

void BackSurface::destroy() {
  if (uploadFramebuffer_) glDeleteFramebuffers(1, &uploadFramebuffer_);
  if (uploadTexture_) glDeleteTextures(1, &uploadTexture_);
  if (framebuffer_) glDeleteFramebuffers(1, &framebuffer_);
  if (colour_) glDeleteRenderbuffers(1, &colour_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  // bits_ is not reset, so it keeps the last depth asked for.
  uploadFramebuffer_ = uploadTexture_ = framebuffer_ = colour_ = depth_ = 0;
  width_ = height_ = 0;
}

void BackSurface::bind() const { glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_); }

std::vector<uint8_t> BackSurface::readPixels() const {
  std::vector<uint8_t> pixels(static_cast<size_t>(width_) * height_ * 4);
  // Without a surface the width and height are 0, so the vector is empty.
  if (!framebuffer_) return pixels;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  // GL rows start at the bottom.
  size_t row = static_cast<size_t>(width_) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps row y with its mirror; the middle row of an odd height stays put.
  for (int32_t y = 0; y < height_ / 2; ++y) {
    uint8_t* a = pixels.data() + row * y;
    uint8_t* b = pixels.data() + row * (height_ - 1 - y);
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return pixels;
}

void BackSurface::upload(const uint8_t* rgba, int32_t width, int32_t height) {
  uploadInto(rgba, width, height, 0, 0, width_, height_);
}

void BackSurface::uploadInto(const uint8_t* rgba, int32_t width, int32_t height, int32_t x, int32_t y,
                             int32_t w, int32_t h) {
  if (!framebuffer_ || !rgba || width <= 0 || height <= 0 || w <= 0 || h <= 0) return;
  // Made once and reused; glTexImage2D reallocates the texture at each picture's size.
  if (!uploadTexture_) {
    glGenTextures(1, &uploadTexture_);
    glGenFramebuffers(1, &uploadFramebuffer_);
  }
  glBindTexture(GL_TEXTURE_2D, uploadTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, uploadFramebuffer_);
  glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, uploadTexture_, 0);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer_);
  // The picture's top row is its first: flip it onto GL's bottom-up rows. Parts of the
  // rectangle outside the surface are cut by the blit itself.
  const int32_t top = height_ - y;
  // Example: y 0, h 100 on a 480-high surface gives destination rows 480 down to 380; the reversed
  // order flips the picture. Scaling uses nearest pixels.
  glBlitFramebuffer(0, 0, width, height, x, top, x + w, top - h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  // Leaves both the read and draw bindings on the surface.
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

void BackSurface::presentTo(int32_t windowW, int32_t windowH, int32_t x, int32_t y, int32_t w,
                            int32_t h) const {
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glViewport(0, 0, windowW, windowH);
  glDisable(GL_SCISSOR_TEST);
  glClearColor(0, 0, 0, 1);
  // The whole window is cleared first, so the letterbox bars are black.
  glClear(GL_COLOR_BUFFER_BIT);
  // Without a surface, or with an empty rectangle, the window stays black.
  if (!framebuffer_ || w <= 0 || h <= 0) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
  // The window rectangle is measured from the top; GL counts from the bottom. Example: window 1080
  // high, y 60, h 960 gives bottom 60.
  int32_t bottom = windowH - (y + h);
  // Nearest pixels at 1:1, smoothing when scaled.
  GLenum filter = (w == width_ && h == height_) ? GL_NEAREST : GL_LINEAR;
  glBlitFramebuffer(0, 0, width_, height_, x, bottom, x + w, bottom + h, GL_COLOR_BUFFER_BIT, filter);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
}

}  // namespace quarn::gfx
