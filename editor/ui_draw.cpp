/*
 * Draws on the 8-bit UiSurface, measures and word-wraps text in the editor font, and presents the
 * surface. Presenting goes through withPointer, which copies the surface into a static buffer and
 * draws the mouse arrow on the copy, so the pointer never dirties the surface that screens draw
 * on. uiPresent sends that copy through the palette. uiPresentWithPicture instead expands it to
 * RGBA itself, letting a true-colour picture show through colour 0.
 */
#include "editor/ui_draw.h"

#include <SDL2/SDL_pixels.h>
#include <SDL2/SDL_surface.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "core/bitmap_font.h"
#include "core/engine.h"
#include "core/ui_palette.h"
#include "platform/platform_state.h"

namespace quarn {

namespace {

// Built once on the first call and kept for the program's life; every entry is opaque (alpha 255).
const std::array<SDL_Color, 256>& sdlPalette() {
  static const std::array<SDL_Color, 256> palette = [] {
    std::array<SDL_Color, 256> p{};
    for (int i = 0; i < 256; ++i) {
      UiRgb c = uiPaletteColour(i);
      p[static_cast<size_t>(i)] = SDL_Color{c.r, c.g, c.b, 255};
    }
    return p;
  }();
  return palette;
}

// The pointer: an arrow 7 pixels wide and 11 high, "#" white and "." black.
constexpr const char* kPointer[] = {"#",       "##",      "#.#", "#..#", "#...#", "#....#",
                                    "#.....#", "#..####", "#.#", "##",   "#"};

}  // namespace

uint8_t* uiPixels(Engine& engine) { return engine.memory.base(Arena::UiSurface); }

void uiFillRect(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour) {
  // Corners are put in order first, then clipped; a rectangle wholly off the surface ends up with
  // x1 > x2 or y1 > y2 and draws nothing.
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  x1 = std::max(x1, 0);
  y1 = std::max(y1, 0);
  x2 = std::min(x2, kUiWidth - 1);
  y2 = std::min(y2, kUiHeight - 1);
  if (x1 > x2 || y1 > y2) return;
  uint8_t* pixels = uiPixels(engine);
  for (int32_t y = y1; y <= y2; ++y)
    std::memset(pixels + y * kUiWidth + x1, colour, static_cast<size_t>(x2 - x1 + 1));
}

void uiHorizontalLine(Engine& engine, int32_t x1, int32_t x2, int32_t y, uint8_t colour) {
  uiFillRect(engine, x1, y, x2, y, colour);
}

// Colour 0, which uiPresentWithPicture also treats as see-through.
void uiClear(Engine& engine) { std::memset(uiPixels(engine), 0, kUiWidth * kUiHeight); }

int32_t uiTextWidth(const Engine& engine, std::string_view text) {
  const BitmapFont& font = engine.font;
  if (!font.loaded) return 0;
  int32_t width = 0;
  // Bytes below 32 add no width; a space uses the font's space width; every other byte adds its
  // glyph width plus the letter spacing, "|" included.
  for (char ch : text) {
    auto code = static_cast<uint8_t>(ch);
    if (code == ' ')
      width += font.spaceWidth();
    else if (code >= 32)
      width += font.width(code) + font.letterSpacing();
  }
  return width;
}

int32_t uiFontHeight(const Engine& engine) { return engine.font.loaded ? engine.font.height() : 12; }

// Clamped to at least 1 so callers may divide by it even with no font loaded.
int32_t uiAverageCharWidth(const Engine& engine) { return std::max(1, uiTextWidth(engine, "Mm0wW") / 5); }

void uiDrawText(Engine& engine, int32_t x, int32_t y, std::string_view text, uint8_t colour) {
  Pen pen{x, y};
  drawText(uiPixels(engine), engine.font, engine.memory, pen, text, colour);
}

void uiDrawCentred(Engine& engine, int32_t x, int32_t y, std::string_view text, uint8_t colour) {
  uiDrawText(engine, x - uiTextWidth(engine, text) / 2, y - uiFontHeight(engine) / 2, text, colour);
}

void uiDrawWrapped(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                   uint8_t colour) {
  // Lines are two pixels apart.
  const int32_t pitch = uiFontHeight(engine) + 2;
  int32_t y = y1;
  for (const std::string& line : uiWrapLines(engine, text, x2 - x1)) {
    // Stops at the first line whose bottom would pass y2, so no partial line is drawn.
    if (y + uiFontHeight(engine) > y2) break;
    uiDrawText(engine, x1, y, line, colour);
    y += pitch;
  }
}

// Splits at single spaces; runs of spaces give empty words, which are skipped. Because the loop
// runs while at <= size, the last word is handled even when the text ends without a space.
// Example: "Ab|Cd ef" gives "Ab", then "Cd ef" if it fits. A leading "|" leaves the first line
// empty, and a trailing one adds an empty last line.
std::vector<std::string> uiWrapLines(const Engine& engine, std::string_view text, int32_t maxWidth) {
  std::vector<std::string> lines(1);
  size_t at = 0;
  while (at <= text.size()) {
    size_t end = text.find(' ', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view word = text.substr(at, end - at);
    // A "|" inside a word ends the line there; the rest of the word opens the next line.
    size_t bar;
    while ((bar = word.find('|')) != std::string_view::npos) {
      std::string_view head = word.substr(0, bar);
      std::string& line = lines.back();
      if (!head.empty()) {
        // The width check applies only to a non-empty line, so a word wider than maxWidth still
        // lands alone on a line.
        if (!line.empty() && uiTextWidth(engine, line + " " + std::string(head)) > maxWidth)
          lines.emplace_back();
        if (!lines.back().empty()) lines.back() += ' ';
        lines.back() += head;
      }
      lines.emplace_back();
      word = word.substr(bar + 1);
    }
    if (!word.empty()) {
      std::string& line = lines.back();
      if (!line.empty() && uiTextWidth(engine, line + " " + std::string(word)) > maxWidth)
        lines.emplace_back();
      if (!lines.back().empty()) lines.back() += ' ';
      lines.back() += word;
    }
    // At the last word end equals the text size, so at goes past it and the loop ends.
    at = end + 1;
  }
  return lines;
}

std::string uiWrapText(const Engine& engine, std::string_view text, int32_t maxWidth) {
  std::string joined;
  for (const std::string& line : uiWrapLines(engine, text, maxWidth)) {
    joined += line;
    joined += '|';
  }
  // At least one line always exists, so there is always a trailing "|" to drop.
  joined.pop_back();
  return joined;
}

namespace {

// The UiSurface as it is shown: a copy with the mouse pointer drawn over it.
const uint8_t* withPointer(Engine& engine) {
  PlatformState& platform = *engine.platform;
  // Static: the returned pointer stays valid only until the next call.
  static std::array<uint8_t, kUiWidth * kUiHeight> shown;
  std::memcpy(shown.data(), uiPixels(engine), shown.size());
  const FramePresenter& presenter = platform.presenter;
  // The mouse is in back-buffer pixels and is scaled to surface pixels; max(1, ...) guards a
  // zero-sized back buffer.
  const int32_t mx = platform.mouse.x * kUiWidth / std::max(1, presenter.backWidth());
  const int32_t my = platform.mouse.y * kUiHeight / std::max(1, presenter.backHeight());
  for (int32_t row = 0; row < static_cast<int32_t>(std::size(kPointer)); ++row) {
    // Each pointer row is its own C string, so the inner loop ends at its terminator and rows may
    // differ in length.
    for (int32_t col = 0; kPointer[row][col]; ++col) {
      int32_t x = mx + col, y = my + row;
      if (x < 0 || y < 0 || x >= kUiWidth || y >= kUiHeight) continue;
      shown[static_cast<size_t>(y * kUiWidth + x)] = kPointer[row][col] == '#' ? 255 : 0;
    }
  }
  return shown.data();
}

}  // namespace

void uiPresent(Engine& engine) {
  const uint8_t* shown = withPointer(engine);
  std::string error;
  if (!engine.platform->presenter.present(shown, sdlPalette(), error)) engine.log.warn(error);
}

void uiPresentWithPicture(Engine& engine, const uint8_t* rgb, int32_t x, int32_t y, int32_t w, int32_t h) {
  // Static and reused on every call.
  static std::array<uint8_t, kUiWidth * kUiHeight * 4> rgba;
  const uint8_t* shown = withPointer(engine);
  const std::array<SDL_Color, 256>& palette = sdlPalette();
  for (int32_t py = 0; py < kUiHeight; ++py) {
    for (int32_t px = 0; px < kUiWidth; ++px) {
      const size_t i = static_cast<size_t>(py * kUiWidth + px);
      uint8_t* out = rgba.data() + i * 4;
      const int32_t u = px - x, v = py - y;
      // Only pixels inside the picture rectangle, in picture coordinates (u, v), may take the
      // picture's colour.
      if (shown[i] == 0 && u >= 0 && v >= 0 && u < w && v < h) {
        // The picture has three bytes a pixel and w pixels a row, with no padding.
        const uint8_t* in = rgb + (static_cast<size_t>(v) * w + u) * 3;
        out[0] = in[0], out[1] = in[1], out[2] = in[2];
      } else {
        const SDL_Color& c = palette[shown[i]];
        out[0] = c.r, out[1] = c.g, out[2] = c.b;
      }
      out[3] = 255;
    }
  }
  // The surface wraps the static buffer without owning it; freeing the surface leaves the buffer
  // alone.
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kUiWidth, kUiHeight, 32,
                                                            kUiWidth * 4, SDL_PIXELFORMAT_ABGR8888);
  std::string error;
  if (!surface) {
    engine.log.warn(std::string("Couldn't show the screen: ") + SDL_GetError());
    return;
  }
  if (!engine.platform->presenter.presentImage(surface, nullptr, error)) engine.log.warn(error);
  SDL_FreeSurface(surface);
}

void uiClearDisplay(Engine& engine) {
  uiClear(engine);
  engine.platform->presenter.clear();
}

}  // namespace quarn
