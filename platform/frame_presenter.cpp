/*
 * Maps the fixed-size back surface into the window with letterboxing and converts mouse positions
 * in both directions. FramePresenter owns one window's GL context, back surface and scene
 * renderer. openDevice makes them in that order on demand from each present path, and
 * releaseDevice takes them down. Every present path ends in show, which letterboxes into the
 * drawable's pixel size, then a buffer swap, and sets shown_ so savePng knows a frame exists.
 */
#include "platform/frame_presenter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cstring>

#include "core/bitmap_font.h"

namespace quarn {

// Example: window 1920x1080, back 640x480: 1920*480 >= 1080*640, so the height limits: h 1080, w
// 1440, x 240, y 0. Any non-positive size gives an all-zero rectangle.
PresentRect letterbox(int32_t windowW, int32_t windowH, int32_t backW, int32_t backH) {
  PresentRect r;
  if (windowW <= 0 || windowH <= 0 || backW <= 0 || backH <= 0) return r;
  // Compare the aspect ratios in 64 bits: which side of the window limits the scale.
  if (int64_t{windowW} * backH >= int64_t{windowH} * backW) {
    r.h = windowH;
    r.w = static_cast<int32_t>(int64_t{windowH} * backW / backH);
  } else {
    r.w = windowW;
    r.h = static_cast<int32_t>(int64_t{windowW} * backH / backW);
  }
  r.x = (windowW - r.w) / 2;
  r.y = (windowH - r.h) / 2;
  return r;
}

// With the rectangle above, window x 960 gives (720*640)/1440 = 320. Window x 100 lies left of the
// picture and clamps to 0. An empty rectangle maps everything to (0, 0).
Point windowToBack(Point window, const PresentRect& rect, int32_t backW, int32_t backH) {
  if (rect.w <= 0 || rect.h <= 0) return {};
  int64_t x = (int64_t{window.x} - rect.x) * backW;
  int64_t y = (int64_t{window.y} - rect.y) * backH;
  // Floor division, so positions left of or above the picture clamp to 0 rather than round.
  x = x >= 0 ? x / rect.w : -1;
  y = y >= 0 ? y / rect.h : -1;
  return {static_cast<int32_t>(std::clamp<int64_t>(x, 0, backW - 1)),
          static_cast<int32_t>(std::clamp<int64_t>(y, 0, backH - 1))};
}

Point backToWindow(Point back, const PresentRect& rect, int32_t backW, int32_t backH) {
  if (backW <= 0 || backH <= 0) return {};
  // Ceiling division gives the smallest window offset whose floor maps back onto `back`: back x 1
  // with w 1440 and backW 640 gives 3, and windowToBack(243) returns 1 again.
  return {rect.x + static_cast<int32_t>((int64_t{back.x} * rect.w + backW - 1) / backW),
          rect.y + static_cast<int32_t>((int64_t{back.y} * rect.h + backH - 1) / backH)};
}

// Bits 7-5 are red, 4-2 green and 1-0 blue, each spread over 0..255: 255 is white, and 32 has red
// 36.
std::array<SDL_Color, 256> defaultPalette() {
  std::array<SDL_Color, 256> p{};
  for (int i = 0; i < 256; ++i)
    p[i] = {static_cast<Uint8>(((i >> 5) & 7) * 255 / 7), static_cast<Uint8>(((i >> 2) & 7) * 255 / 7),
            static_cast<Uint8>((i & 3) * 85), 255};
  return p;
}

FramePresenter::FramePresenter() = default;

FramePresenter::~FramePresenter() { releaseDevice(); }

void FramePresenter::attach(SDL_Window* window) {
  // Re-attaching the same window keeps the open device.
  if (window == window_) return;
  releaseDevice();
  window_ = window;
  if (window_) gfx::keepDriverLoaded();  // an OpenGL window has loaded the driver already
}

void FramePresenter::releaseDevice() {
  // The surface's GL objects are deleted while their context is still current.
  if (context_.valid() && context_.makeCurrent()) {
    renderer_.reset();
    surface_.destroy();
  }
  // Runs whether or not the context could be made current.
  renderer_.reset();
  context_.destroy();
  // savePng refuses until a frame is shown again.
  shown_ = false;
}

bool FramePresenter::openDevice(std::string& error) {
  // Only a valid surface counts as open, so after a failed surface creation the next call retries
  // while keeping the existing context.
  if (surface_.valid()) return true;
  if (!window_) {
    error = "There is no window to open the 3D device on";
    return false;
  }
  if (!context_.valid() && !context_.create(window_, error)) return false;
  // Frames are shown as they are made, never held back for the display's refresh.
  SDL_GL_SetSwapInterval(0);
  if (!surface_.create(backW_, backH_, backBits_, error)) return false;
  // The editor only copies pictures in; a renderer that cannot be made leaves it working.
  auto renderer = std::make_unique<gfx::Renderer>();
  // A failed renderer still answers true: renderer() stays null and rendererError_ holds the
  // message.
  if (renderer->init(rendererError_))
    renderer_ = std::move(renderer);
  else
    rendererError_ = "The 3D device refused its scene shader: " + rendererError_;
  return true;
}

void FramePresenter::setBackSize(int32_t width, int32_t height) {
  // Sizes below 1 become 1.
  backW_ = std::max(width, 1);
  backH_ = std::max(height, 1);
  if (surface_.valid()) {
    std::string error;
    // A failed create has already destroyed the surface, so deviceOpen turns false and the next
    // present retries through openDevice.
    surface_.create(backW_, backH_, backBits_, error);
  }
}

void FramePresenter::setBackDepth(int32_t bits) {
  // Any value other than 16 becomes 32.
  backBits_ = bits == 16 ? 16 : 32;
  if (surface_.valid()) {
    std::string error;
    surface_.create(backW_, backH_, backBits_, error);
  }
}

PresentRect FramePresenter::currentRect() const {
  int w = backW_, h = backH_;
  // Window-size units, the ones SDL reports mouse positions in; show uses the drawable's pixel
  // size instead.
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return letterbox(w, h, backW_, backH_);
}

void FramePresenter::show() const {
  int w = backW_, h = backH_;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  PresentRect r = letterbox(w, h, backW_, backH_);
  surface_.presentTo(w, h, r.x, r.y, r.w, r.h);
}

bool FramePresenter::present(const uint8_t* pixels, const std::array<SDL_Color, 256>& palette,
                             std::string& error) {
  if (!window_) return true;
  if (!openDevice(error)) return false;
  // The buffer is a member, so its allocation is kept between frames. `pixels` must hold kUiWidth
  // * kUiHeight bytes, each an index into `palette`.
  rgba_.resize(static_cast<size_t>(kUiWidth) * kUiHeight * 4);
  for (size_t i = 0; i < static_cast<size_t>(kUiWidth) * kUiHeight; ++i) {
    const SDL_Color& c = palette[pixels[i]];
    rgba_[i * 4 + 0] = c.r;
    rgba_[i * 4 + 1] = c.g;
    rgba_[i * 4 + 2] = c.b;
    rgba_[i * 4 + 3] = 255;
  }
  // Scaled onto the whole back surface.
  surface_.upload(rgba_.data(), kUiWidth, kUiHeight);
  return presentBackSurface(error);
}

bool FramePresenter::presentBackSurface(std::string& error) {
  if (!window_) return true;
  if (!openDevice(error)) return false;
  show();
  SDL_GL_SwapWindow(window_);
  shown_ = true;
  return true;
}

bool FramePresenter::presentImage(SDL_Surface* image, const SDL_Rect* place, std::string& error) {
  if (!window_) return true;
  if (!openDevice(error)) return false;
  // ABGR8888 stores its bytes as R, G, B, A on little-endian machines, the order the GL_RGBA
  // upload reads.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(image, SDL_PIXELFORMAT_ABGR8888, 0);
  if (!rgba) {
    error = std::string("Couldn't convert the picture for the window: ") + SDL_GetError();
    return false;
  }
  // Rows packed tightly, as the upload reads them.
  std::vector<uint8_t> packed(static_cast<size_t>(rgba->w) * rgba->h * 4);
  for (int row = 0; row < rgba->h; ++row)
    std::memcpy(packed.data() + static_cast<size_t>(row) * rgba->w * 4,
                static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch,
                static_cast<size_t>(rgba->w) * 4);
  if (place) {
    // A picture in its own place (a video over the game) leaves the frame around it as it was.
    surface_.uploadInto(packed.data(), rgba->w, rgba->h, place->x, place->y, place->w, place->h);
  } else {
    surface_.bind();
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, backW_, backH_);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    surface_.upload(packed.data(), rgba->w, rgba->h);
  }
  // The converted copy is freed before showing; `image` itself stays with the caller.
  SDL_FreeSurface(rgba);
  return presentBackSurface(error);
}

