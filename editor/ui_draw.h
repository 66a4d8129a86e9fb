#pragma once
// Drawing on the UiSurface, the 640 x 480 8-bit surface of the editor screens, and showing it
// through the editor's palette (core/ui_palette.h).
//
// Every drawing call clips to the surface, so a caller's rectangle or text may run over the
// edge without writing past it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

struct Engine;

uint8_t* uiPixels(Engine& engine);

// Inclusive corners, in either order.
void uiFillRect(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
void uiHorizontalLine(Engine& engine, int32_t x1, int32_t x2, int32_t y, uint8_t colour);
void uiClear(Engine& engine);

// Widths in pixels of the editor font (font.fnt); 0 without a font.
int32_t uiTextWidth(const Engine& engine, std::string_view text);
int32_t uiFontHeight(const Engine& engine);
// The average character width: the width of "Mm0wW" over 5.
int32_t uiAverageCharWidth(const Engine& engine);

// Text with its top-left corner at (x, y).
void uiDrawText(Engine& engine, int32_t x, int32_t y, std::string_view text, uint8_t colour);
// Text centred on (x, y) both ways.
void uiDrawCentred(Engine& engine, int32_t x, int32_t y, std::string_view text, uint8_t colour);
// Text word-wrapped (uiWrapText at the box's width) into the box, line by line from its top;
// lines below the box are left out.
void uiDrawWrapped(Engine& engine, int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::string_view text,
                   uint8_t colour);

// Word wrap for dialogs: words are joined with spaces until a line would grow wider than
// `maxWidth` pixels; a "|" always starts a new line. A single word wider than the limit keeps
// a line of its own. The lines, never fewer than one.
std::vector<std::string> uiWrapLines(const Engine& engine, std::string_view text, int32_t maxWidth = 560);
// The same lines joined with "|".
std::string uiWrapText(const Engine& engine, std::string_view text, int32_t maxWidth = 560);

// Shows the UiSurface through the editor's palette, with the mouse pointer drawn over it.
void uiPresent(Engine& engine);
// The same with a true-colour picture (w x h pixels, red, green and blue bytes, rows top
// first) seen through the surface wherever it holds colour 0 inside the rectangle at (x, y):
// a screen draws its labels over a rendered picture without bringing the picture down to the
// surface's 256 colours.
void uiPresentWithPicture(Engine& engine, const uint8_t* rgb, int32_t x, int32_t y, int32_t w, int32_t h);
// Clears the surface and the window.
void uiClearDisplay(Engine& engine);

}  // namespace quarn
