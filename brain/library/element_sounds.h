#pragma once
// Element sounds: each element's sound file (element line field 3) and its sound parameters
// (field 39: pitch / minimum distance / unused / flags / volume) turned into a sound of the
// sound system, started with the run, moved with its element every step, and the whole sound
// system stopped and started again by brains.

#include <cstdint>
#include <string_view>

#include "core/engine.h"
#include "platform/sound/sound_system.h"

namespace quarn {

// Field 39's numbers; missing ones read as 0, a missing pitch as the recorded one.
struct SoundParameters {
  int32_t pitch = 4096;
  int32_t minimumDistance = 0;  // metres
  int32_t flags = 0;            // bit 0: the sound waits for its instruction (and plays once)
  int32_t volume = 0;           // hundredths of a decibel / 100
};
SoundParameters soundParametersOf(std::string_view field);

// "null_.wav" in any case, at the end of the path: the element is silent.
bool namesSilence(std::string_view path);

// Opens the sound device; the program goes on silent when it cannot (the log says why).
void startSoundSystem(Engine& engine, const SoundSettings& settings);

// The sound of one element, or of every element of the running project, from its element
// line. A file that cannot be read or played leaves its element silent and is named in the log.
void loadElementSound(Engine& engine, int32_t element);
void loadElementSounds(Engine& engine);

// At the start of a run: every sound far out of hearing, looping unless its element is
// disabled or its sound waits for an instruction.
void startElementSounds(Engine& engine);
// From its beginning: once when the element's sound mode says so, looping otherwise; placed
// at its element.
void playElementSound(Engine& engine, int32_t element);
void stopElementSound(Engine& engine, int32_t element);
// The listener at the listening element, every sound at its own, each with its velocity.
void placeElementSounds(Engine& engine);
// The end of a run: every element sound goes.
void releaseElementSounds(Engine& engine);

// Releases the device, marking the sounds that were playing; restarting opens it again,
// loads every element sound and starts the marked ones.
void stopSoundSystem(Engine& engine);
void restartSoundSystem(Engine& engine);

// `on`, `off` and `hearer` reach the sounds through the world's hooks.
void installElementSoundHooks(Engine& engine);

}  // namespace quarn
