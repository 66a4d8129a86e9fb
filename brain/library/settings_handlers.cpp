/*
 * Reads the display mode of this start and stores new display, rendering device, sound and mixing
 * choices in the platform's settings. Each set handler writes the whole settings record to the
 * settings file in the base directory at once, and logs a warning when that write fails. Every set
 * handler answers 0, and does nothing outside a stand-alone run or without a platform.
 */
#include "brain/library/settings_handlers.h"

#include "core/engine.h"
#include "platform/engine_settings.h"
#include "platform/platform_state.h"

namespace quarn::handlers {

namespace {

// The change is kept in memory too, so that the file written next holds every change made.
int32_t storeForNextStart(Engine* engine, int32_t EngineSettings::*field, int32_t value) {
  // Outside a stand-alone run nothing is stored, not even in memory.
  if (!engine->standAlone || !engine->platform) return 0;
  engine->platform->settings.*field = value;
  std::string path = engine->paths.baseDirectory->str() + kEngineSettingsFileName;
  if (!writeEngineSettings(path, engine->platform->settings))
    engine->log.warn("The engine settings could not be written to " + path);
  return 0;
}

}  // namespace

int32_t displayMode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  return engine->platform ? engine->platform->settings.displayMode : 0;
}

int32_t displayModeSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  return storeForNextStart(engine, &EngineSettings::displayMode, v);
}

int32_t renderingDeviceSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  // Only the low two bits are kept: 6 is stored as 2, and -1 as 3.
  return storeForNextStart(engine, &EngineSettings::renderingDevice, v & 3);
}

int32_t soundSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  return storeForNextStart(engine, &EngineSettings::sound, v & 3);
}

int32_t soundMixingSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t) {
  return storeForNextStart(engine, &EngineSettings::soundMixing, v & 3);
}

}  // namespace quarn::handlers
