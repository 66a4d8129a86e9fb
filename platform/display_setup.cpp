/*
 * Opens the display at start-up from config.ini. It reads the settings, opens the window at the
 * requested mode, then checks that mode against the ones the machine can show and resizes. It then
 * opens the OpenGL device and, if the driver turns out to be a software one, drops the rendering
 * device to 0. The adjusted settings are written back to the same file.
 */
#include "platform/display_setup.h"

#include <SDL2/SDL.h>
#include <stdlib.h>

#include "core/engine.h"
#include "platform/platform_state.h"
#include "platform/profile_file.h"

namespace quarn {

std::vector<OfferedMode> machineDisplayModes(bool headless) {
  std::vector<OfferedMode> offered;
  int32_t largestW = 0, largestH = 0;
  if (headless) {
    // A headless run has no screen to measure, so the bound is large enough for every listed mode
    // to pass.
    largestW = largestH = 1 << 30;
  } else {
    // Some drivers list no real mode (the offscreen one lists 0 x 0) but know the desktop's.
    SDL_DisplayMode desktop{};
    // The desktop's size is the starting bound, so drivers that list no real modes still offer
    // what fits the desktop.
    if (SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
      largestW = desktop.w;
      largestH = desktop.h;
    }
    int count = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < count; ++i) {
      SDL_DisplayMode m{};
      if (SDL_GetDisplayMode(0, i, &m) != 0) continue;
      largestW = std::max(largestW, m.w);
      largestH = std::max(largestH, m.h);
    }
  }
  // A listed mode is offered only when both its width and its height fit within the largest seen.
  for (const DisplayMode& m : kDisplayModes)
    if (m.width <= largestW && m.height <= largestH) offered.push_back({m.width, m.height, m.depth});
  return offered;
}

bool isSoftwareRenderer(const std::string& name) {
  // Matches by substring, since renderer names carry extra text around the rasteriser's name.
  for (const char* soft : {"llvmpipe", "softpipe", "swrast", "Software Rasterizer"})
    if (name.find(soft) != std::string::npos) return true;
  return false;
}

bool openDisplay(Engine& engine) {
  PlatformState& platform = *engine.platform;
  const std::string path = engine.paths.baseDirectory->str() + kEngineSettingsFileName;
  EngineSettings& settings = platform.settings;
  settings = readEngineSettings(path);
  ProfileFile profile = ProfileFile::load(path);
  // A missing FullScreen key means windowed.
  bool fullScreen = profile.readInt(kWindowSettingsSection, "FullScreen").value_or(0) != 0;
  bool headless = engine.automation.headless;

  // Software emulation has to be asked for before the GL driver loads.
  if (settings.renderingDevice == 0) ::setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);

  std::string error;
  const DisplayMode& asked = displayModeOf(settings.displayMode);
  // The window opens first at the requested mode, and the machine's modes are measured after it is
  // open. Under headless automation it is never full screen.
  if (!platform.window.open(asked.width, asked.height, fullScreen && !headless, error)) {
    errorBox(platform.dialogs, "%s", error.c_str());
    return false;
  }
  chooseDisplayMode(settings, foundDisplayModes(machineDisplayModes(headless)));
  const DisplayMode& mode = displayModeOf(settings.displayMode);
  // In windowed mode the window is resized to the mode finally chosen; a full-screen window keeps
  // its size.
  if (!fullScreen || headless) SDL_SetWindowSize(platform.window.window(), mode.width, mode.height);
  platform.presenter.attach(platform.window.window());
  platform.presenter.setBackSize(mode.width, mode.height);
  platform.presenter.setBackDepth(mode.depth);
  if (!platform.presenter.openDevice(error)) {
    errorBox(platform.dialogs, "Couldn't open the 3D display: %s", error.c_str());
    return false;
  }

  if (settings.renderingDevice != 0) {
    // Only the name of the opened device shows whether the hardware driver loaded: a software
    // rasteriser makes 0 the only device available.
    int32_t found = isSoftwareRenderer(platform.presenter.deviceName()) ? 0 : 1;
    if (found == 0)
      engine.log.warn(
          "No hardware OpenGL driver was found; software emulation draws instead (RenderingDevice 0)");
    settings.availableRenderingDevices = found;
    // For example RenderingDevice 1 on a machine that reports llvmpipe becomes 0, and 0 is written
    // back for the next start.
    settings.renderingDevice = std::min(settings.renderingDevice, found);
  }
  // Failing to write the settings only warns; the display stays open.
  if (!writeEngineSettings(path, settings))
    engine.log.warn("The engine settings could not be written to " + path);
  return true;
}

}  // namespace quarn
