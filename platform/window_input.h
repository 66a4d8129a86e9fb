#pragma once
// What the window's event handling leaves for the input polls: the key queue of typed keys,
// the typed text, the keys and mouse buttons held, the mouse position, the wheel and the
// reactivated flag.
//
// Held keys and buttons are tracked from the events rather than asked of SDL, so input that
// automation injects as events is seen exactly like input from the devices.

#include <SDL2/SDL_events.h>

#include <array>
#include <cstdint>
#include <string_view>

namespace quarn {

// A ring of 16 key events: the character in the low 8 bits (0 for a key without one) and the
// set-1 scan code in bits 16..23. Both positions advance one entry and wrap after 16, so a
// writer that runs a whole lap ahead overwrites unread keys (the reader is a frame loop that
// takes one key per pass; 16 keys within one pass is not a real typing speed).
struct KeyQueue {
  static constexpr uint32_t kEntries = 16;
  std::array<uint32_t, kEntries> entries{};
  uint32_t writePos = 0;
  uint32_t readPos = 0;

  void push(uint8_t character, uint8_t scanCode);
  // The next entry, or false when the queue is empty.
  bool pop(uint32_t& entry);
  void clear();
  static uint8_t characterOf(uint32_t entry) { return static_cast<uint8_t>(entry); }
  static uint8_t scanCodeOf(uint32_t entry) { return static_cast<uint8_t>(entry >> 16); }
};

// Printable characters typed so far, NUL-terminated, at most 8191 of them.
struct TypedText {
  static constexpr uint32_t kCapacity = 8192;
  std::array<char, kCapacity> chars{};
  uint32_t length = 0;

  void typed(uint8_t character);  // backspace removes the last one; codes below 32 are ignored
  void clear();
  std::string_view view() const { return {chars.data(), length}; }
};

// Mouse button bits as the engine reports them.
inline constexpr uint32_t kMouseLeft = 1;
inline constexpr uint32_t kMouseRight = 2;
inline constexpr uint32_t kMouseMiddle = 4;

struct WindowInput {
  KeyQueue keys;
  TypedText typed;
  int32_t wheel = 0;            // the negated delta of the last wheel event, in 1/120 notches
  bool reactivated = true;      // set whenever the window is activated
  uint8_t pendingScanCode = 0;  // the key whose character event is still to come
  uint8_t currentScanCode = 0;  // of the entry the last key read took; 0 when the queue was empty

  std::array<bool, SDL_NUM_SCANCODES> keyHeld{};  // by SDL scancode
  int32_t windowMouseX = 0;  // in window pixels; the mouse poll maps them to the back surface
  int32_t windowMouseY = 0;
  bool mouseMoved = false;              // a motion event has come since the start
  uint32_t mouseButtons = 0;            // kMouseLeft | kMouseRight | kMouseMiddle
  bool joystickDevicesChanged = false;  // a joystick came or went since the last joystick poll
};

// Applies one SDL event to the input state. `characterFollows` says whether a text event is
// already waiting in SDL's queue behind a key-down event.
void handleWindowEvent(WindowInput& input, const SDL_Event& event, bool characterFollows);

// Pumps SDL's queue and applies every waiting event.
void pumpWindowEvents(WindowInput& input);

// The window's close box and a quit event ask the program to leave (platform/leave_request.h):
// true when `event` is one of them, after asking.
bool noteLeaveEvent(const SDL_Event& event);

// For waits that do not poll input (a message box): pumps SDL's queue and takes only the
// events that ask to leave off it, leaving the input for the next poll.
void takeLeaveEvents();

}  // namespace quarn
