/*
 * Reads and writes the engine's eight integer settings through a ProfileFile, driven by one table
 * that pairs each key's section and name with the EngineSettings field it fills, so reading and
 * writing walk the same list. After reading, the display mode bits are masked against the legal
 * ones. foundDisplayModes and chooseDisplayMode turn the modes the machine offers into an
 * available mask and a chosen mode.
 */
#include "platform/engine_settings.h"

#include "platform/profile_file.h"

namespace quarn {

namespace {

struct Key {
  const char* section;
  const char* name;
  // A pointer to member: `s.*k.field` reads or writes that field of any EngineSettings.
  int32_t EngineSettings::*field;
};

const Key kKeys[] = {
    {kUserSettingsSection, "AvailableRenderingDevices", &EngineSettings::availableRenderingDevices},
    {kUserSettingsSection, "RenderingDevice", &EngineSettings::renderingDevice},
    {kUserSettingsSection, "AvailableDisplayModes", &EngineSettings::availableDisplayModes},
    {kUserSettingsSection, "DisplayMode", &EngineSettings::displayMode},
    {kUserSettingsSection, "Filtering", &EngineSettings::filtering},
    {kUserSettingsSection, "Sound", &EngineSettings::sound},
    {kUserSettingsSection, "SoundMixing", &EngineSettings::soundMixing},
    {kEngineSettingsSection, "LegalDisplayModes", &EngineSettings::legalDisplayModes},
};

}  // namespace

const DisplayMode& displayModeOf(int32_t bit) {
  for (const DisplayMode& m : kDisplayModes)
    if (m.bit == bit) return m;
  return kDisplayModes[0];
}

EngineSettings readEngineSettings(const std::string& path) {
  EngineSettings s;
  ProfileFile file = ProfileFile::load(path);
  for (const Key& k : kKeys)
    if (auto v = file.readInt(k.section, k.name)) s.*k.field = *v;
  // Example: legal 71 becomes 7 (modes 1, 2 and 4); a displayMode of 8 then masks to 0 and falls
  // back to 1. A displayMode such as 3 survives the masking with both bits set.
  s.legalDisplayModes &= 63;
  if (s.legalDisplayModes == 0) s.legalDisplayModes = 1;
  s.availableDisplayModes &= s.legalDisplayModes;
  s.displayMode &= s.legalDisplayModes;
  if (s.displayMode == 0) s.displayMode = 1;
  return s;
}

bool writeEngineSettings(const std::string& path, const EngineSettings& settings) {
  // Loaded first, so the save rewrites these keys within whatever else the file holds.
  ProfileFile file = ProfileFile::load(path);
  for (const Key& k : kKeys) file.writeInt(k.section, k.name, settings.*k.field);
  return file.save(path);
}

int32_t foundDisplayModes(const std::vector<OfferedMode>& offered) {
  int32_t found = 0;
  for (const DisplayMode& m : kDisplayModes)
    for (const OfferedMode& o : offered)
      if (o.width == m.width && o.height == m.height && o.depth == m.depth) found |= m.bit;
  return found;
}

void chooseDisplayMode(EngineSettings& settings, int32_t found) {
  settings.availableDisplayModes = found & settings.legalDisplayModes;
  int32_t available = settings.availableDisplayModes;
  if (available == 0) {
    settings.displayMode = 1;
    return;
  }
  // The chosen mode may hold several bits or none when the file was edited by hand: its
  // highest bit is the one asked for.
  int32_t bit = 32;
  while (bit > 1 && !(settings.displayMode & bit)) bit >>= 1;
  // Example: available 21 (1, 4, 16) and displayMode 8: 8 is missing, 4 is taken.
  for (int32_t b = bit; b >= 1; b >>= 1)
    if (available & b) {
      settings.displayMode = b;
      return;
    }
  // Reached only when no available bit lies at or below the asked one, e.g. available 16 with
  // displayMode 4 gives 16.
  for (int32_t b = 1; b <= 32; b <<= 1)
    if (available & b) {
      settings.displayMode = b;
      return;
    }
}

}  // namespace quarn