// Clears both colour and depth. Errors from opening the device are dropped.
void FramePresenter::clear() {
  if (!window_) return;
  std::string error;
  if (!openDevice(error)) return;
  surface_.bind();
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, backW_, backH_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  show();
  SDL_GL_SwapWindow(window_);
  shown_ = true;
}

bool FramePresenter::savePng(const std::string& path, std::string& error) const {
  if (!window_ || !shown_ || !surface_.valid()) {
    error = "no frame has been shown in a window";
    return false;
  }
  // What was swapped to the screen may be gone from the GL side; the same picture is
  // composed again and read before it is shown.
  show();
  // Drawable pixels, so the PNG has the window's pixel size, bars included.
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ABGR8888);
  if (!shot) {
    error = SDL_GetError();
    return false;
  }
  std::vector<uint8_t> rows(static_cast<size_t>(w) * h * 4);
  // Reads the window's own framebuffer, which show has just composed.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // Rebound so later drawing goes to the back surface again.
  surface_.bind();
  // GL rows come bottom-up; each is copied into the PNG surface top-down.
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<uint8_t*>(shot->pixels) + static_cast<size_t>(y) * shot->pitch,
                rows.data() + static_cast<size_t>(h - 1 - y) * w * 4, static_cast<size_t>(w) * 4);
  // IMG_SavePNG answers 0 on success.
  bool ok = IMG_SavePNG(shot, path.c_str()) == 0;
  if (!ok) error = IMG_GetError();
  SDL_FreeSurface(shot);
  return ok;
}

}  // namespace quarn
