// Joystick values as brains read them, and the two joysticks read from SDL virtual devices.

#include "platform/joysticks.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace quarn {
namespace {

// Both ends of the axis are reversed onto the range: +1000 gives a, -1000 gives b and 0 their
// midpoint. For example 500 onto 0..100 gives (1000 - 500) * 100 / 2000 = 25, and -1000 onto
// -2e9..2e9 needs 2000 * 4e9, past 32 bits.
TEST(JoystickValues, AxisOntoARange) {
  struct Case {
    int32_t v, a, b, expected;
  } cases[] = {
      {1000, 10, 20, 10},
      {-1000, 10, 20, 20},
      {0, 10, 20, 15},
      {1000, -5, 5, -5},
      {-1000, -5, 5, 5},
      {500, 0, 100, 25},
      {333, 0, 10, 3},     // 10 * 667 / 2000 = 3.335
      {-333, 0, -10, -6},  // -10 * 1333 / 2000 = -6.665, truncated towards 0
      {1000, 0, 0, 0},
      {-1000, 100, -100, -100},
      // A range that overflows 32 bits in the product still maps exactly.
      {-1000, -2000000000, 2000000000, 2000000000},
      {0, -2000000000, 2000000000, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(joystickAxisOnto(c.v, c.a, c.b), c.expected) << c.v << " onto " << c.a << ".." << c.b;
}

// Hundredths of a degree become 512ths of a degree: 9000 (90 degrees) gives 90 * 512 = 46080.
// Centred and out-of-range readings give -1.
TEST(JoystickValues, HatsAndButtons) {
  EXPECT_EQ(joystickHatAngle(9000), 46080);
  EXPECT_EQ(joystickHatAngle(0), 0);
  EXPECT_EQ(joystickHatAngle(27000), 138240);
  EXPECT_EQ(joystickHatAngle(kHatCentred), -1);
  EXPECT_EQ(joystickHatAngle(0xFFFFFFFF), -1);
  // The cases show the button bits turned left by four, wrapping, before the mask applies. Bit 28
  // lands on bit 0, bit 27 on the sign bit, and 0x3 becomes 0x30, of which mask 0x20 keeps 0x20.
  struct Case {
    uint32_t buttons;
    int32_t mask;
    int32_t expected;
  } cases[] = {
      {1u << 0, -1, 1 << 4},   {1u << 27, -1, INT32_MIN}, {1u << 28, -1, 1},  {1u << 31, -1, 1 << 3},
      {0xF0000001u, -1, 0x1F}, {1u << 0, 0xF, 0},         {0x3u, 0x20, 0x20}, {0, -1, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(joystickButtonsMasked(c.mask, c.buttons), c.expected) << c.buttons;
}

// Up to 4915 either way reads 0. Just past it the value starts near zero (5000 reads 2) rather
// than jumping, and the ends still reach +/-1000.
TEST(JoystickValues, AxesHaveADeadZoneAndFillTheRangeBeyondIt) {
  struct Case {
    int16_t raw;
    int32_t expected;
  } cases[] = {{0, 0},       {4915, 0},      {-4915, 0}, {32767, 1000}, {-32768, -1000},
               {16384, 411}, {-16384, -411}, {4916, 0},  {5000, 2}};
  for (const Case& c : cases) EXPECT_EQ(scaledAxis(c.raw), c.expected) << c.raw;
  // Hats count hundredths of a degree clockwise from up: right is 9000 and left-up 31500.
  EXPECT_EQ(hatHundredths(SDL_HAT_CENTERED), kHatCentred);
  EXPECT_EQ(hatHundredths(SDL_HAT_RIGHT), 9000u);
  EXPECT_EQ(hatHundredths(SDL_HAT_LEFTUP), 31500u);
}

class VirtualJoysticks : public ::testing::Test {
 protected:
  // SDL_Init asks for video, so the offscreen driver lets it start with no display. The hint lets
  // joystick events through without a focused window.
  void SetUp() override {
    ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK), 0) << SDL_GetError();
    log.setEcho(false);
  }
  void TearDown() override {
    // The test's own handles close before the joysticks and SDL are shut down.
    for (SDL_Joystick* j : handles)
      if (j) SDL_JoystickClose(j);
    joysticks.close();
    SDL_Quit();
  }
  // A virtual device with six axes, 32 buttons and four hats; answers our handle to it.
  SDL_Joystick* attach() {
    // The device has six axes, 32 buttons and four hats, matching the largest indices the tests
    // set.
    int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 32, 4);
    EXPECT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* j = SDL_JoystickOpen(index);
    handles.push_back(j);
    return j;
  }
  // Virtual values set through SDL reach `input` only after this, so every test pumps before it
  // polls.
  void pump() { pumpWindowEvents(input); }

  EngineLog log;
  WindowInput input;
  Joysticks joysticks;
  std::vector<SDL_Joystick*> handles;
};

TEST_F(VirtualJoysticks, NoDeviceReadsAsUnavailableZeroes) {
  joysticks.setUp(log);
  joysticks.poll(0, input);
  joysticks.poll(1, input);
  for (int n = 0; n < 2; ++n) {
    EXPECT_FALSE(joysticks.state(n).available);
    EXPECT_EQ(joysticks.state(n).buttons, 0u);
    EXPECT_EQ(joysticks.state(n).hats[0], 0u);
  }
}

// The devices are attached before setUp, so it finds both in order.
TEST_F(VirtualJoysticks, FirstAndSecondDeviceAreJoysticksOneAndTwo) {
  SDL_Joystick* first = attach();
  SDL_Joystick* second = attach();
  joysticks.setUp(log);
  SDL_JoystickSetVirtualAxis(first, 0, 32767);
  SDL_JoystickSetVirtualAxis(first, 1, -32768);
  SDL_JoystickSetVirtualAxis(first, 2, 2000);   // inside the dead zone
  SDL_JoystickSetVirtualAxis(first, 3, -1234);  // rotation axes as read
  SDL_JoystickSetVirtualHat(first, 0, SDL_HAT_RIGHT);
  SDL_JoystickSetVirtualButton(first, 0, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(first, 31, SDL_PRESSED);
  SDL_JoystickSetVirtualButton(second, 5, SDL_PRESSED);
  pump();
  joysticks.poll(0, input);
  joysticks.poll(1, input);
  const JoystickState& one = joysticks.state(0);
  ASSERT_TRUE(one.available);
  EXPECT_EQ(one.axes[0], 1000);
  EXPECT_EQ(one.axes[1], -1000);
  EXPECT_EQ(one.axes[2], 0);
  EXPECT_EQ(one.axes[3], -1234);
  EXPECT_EQ(one.hats[0], 9000u);
  for (int h = 1; h < 4; ++h) EXPECT_EQ(joystickHatAngle(one.hats[h]), -1) << h;  // centred hats
  // Buttons 0 and 31 are stored as raw bits. The turn tested above belongs to
  // joystickButtonsMasked alone.
  EXPECT_EQ(one.buttons, 0x80000001u);
  EXPECT_EQ(joysticks.state(1).buttons, 1u << 5);
}

TEST_F(VirtualJoysticks, ALostDeviceKeepsItsStateAndIsOpenedAgainWhenItComesBack) {
  SDL_Joystick* device = attach();
  joysticks.setUp(log);
  SDL_JoystickSetVirtualButton(device, 2, SDL_PRESSED);
  SDL_JoystickSetVirtualAxis(device, 0, -32768);
  pump();
  joysticks.poll(0, input);
  ASSERT_EQ(joysticks.state(0).buttons, 4u);

  // The handle is closed and forgotten here so TearDown does not close it again.
  SDL_JoystickClose(device);
  handles.clear();
  ASSERT_EQ(SDL_JoystickDetachVirtual(0), 0) << SDL_GetError();
  pump();
  EXPECT_TRUE(input.joystickDevicesChanged);
  joysticks.poll(0, input);
  // The last values read stay after the device goes, while acquire reports it missing.
  EXPECT_EQ(joysticks.state(0).buttons, 4u);
  EXPECT_EQ(joysticks.state(0).axes[0], -1000);
  EXPECT_FALSE(joysticks.acquire(0));

  // The same kind of device comes back: it is opened again and read from then on.
  SDL_Joystick* back = attach();
  SDL_JoystickSetVirtualButton(back, 7, SDL_PRESSED);
  pump();
  EXPECT_TRUE(joysticks.acquire(0));
  EXPECT_FALSE(joysticks.acquire(1));  // never found
  joysticks.poll(0, input);
  EXPECT_EQ(joysticks.state(0).buttons, 1u << 7);
  // The axis reads 0 because the new device has reported no values of its own yet.
  EXPECT_EQ(joysticks.state(0).axes[0], 0);
}

}  // namespace
}  // namespace quarn
