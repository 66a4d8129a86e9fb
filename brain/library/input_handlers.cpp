/*
 * Answers the brains' input instructions from the PlatformState the engine points to, reading the
 * keyboard, mouse and joystick states that are already stored; only inputProcess polls anything.
 * Truth values are -1 and 0. The joystick handlers share three helpers that take joystick 0 or 1
 * and an axis or hat index: X to Z are mapped onto a range, and rotations are returned as read.
 */
#include "brain/library/input_handlers.h"

#include "brain/library/library_state.h"
#include "platform/input_waits.h"
#include "platform/joysticks.h"
#include "platform/key_names.h"
#include "platform/keyboard.h"
#include "platform/platform_state.h"
#include "platform/run_control.h"

namespace quarn::handlers {

namespace {

// engine->platform must not be null; every handler here goes through it.
PlatformState& platformOf(Engine* engine) { return *engine->platform; }
const JoystickState& joystick(Engine* engine, int n) { return platformOf(engine).joysticks.state(n); }

// Indices into JoystickState::axes: the three axes, then the three rotations.
constexpr int kAxisX = 0, kAxisY = 1, kAxisZ = 2, kAxisXr = 3, kAxisYr = 4, kAxisZr = 5;

int32_t axisOnto(Engine* engine, int n, int axis, int32_t a, int32_t b) {
  return joystickAxisOnto(joystick(engine, n).axes[static_cast<size_t>(axis)], a, b);
}
int32_t rotation(Engine* engine, int n, int axis) {
  return joystick(engine, n).axes[static_cast<size_t>(axis)];
}
int32_t hat(Engine* engine, int n, int h) {
  return joystickHatAngle(joystick(engine, n).hats[static_cast<size_t>(h)]);
}

}  // namespace

int32_t anyInput(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return anyInputHeld(*engine) ? -1 : 0;
}

int32_t keyboard(Engine* engine, int32_t key, int32_t, int32_t, int32_t, int32_t) {
  uint8_t scanCode = 0;
  // 0..255 is taken as a scan code directly; any other value is read as a string and looked up by
  // keyByName.
  if (key >= 0 && key <= 255)
    scanCode = static_cast<uint8_t>(key);
  else
    scanCode = keyByName(stringOrEmpty(engine->memory, brainLibrary(*engine).buffers, key));
  return keyDown(platformOf(engine).input, scanCode) ? -1 : 0;
}

int32_t scancode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return firstHeldScanCode(platformOf(engine).input);
}

int32_t mouseX(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return platformOf(engine).mouse.x;
}
int32_t mouseY(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return platformOf(engine).mouse.y;
}
int32_t mouseClick(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return static_cast<int32_t>(platformOf(engine).mouse.buttons);
}

int32_t mouseWheel(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Reading clears the stored wheel, so a second call answers 0 until more wheel turns are stored.
  int32_t& wheel = platformOf(engine).input.wheel;
  int32_t v = wheel;
  wheel = 0;
  return v;
}

int32_t mouseSet(Engine* engine, int32_t x, int32_t y, int32_t, int32_t, int32_t) {
  setCursor(*engine, x, y);
  return 0;
}

// Shared by mouse_on and mouse_off; does nothing and answers 0.
int32_t mouseOnOff(Engine*, int32_t, int32_t, int32_t, int32_t, int32_t) { return 0; }

int32_t inputProcess(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Qualified because this handler hides the platform's inputProcess from unqualified lookup, and
  // the call would not compile against this handler's own signature.
  quarn::inputProcess(*engine);
  return 0;
}

// Joystick index 0 is joystick 1 and index 1 is joystick 2.
int32_t joy1X(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 0, kAxisX, a, b);
}
int32_t joy1Y(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 0, kAxisY, a, b);
}
int32_t joy1Z(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 0, kAxisZ, a, b);
}
int32_t joy2X(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 1, kAxisX, a, b);
}
int32_t joy2Y(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 1, kAxisY, a, b);
}
int32_t joy2Z(Engine* e, int32_t a, int32_t b, int32_t, int32_t, int32_t) {
  return axisOnto(e, 1, kAxisZ, a, b);
}
int32_t joy1Xr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 0, kAxisXr); }
int32_t joy1Yr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 0, kAxisYr); }
int32_t joy1Zr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 0, kAxisZr); }
int32_t joy2Xr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 1, kAxisXr); }
int32_t joy2Yr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 1, kAxisYr); }
int32_t joy2Zr(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return rotation(e, 1, kAxisZr); }

// Bound to "joy_b", not "joy1_b".
int32_t joy1B(Engine* e, int32_t mask, int32_t, int32_t, int32_t, int32_t) {
  return joystickButtonsMasked(mask, joystick(e, 0).buttons);
}
int32_t joy2B(Engine* e, int32_t mask, int32_t, int32_t, int32_t, int32_t) {
  return joystickButtonsMasked(mask, joystick(e, 1).buttons);
}

// dir1..dir4 read hats 0..3.
int32_t joy1Dir1(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 0, 0); }
int32_t joy1Dir2(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 0, 1); }
int32_t joy1Dir3(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 0, 2); }
int32_t joy1Dir4(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 0, 3); }
int32_t joy2Dir1(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 1, 0); }
int32_t joy2Dir2(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 1, 1); }
int32_t joy2Dir3(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 1, 2); }
int32_t joy2Dir4(Engine* e, int32_t, int32_t, int32_t, int32_t, int32_t) { return hat(e, 1, 3); }

}  // namespace quarn::handlers
