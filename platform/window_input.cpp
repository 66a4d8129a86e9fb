#include "platform/window_input.h"

#include <SDL2/SDL.h>

#include "platform/leave_request.h"
#include "platform/scancode_map.h"

namespace quarn {

void KeyQueue::push(uint8_t character, uint8_t scanCode) {
  entries[writePos] = uint32_t{character} | uint32_t{scanCode} << 16;
  writePos = (writePos + 1) % kEntries;
}

bool KeyQueue::pop(uint32_t& entry) {
  if (readPos == writePos) return false;
  entry = entries[readPos];
  readPos = (readPos + 1) % kEntries;
  return true;
}

void KeyQueue::clear() {
  writePos = readPos = 0;
  entries[0] = 0;
}

void TypedText::typed(uint8_t character) {
  if (character == 8) {
    if (length > 0) chars[--length] = '\0';
  } else if (character >= 32 && length < kCapacity - 1) {
    chars[length++] = static_cast<char>(character);
    chars[length] = '\0';
  }
}

void TypedText::clear() {
  length = 0;
  chars[0] = '\0';
}

namespace {

// A character event: digits always carry the scan code of the main-row digit key, so a digit
// typed on the keypad reads like one typed above the letters.
void characterTyped(WindowInput& input, uint8_t character, uint8_t scanCode) {
  if (character >= '1' && character <= '9') scanCode = static_cast<uint8_t>(character - '1' + 2);
  if (character == '0') scanCode = 11;
  input.keys.push(character, scanCode);
  input.typed.typed(character);
}

// Keys whose character the system produces itself rather than through text input.
uint8_t controlCharacter(const SDL_KeyboardEvent& key) {
  switch (key.keysym.scancode) {
    case SDL_SCANCODE_BACKSPACE:
      return 8;
    case SDL_SCANCODE_TAB:
      return 9;
    case SDL_SCANCODE_RETURN:
    case SDL_SCANCODE_KP_ENTER:
      return 13;
    case SDL_SCANCODE_ESCAPE:
      return 27;
    default:
      break;
  }
  if ((key.keysym.mod & KMOD_CTRL) && !(key.keysym.mod & KMOD_ALT) && key.keysym.sym >= SDLK_a &&
      key.keysym.sym <= SDLK_z)
    return static_cast<uint8_t>(key.keysym.sym - SDLK_a + 1);
  return 0;
}

// The first character of UTF-8 text if it has a one-byte code (Latin-1), else 0.
uint8_t latin1Of(const char* utf8) {
  auto b0 = static_cast<uint8_t>(utf8[0]);
  if (b0 < 0x80) return b0;
  auto b1 = static_cast<uint8_t>(utf8[1]);
  if ((b0 & 0xE0) == 0xC0 && (b1 & 0xC0) == 0x80) {
    uint32_t cp = (b0 & 0x1Fu) << 6 | (b1 & 0x3Fu);
    return cp < 256 ? static_cast<uint8_t>(cp) : 0;
  }
  return 0;
}

uint32_t buttonBit(uint8_t sdlButton) {
  switch (sdlButton) {
    case SDL_BUTTON_LEFT:
      return kMouseLeft;
    case SDL_BUTTON_RIGHT:
      return kMouseRight;
    case SDL_BUTTON_MIDDLE:
      return kMouseMiddle;
    default:
      return 0;
  }
}

void setKeyHeld(WindowInput& input, SDL_Scancode sc, bool held) {
  if (sc >= 0 && sc < SDL_NUM_SCANCODES) input.keyHeld[sc] = held;
}

}  // namespace

void handleWindowEvent(WindowInput& input, const SDL_Event& event, bool characterFollows) {
  switch (event.type) {
    case SDL_KEYDOWN: {
      setKeyHeld(input, event.key.keysym.scancode, true);
      uint8_t scan = set1FromSdl(event.key.keysym.scancode);
      if (uint8_t c = controlCharacter(event.key)) {
        characterTyped(input, c, scan);
      } else if (characterFollows) {
        input.pendingScanCode = scan;  // the text event enqueues the key with its character
      } else {
        input.keys.push(0, scan);
      }
      break;
    }
    case SDL_TEXTINPUT: {
      // Every character of the text is one character event, all from the last key pressed.
      for (const char* p = event.text.text; *p;) {
        uint8_t c = latin1Of(p);
        if (c) characterTyped(input, c, input.pendingScanCode);
        // Step over the continuation bytes; the terminating NUL is never one of them.
        for (++p; (static_cast<uint8_t>(*p) & 0xC0) == 0x80; ++p) {
        }
      }
      input.pendingScanCode = 0;
      break;
    }
    case SDL_KEYUP:
      setKeyHeld(input, event.key.keysym.scancode, false);
      break;
    case SDL_MOUSEMOTION:
      input.windowMouseX = event.motion.x;
      input.windowMouseY = event.motion.y;
      input.mouseMoved = true;
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      uint32_t bit = buttonBit(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN)
        input.mouseButtons |= bit;
      else
        input.mouseButtons &= ~bit;
      input.windowMouseX = event.button.x;
      input.windowMouseY = event.button.y;
      input.mouseMoved = true;
      break;
    }
    case SDL_JOYDEVICEADDED:
    case SDL_JOYDEVICEREMOVED:
      input.joystickDevicesChanged = true;
      break;
    case SDL_MOUSEWHEEL: {
      int32_t delta = event.wheel.y * 120;
      if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) delta = -delta;
      input.wheel = -delta;
      break;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || event.window.event == SDL_WINDOWEVENT_SHOWN)
        input.reactivated = true;
      break;
    default:
      break;
  }
  // The close box and a quit event are not input, but they arrive with it.
  noteLeaveEvent(event);
}

bool noteLeaveEvent(const SDL_Event& event) {
  if (event.type == SDL_QUIT) {
    requestLeave("a quit event");
    return true;
  }
  if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE) {
    requestLeave("the window's close box");
    return true;
  }
  return false;
}

void takeLeaveEvents() {
  SDL_PumpEvents();
  // Everything else stays queued for the next input poll.
  SDL_FilterEvents([](void*, SDL_Event* event) -> int { return noteLeaveEvent(*event) ? 0 : 1; }, nullptr);
}

void pumpWindowEvents(WindowInput& input) {
  SDL_PumpEvents();
  SDL_Event event;
  while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1) {
    // Only the event right behind a key can be its character: a text event further back
    // belongs to a later key (Shift pressed before a capital letter keeps its own entry).
    bool characterFollows = false;
    if (event.type == SDL_KEYDOWN) {
      SDL_Event next;
      characterFollows = SDL_PeepEvents(&next, 1, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) == 1 &&
                         next.type == SDL_TEXTINPUT;
    }
    handleWindowEvent(input, event, characterFollows);
  }
}

}  // namespace quarn
