#pragma once
// Input instructions: the keyboard, the mouse and the two joysticks as the frame loop's polls
// left them.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// -1 while a key, a mouse button or a joystick button is held, else 0.
int32_t anyInput(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// -1 while the key is held, else 0. 0..255 is a scan code; any other value is a key name as a
// string argument ("LEFT", "f1": any letter case). An unknown name is never held.
int32_t keyboard(Engine* engine, int32_t key, int32_t, int32_t, int32_t, int32_t);
// The first scan code from 0 to 255 whose key is held, or 0.
int32_t scancode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t mouseX(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t mouseY(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// Bit 0 left, bit 1 right, bit 2 middle.
int32_t mouseClick(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// The last wheel turn (negated, in 1/120 notches), then 0.
int32_t mouseWheel(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t mouseSet(Engine* engine, int32_t x, int32_t y, int32_t, int32_t, int32_t);
int32_t mouseOnOff(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);  // no effect
// Polls the mouse (handling waiting window events) and restarts the frame pacing.
int32_t inputProcess(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

// Axis X, Y or Z of joystick 1 or 2 mapped onto a..b (+1000 gives a, -1000 gives b).
int32_t joy1X(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t joy1Y(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t joy1Z(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t joy2X(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t joy2Y(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
int32_t joy2Z(Engine* engine, int32_t a, int32_t b, int32_t, int32_t, int32_t);
// The rotation axes as read.
int32_t joy1Xr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy1Yr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy1Zr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Xr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Yr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Zr(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// mask AND the buttons rotated left by 4 (button i in bit i + 4).
int32_t joy1B(Engine* engine, int32_t mask, int32_t, int32_t, int32_t, int32_t);
int32_t joy2B(Engine* engine, int32_t mask, int32_t, int32_t, int32_t, int32_t);
// Hat 0..3 as an angle in 1/512 degree, -1 when centred.
int32_t joy1Dir1(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy1Dir2(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy1Dir3(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy1Dir4(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Dir1(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Dir2(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Dir3(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t joy2Dir4(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kInputBindings[] = {
    bind<&anyInput>("any_input"),
    bind<&keyboard>("keyboard"),
    bind<&scancode>("scancode"),
    bind<&mouseX>("mouse_x"),
    bind<&mouseY>("mouse_y"),
    bind<&mouseClick>("mouse_click"),
    bind<&mouseWheel>("mouse_wheel"),
    bind<&mouseSet>("mouse_set"),
    bind<&mouseOnOff>("mouse_on"),
    bind<&mouseOnOff>("mouse_off"),
    bind<&inputProcess>("input_process"),
    bind<&joy1X>("joy1_x"),
    bind<&joy1Y>("joy1_y"),
    bind<&joy1Z>("joy1_z"),
    bind<&joy2X>("joy2_x"),
    bind<&joy2Y>("joy2_y"),
    bind<&joy2Z>("joy2_z"),
    bind<&joy1Xr>("joy1_xr"),
    bind<&joy1Yr>("joy1_yr"),
    bind<&joy1Zr>("joy1_zr"),
    bind<&joy2Xr>("joy2_xr"),
    bind<&joy2Yr>("joy2_yr"),
    bind<&joy2Zr>("joy2_zr"),
    bind<&joy1B>("joy_b"),
    bind<&joy2B>("joy2_b"),
    bind<&joy1Dir1>("joy1_dir1"),
    bind<&joy1Dir2>("joy1_dir2"),
    bind<&joy1Dir3>("joy1_dir3"),
    bind<&joy1Dir4>("joy1_dir4"),
    bind<&joy2Dir1>("joy2_dir1"),
    bind<&joy2Dir2>("joy2_dir2"),
    bind<&joy2Dir3>("joy2_dir3"),
    bind<&joy2Dir4>("joy2_dir4"),
};

}  // namespace quarn::handlers
