/*
 * Puts every element sound call behind one check, soundingElement, which turns an element handle
 * into its index only when the sound system holds a sound for that index; otherwise the handler
 * answers 0 and does nothing. The mode and pitch handlers write into the element's record, and the
 * pitch is also applied to the sound at once. The two system handlers pass straight to the stop
 * and restart of the whole sound system.
 */
#include "brain/library/sound_handlers.h"

#include "brain/library/element_access.h"
#include "brain/library/element_sounds.h"
#include "platform/platform_state.h"
#include "platform/sound/sound_system.h"

namespace quarn::handlers {

namespace {

// The element's index when it has a sound, otherwise -1.
int32_t soundingElement(Engine* engine, int32_t e) {
  int32_t index = indexOf(engine, e);
  return index >= 0 && engine->platform->sound.has(index) ? index : -1;
}

}  // namespace

int32_t playSound(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  if (int32_t index = soundingElement(engine, e); index >= 0) playElementSound(*engine, index);
  return 0;
}

int32_t stopSound(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = soundingElement(engine, e);
  // The sound of an element that is off is left playing.
  if (index >= 0 && (record(engine, e)->flags & kFlagOn) != 0) stopElementSound(*engine, index);
  return 0;
}

int32_t soundStatus(Engine* engine, int32_t e, int32_t, int32_t, int32_t, int32_t) {
  int32_t index = soundingElement(engine, e);
  return index >= 0 && engine->platform->sound.playing(index) ? -1 : 0;
}

int32_t soundModeSet(Engine* engine, int32_t e, int32_t m, int32_t, int32_t, int32_t) {
  if (soundingElement(engine, e) < 0) return 0;
  ElementRecord* r = record(engine, e);
  // Only kFlagSoundOnce changes and every other flag stays; m of 2 clears it, since only bit 0
  // counts.
  r->flags = (r->flags & ~kFlagSoundOnce) | ((m & 1) != 0 ? kFlagSoundOnce : 0);
  return 0;
}

int32_t samplerateSet(Engine* engine, int32_t e, int32_t p, int32_t, int32_t, int32_t) {
  int32_t index = soundingElement(engine, e);
  if (index < 0) return 0;
  ElementRecord* r = record(engine, e);
  r->sound_rate = p;
  // The stored pitch and the element's base rate go through pitchedFrequency to give the frequency
  // set now.
  engine->platform->sound.setFrequency(index, pitchedFrequency(p, r->sound_base_rate));
  return 0;
}

int32_t stopSoundSystemHandler(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  stopSoundSystem(*engine);
  return 0;
}

int32_t restartSoundSystemHandler(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  restartSoundSystem(*engine);
  return 0;
}

}  // namespace quarn::handlers
