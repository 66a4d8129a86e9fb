#pragma once
// Silence for as long as a box is shown: the output is muted when this is made and comes back
// at its former volume when it goes. Output that was muted already stays muted.

#include "platform/sound/sound_system.h"

namespace quarn {

class MutedSound {
 public:
  explicit MutedSound(SoundSystem& sound) : sound_(sound), mutedHere_(!sound.muted()) {
    if (mutedHere_) sound_.mute();
  }
  ~MutedSound() {
    if (mutedHere_) sound_.restore();
  }
  MutedSound(const MutedSound&) = delete;
  MutedSound& operator=(const MutedSound&) = delete;

 private:
  SoundSystem& sound_;
  bool mutedHere_;
};

}  // namespace quarn
