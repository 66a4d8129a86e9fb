// What the machine offers: display modes from the screen's size, software rasterisers by
// their names.

#include "platform/display_setup.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

namespace quarn {
namespace {

TEST(DisplaySetup, HeadlessOffersAllSixModes) {
  EXPECT_EQ(foundDisplayModes(machineDisplayModes(true)), 63);
  // A video driver with a screen offers exactly the modes that fit on it.
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
  SDL_DisplayMode desktop{};
  ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0) << SDL_GetError();
  int32_t fitting = 0;
  for (const DisplayMode& m : kDisplayModes)
    if (m.width <= desktop.w && m.height <= desktop.h) fitting |= m.bit;
  EXPECT_NE(fitting, 0) << desktop.w << " x " << desktop.h;
  EXPECT_EQ(foundDisplayModes(machineDisplayModes(false)), fitting);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

TEST(DisplaySetup, SoftwareRasterisersByName) {
  struct Case {
    const char* name;
    bool software;
  } cases[] = {{"llvmpipe (LLVM 15.0.6, 256 bits)", true},
               {"softpipe", true},
               {"Software Rasterizer", true},
               {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false},
               {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
               {"", false}};
  for (const Case& c : cases) EXPECT_EQ(isSoftwareRenderer(c.name), c.software) << c.name;
}

}  // namespace
}  // namespace quarn
