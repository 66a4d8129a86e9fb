#pragma once
// The mouse poll: pumps the waiting window events, then reads the position in back-surface
// pixels (clamped to the display mode's resolution) and the buttons, and counts the poll.

#include <cstdint>

namespace quarn {

struct Engine;

struct MouseState {
  int32_t x = 320;
  int32_t y = 240;
  uint32_t buttons = 0;  // bit 0 left, bit 1 right, bit 2 middle
};

void pollMouse(Engine& engine);

// Moves the system cursor to a back-surface position.
void setCursor(Engine& engine, int32_t x, int32_t y);

}  // namespace quarn
