#pragma once
// Keyboard scan codes: the engine speaks PC set-1 codes (Esc 1, the digit row 2..11, Q 16,
// A 30, Z 44, F1 59, the arrows 72/75/77/80 ...), which is what brains and stored settings use.
// SDL reports USB-style scancodes; these functions translate between the two by key position.

#include <SDL2/SDL_scancode.h>

#include <cstdint>

namespace quarn {

// The set-1 code of a key (extended keys give their code without the E0 prefix, so the arrow
// keys and the keypad arrows share a code); 0 for a key with no set-1 code.
uint8_t set1FromSdl(SDL_Scancode sc);

// The SDL scancode of the key at a set-1 position, preferring the main block over the keypad
// (72 is the Up arrow, not keypad 8); SDL_SCANCODE_UNKNOWN for an unused code.
SDL_Scancode sdlFromSet1(uint8_t code);

}  // namespace quarn
