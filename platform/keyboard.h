#pragma once
// Keyboard reads: the next typed key, the one key held now, the modifier flags and the test of
// one key.
//
// The held-key and key-down answers follow the virtual-key model of the system the engine's
// games were made on: each physical key stands for a virtual key, the held key is looked for
// in virtual-key order, and a scan code is tested through the virtual key it maps to. The
// keypad is taken with Num Lock on, so its keys are the keypad digits, never the arrows.

#include <cstdint>

#include "core/engine_string.h"
#include "platform/window_input.h"

namespace quarn {

inline constexpr int32_t kModShift = 3;
inline constexpr int32_t kModCtrl = 4;
inline constexpr int32_t kModAlt = 8;

// Takes one KeyQueue entry: `result` becomes its character as a one-character string (empty
// for a key without character or an empty queue) and the current scan code becomes its scan
// code (0 for an empty queue). False when the queue was empty.
bool readKey(WindowInput& input, EngineString& result);

// The scan code of the first held key in virtual-key order 8..15, then 19..135, or 0. Shift,
// Ctrl and Alt lie outside those ranges and are never the held key.
uint8_t heldKey(const WindowInput& input);

// Shift 3, Ctrl 4, Alt 8, summed over those held.
int32_t modifierFlags(const WindowInput& input);

// Whether the key with this set-1 scan code is held. Ctrl (29) and Alt (56) answer for either
// side, as both sides share one code; the two Shift keys have codes of their own. Code 0 and
// codes with no key are never held.
bool keyDown(const WindowInput& input, uint8_t scanCode);

// The first scan code from 0 to 255 whose key is held, or 0.
uint8_t firstHeldScanCode(const WindowInput& input);

// Any key at all, or any mouse button, is held (the whole keyboard as the system reports it,
// the mouse buttons included).
bool anyKeyOrButtonHeld(const WindowInput& input);

}  // namespace quarn
