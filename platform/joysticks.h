#pragma once
// The two joysticks: the first and the second game controller found at set-up, read through
// SDL's joystick API.
//
// X, Y and Z read -1000..1000 with a dead zone of 15 % around the centre; the rotation axes
// keep the device's own range (-32768..32767). Hats read hundredths of a degree clockwise from
// up, 65535 when centred. Buttons form a 32-bit mask. A device that goes away keeps its last
// state and is opened again when it comes back.

#include <SDL2/SDL_joystick.h>

#include <array>
#include <cstdint>

#include "core/engine_log.h"
#include "platform/window_input.h"

namespace quarn {

inline constexpr int kJoystickCount = 2;
inline constexpr int kJoystickAxes = 6;  // X, Y, Z, rotation X, rotation Y, rotation Z
inline constexpr int kJoystickHats = 4;
inline constexpr int kJoystickButtons = 32;
inline constexpr uint32_t kHatCentred = 65535;

struct JoystickState {
  bool available = false;  // found and opened at set-up
  std::array<int32_t, kJoystickAxes> axes{};
  std::array<uint32_t, kJoystickHats> hats{};
  uint32_t buttons = 0;  // bit i: button i held
};

// A raw axis reading (-32768..32767) on -1000..1000, with the 15 % dead zone.
int32_t scaledAxis(int16_t raw);
// An SDL hat position in hundredths of a degree, kHatCentred when centred.
uint32_t hatHundredths(uint8_t sdlHat);

// The values brains read.
// Axis v (-1000..1000) onto a..b: a + (b - a) * (1000 - v) / 2000, so +1000 gives a and -1000
// gives b. The product is formed in 64 bits, so wide ranges do not overflow.
int32_t joystickAxisOnto(int32_t v, int32_t a, int32_t b);
// A hat as an angle in 1/512 degree, or -1 when centred.
int32_t joystickHatAngle(uint32_t hat);
// mask AND the button mask rotated left by 4: button i answers in bit i + 4, buttons 28..31
// in bits 0..3.
int32_t joystickButtonsMasked(int32_t mask, uint32_t buttons);

class Joysticks {
 public:
  Joysticks() = default;
  ~Joysticks();
  Joysticks(const Joysticks&) = delete;
  Joysticks& operator=(const Joysticks&) = delete;

  // Starts SDL's joystick system and opens the first and the second device found. A missing
  // device is left unavailable; nothing is reported for it.
  void setUp(EngineLog& log);
  // Reads joystick n (0 or 1) into its state. Devices that came or went since the last poll
  // are settled first.
  void poll(int n, WindowInput& input);
  // Opens joystick n (0 or 1) again if its device went away and has come back; true when
  // the device is there to be read.
  bool acquire(int n);
  const JoystickState& state(int n) const { return slots_[static_cast<size_t>(n)].state; }
  void close();

 private:
  struct Slot {
    SDL_Joystick* device = nullptr;  // null while lost
    SDL_JoystickGUID guid{};
    JoystickState state;
  };
  void settleDevices();

  std::array<Slot, kJoystickCount> slots_{};
  bool started_ = false;
};

}  // namespace quarn
