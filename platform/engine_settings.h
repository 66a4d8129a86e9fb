#pragma once
// The engine settings kept in config.ini beside the program (the outside settings program
// edits the same file): rendering device, display mode, texture filtering and sound. Each is
// a 4-byte little-endian structure; a missing or damaged key keeps its default.

#include <cstdint>
#include <string>
#include <vector>

namespace quarn {

inline constexpr const char* kEngineSettingsFileName = "config.ini";
inline constexpr const char* kUserSettingsSection = "User-Modifiable Engine Settings";
inline constexpr const char* kEngineSettingsSection = "Engine Settings";

struct EngineSettings {
  int32_t availableRenderingDevices = 3;
  int32_t renderingDevice = 1;  // 0: software emulation
  int32_t availableDisplayModes = 63;
  int32_t displayMode = 1;  // one bit of kDisplayModes
  int32_t filtering = 3;
  int32_t sound = 1;
  int32_t soundMixing = 0;
  int32_t legalDisplayModes = 63;
};

struct DisplayMode {
  int32_t bit;
  int32_t width;
  int32_t height;
  int32_t depth;
};

inline constexpr DisplayMode kDisplayModes[6] = {
    {1, 640, 480, 16}, {2, 640, 480, 32},   {4, 800, 600, 16},
    {8, 800, 600, 32}, {16, 1024, 768, 16}, {32, 1024, 768, 32},
};

// The table entry of a display mode bit (640 x 480 x 16 for anything that is not one bit).
const DisplayMode& displayModeOf(int32_t bit);

// Defaults, then every key that reads well, then the masks: the legal modes are limited to
// the six (none counts as the first), the available and chosen modes to the legal ones, and
// no chosen mode becomes the first.
EngineSettings readEngineSettings(const std::string& path);
// Writes all eight keys, keeping the rest of the file. False when the file cannot be written.
bool writeEngineSettings(const std::string& path, const EngineSettings& settings);

// A display mode the machine can show: a resolution and colour depth.
struct OfferedMode {
  int32_t width;
  int32_t height;
  int32_t depth;
};

// The bits of the modes whose resolution and depth are among `offered`.
int32_t foundDisplayModes(const std::vector<OfferedMode>& offered);
// Available = found masked with the legal modes. A chosen mode that is not available steps
// down to the next lower available bit; with none below, up to the lowest available one; with
// none available at all, the first mode stays chosen (it is what is opened when nothing
// matches).
void chooseDisplayMode(EngineSettings& settings, int32_t found);

}  // namespace quarn
