#pragma once
// Opening the display at start: config.ini is read, the window and the OpenGL device are
// opened in the chosen display mode, the settings are checked against what the machine
// offers and written back.
//
// Rendering devices are what the machine's OpenGL offers: its hardware driver, when there is
// one, is device 1; RenderingDevice 0 is software emulation (Mesa's llvmpipe, chosen before
// the driver loads). A machine without a hardware driver goes on in software emulation and
// records RenderingDevice 0 for the next start, rather than refusing to start.

#include <string>
#include <vector>

#include "platform/engine_settings.h"

namespace quarn {

struct Engine;

// config.ini's own section for how the window is shown (the outside settings program keeps
// to its two sections and leaves this one alone).
inline constexpr const char* kWindowSettingsSection = "Display Window";

// The display modes the machine can show. The back surface has its own resolution and depth
// whatever the screen's, so a mode is offered when the screen is at least as large; a
// headless driver offers all six.
std::vector<OfferedMode> machineDisplayModes(bool headless);

// True when an OpenGL renderer name is one of Mesa's software rasterisers.
bool isSoftwareRenderer(const std::string& name);

// The whole start-up sequence of the display. False after showing the error.
bool openDisplay(Engine& engine);

}  // namespace quarn
