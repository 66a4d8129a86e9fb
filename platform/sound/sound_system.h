#pragma once
// The sound device and one sound source per element, through OpenAL.
//
// Each element may carry one sound. In 3D mixing its source sits in space and is heard from a
// listener, falling off with distance (inverse distance, roll-off 0.7, clamped at the maximum
// distance) and shifted by the Doppler effect (factor 1.2); in plain stereo every sound is
// heard as it was recorded, wherever its element is. The whole output can be silenced while a
// box is shown and restored afterwards.

#include <AL/al.h>
#include <AL/alc.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/sound/wav_reader.h"

namespace quarn {

inline constexpr int32_t kSoundElements = 256;

// The two sound keys of config.ini. Until the settings reader hands them over at start, the
// start-up passes these defaults.
struct SoundSettings {
  int32_t sound = 1;   // 0: no sound; 1: 11025 Hz; 2: 22050 Hz; 3: 44100 Hz
  int32_t mixing = 0;  // 0: plain stereo; anything else: 3D
};

// The output rate `Sound` asks for. Values above 3 name no rate of their own: 22050 Hz.
int32_t outputRateOf(int32_t sound);

// Pitch 4096 plays the recorded frequency: pitch x base / 4096 Hz, kept within 100..100000.
int32_t pitchedFrequency(int32_t pitch, int32_t baseFrequency);

// Volume in hundredths of a decibel (0 full, -10000 silent) as a linear gain.
float gainOfVolume(int32_t volume);

struct SoundVector {
  float x = 0;
  float y = 0;
  float z = 0;
};

struct ElementSoundSetup {
  float minimumDistance = 1;  // where the fall-off starts, in metres
  int32_t volume = 0;         // hundredths of a decibel
};

class SoundSystem {
 public:
  static constexpr float kMaximumDistance = 1.0e8f;

  SoundSystem() = default;
  ~SoundSystem();
  SoundSystem(const SoundSystem&) = delete;
  SoundSystem& operator=(const SoundSystem&) = delete;

  // Opens the default output device at the rate `Sound` asks for. False, and no sound, when
  // `Sound` is 0 or no device opens (`problem` says which); every call below then does nothing.
  bool start(const SoundSettings& settings, std::string& problem);
  // Releases every element sound, then the device. Restarting is start() again.
  void shutDown();
  bool running() const { return context_ != nullptr; }
  // The settings of the last start(), also when it failed.
  const SoundSettings& settings() const { return settings_; }
  bool mixes3d() const { return settings_.mixing != 0; }

  // Gives `element` `sound` (replacing what it had): false, with `problem`, when the device
  // refuses it. The sound starts stopped, at its recorded frequency.
  bool attach(int32_t element, const WavSound& sound, const ElementSoundSetup& setup, std::string& problem);
  void detach(int32_t element);
  void detachAll();
  bool has(int32_t element) const;
  int32_t baseFrequency(int32_t element) const;
  void setFrequency(int32_t element, int32_t hz);
  // The frequency the sound plays at now (0 without a sound).
  int32_t frequency(int32_t element) const;

  // From the beginning, looping or once.
  void play(int32_t element, bool once);
  void stop(int32_t element);
  bool playing(int32_t element) const;

  // Positions and velocities in metres and metres per second, in this system's left-handed
  // axes (x right, y up, z ahead). Plain stereo ignores them.
  void place(int32_t element, SoundVector position, SoundVector velocity);
  void placeListener(SoundVector position, SoundVector velocity, SoundVector ahead, SoundVector up);

  // Silence while a box is shown, and the volume from before.
  void mute();
  void restore();
  bool muted() const { return muted_; }

  // One stream of 16-bit samples handed over piece by piece (a video's sound track), heard as
  // recorded wherever the listener is. Only one stream plays at a time: opening one ends the
  // one before. openStream gives a token that names it, or 0 (with `problem`) when there is no
  // sound or the device refuses it; calls with a token that is not the open stream's do
  // nothing, so that a stream ended by a restart of the device is never confused with a newer one.
  uint32_t openStream(int32_t channels, int32_t rate, std::string& problem);
  void closeStream(uint32_t stream);
  // Hands over all that waits and lets the stream play out to its end; nothing more is taken.
  // It is released when it has played out and another stream opens, or the device shuts down.
  void finishStream(uint32_t stream);
  // Interleaved samples to be heard after those already handed over. More than the device
  // queue holds waits here; more than kStreamWaitSeconds waiting drops the oldest, so that a
  // stream fed faster than it plays stays with what it accompanies.
  void queueStream(uint32_t stream, const int16_t* samples, size_t count);
  // Moves waiting samples onto the device as its buffers free up, and starts the source (again,
  // after it ran dry). Called often while the stream plays.
  void feedStream(uint32_t stream);
  // Whether a stream is open (playing or waiting for samples).
  bool streaming() const {
    return isStream(stream_.token) && (!stream_.finished || streamPlaying(stream_.token));
  }
  // Whether the device is playing the stream now.
  bool streamPlaying(uint32_t stream) const;

  static constexpr int32_t kStreamBuffers = 8;
  static constexpr double kStreamBufferSeconds = 0.1;
  static constexpr double kStreamWaitSeconds = 10;

 private:
  bool valid(int32_t element) const { return element >= 0 && element < kSoundElements; }

  SoundSettings settings_;
  ALCdevice* device_ = nullptr;
  ALCcontext* context_ = nullptr;
  bool muted_ = false;
  float masterGain_ = 1.0f;
  std::array<ALuint, kSoundElements> sources_{};
  std::array<ALuint, kSoundElements> buffers_{};
  std::array<int32_t, kSoundElements> baseFrequencies_{};

  struct Stream {
    uint32_t token = 0;
    ALuint source = 0;
    std::vector<ALuint> buffers;
    std::vector<ALuint> free;  // buffers not on the source's queue
    ALenum format = 0;
    int32_t channels = 0;
    int32_t rate = 0;
    std::vector<int16_t> waiting;
    size_t waitingStart = 0;  // samples before this were handed to the device already
    bool finished = false;
  };
  bool isStream(uint32_t token) const { return token != 0 && stream_.token == token && running(); }
  void releaseStream();
  Stream stream_;
  uint32_t lastStreamToken_ = 0;
};

}  // namespace quarn
