#pragma once
// The sound instructions. Each does nothing, or answers 0, when the sound system is not
// running or the element has no sound.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// From the beginning, looping or once by the element's sound mode, placed at the element.
int32_t playSound(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Only while the element is on.
int32_t stopSound(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// -1 while the sound plays, otherwise 0.
int32_t soundStatus(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t);
// Bit 0 of m: 1 plays once, 0 loops (from the next start).
int32_t soundModeSet(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t);
// p is the pitch (4096 plays the recorded frequency), kept as the element's `sound_rate`.
int32_t samplerateSet(Engine* engine, int32_t e, int32_t p, int32_t, int32_t, int32_t);
int32_t stopSoundSystemHandler(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t restartSoundSystemHandler(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kSoundBindings[] = {
    bind<&playSound>("play_sound"),
    bind<&stopSound>("stop_sound"),
    bind<&soundStatus>("sound_status"),
    bind<&soundModeSet>("sound_mode_set"),
    bind<&samplerateSet>("samplerate_set"),  // alias sound_rate_set
    bind<&stopSoundSystemHandler>("stop_sound_system"),
    bind<&restartSoundSystemHandler>("restart_sound_system"),
};

}  // namespace quarn::handlers
