#pragma once
// The engine settings as a finished game's brains see them: the display mode in use, and
// choices for the next start (display mode, rendering device, sound, sound mixing), written
// to config.ini at once. In an editor task the choices change nothing: the settings belong
// to whoever plays the game.

#include "brain/library/library_binding.h"

namespace quarn::handlers {

// The DisplayMode bit of this start.
int32_t displayMode(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
// Stores v as the DisplayMode for the next start.
int32_t displayModeSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
// Store v AND 3 as RenderingDevice, Sound or SoundMixing for the next start.
int32_t renderingDeviceSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t soundSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);
int32_t soundMixingSet(Engine* engine, int32_t v, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kSettingsBindings[] = {
    bind<&displayMode>("display_mode"),
    bind<&displayModeSet>("display_mode_set"),
    bind<&renderingDeviceSet>("rendering_device_set"),
    bind<&soundSet>("sound_set"),
    bind<&soundMixingSet>("sound_mixing_set"),
};

}  // namespace quarn::handlers
