#include "platform/frame_presenter.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>

#include <algorithm>

#include "core/bitmap_font.h"

namespace quarn {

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
  return {rect.x + static_cast<int32_t>((int64_t{back.x} * rect.w + backW - 1) / backW),
          rect.y + static_cast<int32_t>((int64_t{back.y} * rect.h + backH - 1) / backH)};
}

std::array<SDL_Color, 256> defaultPalette() {
  std::array<SDL_Color, 256> p{};
  for (int i = 0; i < 256; ++i)
    p[i] = {static_cast<Uint8>(((i >> 5) & 7) * 255 / 7), static_cast<Uint8>(((i >> 2) & 7) * 255 / 7),
            static_cast<Uint8>((i & 3) * 85), 255};
  return p;
}

FramePresenter::FramePresenter() = default;

FramePresenter::~FramePresenter() {
  if (frame_) SDL_FreeSurface(frame_);
}

void FramePresenter::setBackSize(int32_t width, int32_t height) {
  backW_ = std::max(width, 1);
  backH_ = std::max(height, 1);
}

PresentRect FramePresenter::currentRect() const {
  int w = backW_, h = backH_;
  if (window_) SDL_GetWindowSize(window_, &w, &h);
  return letterbox(w, h, backW_, backH_);
}

bool FramePresenter::present(const uint8_t* pixels, const std::array<SDL_Color, 256>& palette,
                             std::string& error) {
  if (!window_) return true;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) {
    error = std::string("The window has no surface to draw on: ") + SDL_GetError();
    return false;
  }
  if (!frame_ || frame_->format->format != target->format->format) {
    if (frame_) SDL_FreeSurface(frame_);
    frame_ = SDL_CreateRGBSurfaceWithFormat(0, kUiWidth, kUiHeight, 32, target->format->format);
    if (!frame_) {
      error = std::string("Couldn't make the frame surface: ") + SDL_GetError();
      return false;
    }
  }
  std::array<Uint32, 256> colours;
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = SDL_MapRGB(frame_->format, palette[i].r, palette[i].g, palette[i].b);
  SDL_LockSurface(frame_);
  for (int32_t y = 0; y < kUiHeight; ++y) {
    auto* row = reinterpret_cast<Uint32*>(static_cast<uint8_t*>(frame_->pixels) + y * frame_->pitch);
    const uint8_t* src = pixels + y * kUiWidth;
    for (int32_t x = 0; x < kUiWidth; ++x) row[x] = colours[src[x]];
  }
  SDL_UnlockSurface(frame_);

  PresentRect r = letterbox(target->w, target->h, backW_, backH_);
  SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (SDL_BlitScaled(frame_, nullptr, target, &dst) != 0) {
    error = std::string("Couldn't scale the frame into the window: ") + SDL_GetError();
    return false;
  }
  SDL_UpdateWindowSurface(window_);
  return true;
}

bool FramePresenter::presentImage(SDL_Surface* image, const SDL_Rect* place, std::string& error) {
  if (!window_) return true;
  SDL_Surface* target = SDL_GetWindowSurface(window_);
  if (!target) {
    error = std::string("The window has no surface to draw on: ") + SDL_GetError();
    return false;
  }
  PresentRect r = letterbox(target->w, target->h, backW_, backH_);
  SDL_Rect dst{r.x, r.y, r.w, r.h};
  if (place) {
    // Back-surface pixels to window pixels, by the same scale as the whole frame.
    dst.x = r.x + static_cast<int>(static_cast<int64_t>(place->x) * r.w / backW_);
    dst.y = r.y + static_cast<int>(static_cast<int64_t>(place->y) * r.h / backH_);
    dst.w = static_cast<int>(static_cast<int64_t>(place->w) * r.w / backW_);
    dst.h = static_cast<int>(static_cast<int64_t>(place->h) * r.h / backH_);
  }
  // A picture in its own place (a video over the game) leaves the frame around it as it was.
  if (!place) SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
  if (SDL_BlitScaled(image, nullptr, target, &dst) != 0) {
    error = std::string("Couldn't scale the picture into the window: ") + SDL_GetError();
    return false;
  }
  SDL_UpdateWindowSurface(window_);
  return true;
}

void FramePresenter::clear() {
  if (!window_) return;
  if (SDL_Surface* target = SDL_GetWindowSurface(window_)) {
    SDL_FillRect(target, nullptr, SDL_MapRGB(target->format, 0, 0, 0));
    SDL_UpdateWindowSurface(window_);
  }
}

bool FramePresenter::savePng(const std::string& path, std::string& error) const {
  SDL_Surface* shown = window_ ? SDL_GetWindowSurface(window_) : nullptr;
  if (!shown) {
    error = "no frame has been shown in a window";
    return false;
  }
  if (IMG_SavePNG(shown, path.c_str()) != 0) {
    error = IMG_GetError();
    return false;
  }
  return true;
}

}  // namespace quarn
