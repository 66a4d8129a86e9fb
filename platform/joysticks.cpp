/*
 * Reads up to two SDL joysticks into per-slot JoystickState and converts readings to the engine's
 * units. setUp opens devices by index and records each one's GUID. poll refreshes one slot, first
 * settling devices when the window input has flagged a change. settleDevices closes detached
 * devices and reopens lost slots by GUID. The free functions turn stored state into the values
 * brains read.
 */
#include "platform/joysticks.h"

#include <SDL2/SDL.h>

#include <cstdlib>
#include <cstring>

namespace quarn {

namespace {

constexpr int32_t kDeadZone = 1500;  // of 10000
constexpr int32_t kAxisRange = 1000;

bool sameGuid(const SDL_JoystickGUID& a, const SDL_JoystickGUID& b) {
  return std::memcmp(a.data, b.data, sizeof a.data) == 0;
}

}  // namespace

int32_t scaledAxis(int16_t raw) {
  // Each side is divided by its own extreme, so 32767 and -32768 both reach 10000 in size.
  // Example: raw 16384 gives 5000, then (5000 - 1500) * 1000 / 8500 = 411.
  int32_t tenThousandths = raw >= 0 ? raw * 10000 / 32767 : raw * 10000 / 32768;
  int32_t magnitude = std::abs(tenThousandths);
  if (magnitude <= kDeadZone) return 0;
  // Outside the dead zone the rest of the travel covers the whole range, so the value rises
  // from 0 at the edge of the zone without a jump.
  int32_t scaled = (magnitude - kDeadZone) * kAxisRange / (10000 - kDeadZone);
  return tenThousandths < 0 ? -scaled : scaled;
}

uint32_t hatHundredths(uint8_t sdlHat) {
  switch (sdlHat) {
    case SDL_HAT_UP:
      return 0;
    case SDL_HAT_RIGHTUP:
      return 4500;
    case SDL_HAT_RIGHT:
      return 9000;
    case SDL_HAT_RIGHTDOWN:
      return 13500;
    case SDL_HAT_DOWN:
      return 18000;
    case SDL_HAT_LEFTDOWN:
      return 22500;
    case SDL_HAT_LEFT:
      return 27000;
    case SDL_HAT_LEFTUP:
      return 31500;
    default:
      return kHatCentred;
  }
}

int32_t joystickAxisOnto(int32_t v, int32_t a, int32_t b) {
  // Example: v 0, a 0, b 100 gives 100 * 1000 / 2000 = 50, the middle of the range.
  int64_t product = (int64_t{b} - a) * (1000 - int64_t{v});
  return static_cast<int32_t>(a + product / 2000);
}

int32_t joystickHatAngle(uint32_t hat) {
  // Only the low 16 bits are tested, so kHatCentred gives -1. Otherwise 9000 (right) becomes 9000
  // * 512 / 100 = 46080.
  if ((hat & 0xFFFF) == 0xFFFF) return -1;
  return static_cast<int32_t>(int64_t{hat} * 512 / 100);
}

int32_t joystickButtonsMasked(int32_t mask, uint32_t buttons) {
  // Example: button 0 alone (1) becomes 16; button 31 alone becomes 8.
  uint32_t rotated = buttons << 4 | buttons >> 28;
  return mask & static_cast<int32_t>(rotated);
}

Joysticks::~Joysticks() { close(); }

void Joysticks::setUp(EngineLog& log) {
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
    log.warn(std::string("Joysticks are not available: ") + SDL_GetError());
    return;
  }
  started_ = true;
  int count = SDL_NumJoysticks();
  // Slot n takes device index n, so a device that fails to open leaves its slot unavailable
  // instead of shifting later devices down.
  for (int n = 0; n < kJoystickCount && n < count; ++n) {
    Slot& slot = slots_[n];
    slot.device = SDL_JoystickOpen(n);
    if (!slot.device) continue;
    slot.guid = SDL_JoystickGetGUID(slot.device);
    slot.state.available = true;
    // Hats start centred because a zeroed hat would read as pointing up.
    slot.state.hats.fill(kHatCentred);
  }
}

void Joysticks::settleDevices() {
  for (Slot& slot : slots_) {
    if (slot.device && !SDL_JoystickGetAttached(slot.device)) {
      SDL_JoystickClose(slot.device);
      slot.device = nullptr;
    }
  }
  // Each lost slot looks for a device with its GUID whose instance is not already open in another
  // slot, so two identical controllers never claim the same device. The search stops at the first
  // candidate even if opening it fails.
  for (Slot& slot : slots_) {
    if (!slot.state.available || slot.device) continue;
    for (int i = 0; i < SDL_NumJoysticks(); ++i) {
      if (!sameGuid(SDL_JoystickGetDeviceGUID(i), slot.guid)) continue;
      SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
      bool taken = false;
      for (const Slot& other : slots_)
        if (other.device && SDL_JoystickInstanceID(other.device) == id) taken = true;
      if (taken) continue;
      slot.device = SDL_JoystickOpen(i);
      break;
    }
  }
}

void Joysticks::poll(int n, WindowInput& input) {
  if (n < 0 || n >= kJoystickCount || !started_) return;
  // The flag is cleared before settling, so one change is settled once, by whichever joystick is
  // polled first.
  if (input.joystickDevicesChanged) {
    input.joystickDevicesChanged = false;
    settleDevices();
  }
  Slot& slot = slots_[n];
  if (!slot.state.available || !slot.device) return;  // a lost device keeps its last state
  SDL_JoystickUpdate();
  int axes = SDL_JoystickNumAxes(slot.device);
  for (int a = 0; a < kJoystickAxes; ++a) {
    int16_t raw = a < axes ? SDL_JoystickGetAxis(slot.device, a) : 0;
    slot.state.axes[a] = a < 3 ? scaledAxis(raw) : raw;
  }
  int hats = SDL_JoystickNumHats(slot.device);
  for (int h = 0; h < kJoystickHats; ++h)
    slot.state.hats[h] = h < hats ? hatHundredths(SDL_JoystickGetHat(slot.device, h)) : kHatCentred;
  uint32_t mask = 0;
  int buttons = SDL_JoystickNumButtons(slot.device);
  for (int b = 0; b < kJoystickButtons && b < buttons; ++b)
    if (SDL_JoystickGetButton(slot.device, b)) mask |= 1u << b;
  slot.state.buttons = mask;
}

bool Joysticks::acquire(int n) {
  if (n < 0 || n >= kJoystickCount || !started_ || !slots_[n].state.available) return false;
  settleDevices();
  return slots_[n].device != nullptr;
}

void Joysticks::close() {
  for (Slot& slot : slots_) {
    if (slot.device) SDL_JoystickClose(slot.device);
    slot.device = nullptr;
  }
  if (started_) SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  started_ = false;
}

}  // namespace quarn
