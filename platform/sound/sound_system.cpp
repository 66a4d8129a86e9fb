/*
 * Runs one OpenAL device and context with up to kSoundElements buffer-and-source pairs, one per
 * element, plus at most one streamed source fed from a queue of samples. start() must succeed
 * before anything else takes effect, because every call checks running() first, and shutDown()
 * releases the stream and every element sound before it drops the context. Element sounds are kept
 * in three parallel arrays indexed by element, where a zero source means the element has none. A
 * stream is named by a token, and its samples wait in a vector until device buffers free up to
 * take them.
 */
#include "platform/sound/sound_system.h"

#include <algorithm>
#include <cmath>

namespace quarn {

namespace {

// Applied to the whole context in start(); kRollOff is applied per source by attach() in 3D
// mixing.
constexpr float kDopplerFactor = 1.2f;
constexpr float kRollOff = 0.7f;
// Volumes at or below this give a gain of exactly 0, not the tiny value the power formula would
// give.
constexpr int32_t kSilentVolume = -10000;
constexpr int64_t kLowestFrequency = 100;
constexpr int64_t kHighestFrequency = 100000;

ALenum alFormatOf(const WavSound& sound) {
  if (sound.channels == 1) return sound.bitsPerSample == 8 ? AL_FORMAT_MONO8 : AL_FORMAT_MONO16;
  return sound.bitsPerSample == 8 ? AL_FORMAT_STEREO8 : AL_FORMAT_STEREO16;
}

// OpenAL's axes are right-handed: z comes towards the listener.
void setVector(ALuint source, ALenum what, SoundVector v) { alSource3f(source, what, v.x, v.y, -v.z); }

}  // namespace

// For example, 0 and 1 give 11025 and 3 gives 44100. Both 2 and every other value, negative ones
// included, give 22050.
int32_t outputRateOf(int32_t sound) {
  switch (sound) {
    case 0:
    case 1:
      return 11025;
    case 3:
      return 44100;
    default:
      return 22050;
  }
}

// The product is taken in 64 bits so that a large pitch times a large base cannot overflow. For
// example, pitch 8192 with base 22050 gives 44100 Hz, and pitch 1 with base 22050 gives 5, which
// is raised to 100.
int32_t pitchedFrequency(int32_t pitch, int32_t baseFrequency) {
  int64_t hz = static_cast<int64_t>(pitch) * baseFrequency / 4096;
  return static_cast<int32_t>(std::clamp(hz, kLowestFrequency, kHighestFrequency));
}

// Each -2000 gives a tenth of the gain: -2000 is 0.1 and -4000 is 0.01. A positive volume is
// capped at 0, which gives gain 1.
float gainOfVolume(int32_t volume) {
  if (volume <= kSilentVolume) return 0.0f;
  return static_cast<float>(std::pow(10.0, std::min(volume, 0) / 2000.0));
}

SoundSystem::~SoundSystem() { shutDown(); }

bool SoundSystem::start(const SoundSettings& settings, std::string& problem) {
  // Shutting down first lets a restart release the previous device and all its sounds.
  shutDown();
  // The settings are stored before any check, so settings() and mixes3d() reflect a start that
  // fails.
  settings_ = settings;
  if (settings.sound == 0) {
    problem = "sound is switched off in the settings";
    return false;
  }
  device_ = alcOpenDevice(nullptr);
  if (device_ == nullptr) {
    problem = "no sound device could be opened";
    return false;
  }
  // The attribute list is a key/value list ended by 0.
  const ALCint attributes[] = {ALC_FREQUENCY, outputRateOf(settings.sound), 0};
  context_ = alcCreateContext(device_, attributes);
  if (context_ == nullptr || alcMakeContextCurrent(context_) != ALC_TRUE) {
    problem = "the sound device refused a mixing context";
    shutDown();
    return false;
  }
  alDistanceModel(AL_INVERSE_DISTANCE_CLAMPED);
  alDopplerFactor(kDopplerFactor);
  // The master gain is set again because a new context starts at its own default, and the old
  // muted state does not carry over.
  alListenerf(AL_GAIN, masterGain_);
  muted_ = false;
  return true;
}

void SoundSystem::shutDown() {
  if (context_ != nullptr) {
    // The stream and the element sounds are released while the context is still current. detach()
    // relies on has(), which needs running(), so this must happen before context_ is cleared.
    releaseStream();
    detachAll();
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    context_ = nullptr;
  }
  if (device_ != nullptr) {
    alcCloseDevice(device_);
    device_ = nullptr;
  }
  muted_ = false;
}

bool SoundSystem::attach(int32_t element, const WavSound& wav, const ElementSoundSetup& setup,
                         std::string& problem) {
  // A failure here leaves `problem` untouched and the element's previous sound in place.
  if (!valid(element) || !running()) return false;
  // From this point, any failure leaves the element with no sound at all.
  detach(element);
  // Only single-channel sounds are placed in space.
  WavSound mono;
  const WavSound* sound = &wav;
  if (mixes3d() && wav.channels == 2) {
    // The copy is mixed down, so the caller's sound keeps both channels.
    mono = wav;
    mixToMono(mono);
    sound = &mono;
  }
  // Any pending error is cleared, so that the checks below report only these calls.
  alGetError();
  ALuint buffer = 0;
  ALuint source = 0;
  alGenBuffers(1, &buffer);
  // The size is given in bytes, which is how `samples` is stored.
  alBufferData(buffer, alFormatOf(*sound), sound->samples.data(), static_cast<ALsizei>(sound->samples.size()),
               sound->sampleRate);
  if (alGetError() == AL_NO_ERROR) alGenSources(1, &source);
  if (ALenum error = alGetError(); error != AL_NO_ERROR || source == 0) {
    problem =
        "the sound device refused it (" + std::string(alGetString(error) ? alGetString(error) : "?") + ")";
    if (source != 0) alDeleteSources(1, &source);
    alDeleteBuffers(1, &buffer);
    return false;
  }
  alSourcei(source, AL_BUFFER, static_cast<ALint>(buffer));
  alSourcef(source, AL_GAIN, gainOfVolume(setup.volume));
  if (mixes3d()) {
    alSourcef(source, AL_REFERENCE_DISTANCE, setup.minimumDistance > 0 ? setup.minimumDistance : 1.0f);
    alSourcef(source, AL_MAX_DISTANCE, kMaximumDistance);
    alSourcef(source, AL_ROLLOFF_FACTOR, kRollOff);
  } else {
    // Heard where the listener is: no fall-off, no panning, no Doppler shift.
    alSourcei(source, AL_SOURCE_RELATIVE, AL_TRUE);
    alSource3f(source, AL_POSITION, 0, 0, 0);
    alSourcef(source, AL_ROLLOFF_FACTOR, 0);
  }
  sources_[element] = source;
  buffers_[element] = buffer;
  // The base frequency is the sample rate the buffer was loaded with, which setFrequency() and
  // frequency() divide and multiply by.
  baseFrequencies_[element] = sound->sampleRate;
  return true;
}

void SoundSystem::detach(int32_t element) {
  // Does nothing for an out-of-range element, an element without a sound, or a system that is not
  // running.
  if (!has(element)) return;
  alSourceStop(sources_[element]);
  alDeleteSources(1, &sources_[element]);
  alDeleteBuffers(1, &buffers_[element]);
  sources_[element] = 0;
  buffers_[element] = 0;
  baseFrequencies_[element] = 0;
}

void SoundSystem::detachAll() {
  // Element indices are 0..kSoundElements-1. has() skips the empty ones.
  for (int32_t e = kSoundElements - 1; e >= 0; --e) detach(e);
}

bool SoundSystem::has(int32_t element) const { return valid(element) && running() && sources_[element] != 0; }

int32_t SoundSystem::baseFrequency(int32_t element) const {
  return has(element) ? baseFrequencies_[element] : 0;
}

void SoundSystem::setFrequency(int32_t element, int32_t hz) {
  // A zero base would make the division meaningless. For example, 44100 Hz on a 22050 Hz sound
  // sets pitch 2.0.
  if (!has(element) || baseFrequencies_[element] <= 0) return;
  alSourcef(sources_[element], AL_PITCH,
            static_cast<float>(hz) / static_cast<float>(baseFrequencies_[element]));
}

int32_t SoundSystem::frequency(int32_t element) const {
  if (!has(element)) return 0;
  ALfloat pitch = 1;
  alGetSourcef(sources_[element], AL_PITCH, &pitch);
  // This is the inverse of setFrequency(): the pitch times the base, rounded. For example, 2.0 ×
  // 22050 gives 44100.
  return static_cast<int32_t>(std::lround(pitch * static_cast<float>(baseFrequencies_[element])));
}

void SoundSystem::play(int32_t element, bool once) {
  if (!has(element)) return;
  ALuint source = sources_[element];
  // Stopping and rewinding first makes play() always start from the beginning, even when the sound
  // is playing already.
  alSourceStop(source);
  alSourceRewind(source);
  alSourcei(source, AL_LOOPING, once ? AL_FALSE : AL_TRUE);
  alSourcePlay(source);
}

void SoundSystem::stop(int32_t element) {
  if (has(element)) alSourceStop(sources_[element]);
}

bool SoundSystem::playing(int32_t element) const {
  if (!has(element)) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(sources_[element], AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

void SoundSystem::place(int32_t element, SoundVector position, SoundVector velocity) {
  if (!has(element) || !mixes3d()) return;
  // setVector flips z into OpenAL's axes.
  setVector(sources_[element], AL_POSITION, position);
  setVector(sources_[element], AL_VELOCITY, velocity);
}

void SoundSystem::placeListener(SoundVector position, SoundVector velocity, SoundVector ahead,
                                SoundVector up) {
  if (!running() || !mixes3d()) return;
  alListener3f(AL_POSITION, position.x, position.y, -position.z);
  alListener3f(AL_VELOCITY, velocity.x, velocity.y, -velocity.z);
  const ALfloat orientation[] = {ahead.x, ahead.y, -ahead.z, up.x, up.y, -up.z};
  alListenerfv(AL_ORIENTATION, orientation);
}

void SoundSystem::mute() {
  // The muted_ flag makes a second mute() do nothing, so the matching restore() still brings back
  // masterGain_.
  if (!running() || muted_) return;
  alListenerf(AL_GAIN, 0.0f);
  muted_ = true;
}

void SoundSystem::restore() {
  if (!running() || !muted_) return;
  alListenerf(AL_GAIN, masterGain_);
  muted_ = false;
}

uint32_t SoundSystem::openStream(int32_t channels, int32_t rate, std::string& problem) {
  if (!running()) {
    problem = "there is no sound";
    return 0;
  }
  // The previous stream ends even when the request below is refused.
  releaseStream();
  if ((channels != 1 && channels != 2) || rate < 1000 || rate > 384000) {
    problem = "a sound of " + std::to_string(channels) + " channels at " + std::to_string(rate) +
              " Hz cannot be played";
    return 0;
  }
  alGetError();
  Stream s;
  alGenSources(1, &s.source);
  s.buffers.resize(kStreamBuffers);
  // The buffers are made only if making the source raised no error.
  if (alGetError() == AL_NO_ERROR) alGenBuffers(kStreamBuffers, s.buffers.data());
  if (ALenum error = alGetError(); error != AL_NO_ERROR) {
    problem =
        "the sound device refused it (" + std::string(alGetString(error) ? alGetString(error) : "?") + ")";
    if (s.source != 0) alDeleteSources(1, &s.source);
    return 0;
  }
  // Heard as recorded: no fall-off, no panning, no Doppler shift.
  alSourcei(s.source, AL_SOURCE_RELATIVE, AL_TRUE);
  alSource3f(s.source, AL_POSITION, 0, 0, 0);
  alSourcef(s.source, AL_ROLLOFF_FACTOR, 0);
  // At first, every buffer is free and nothing is queued on the source.
  s.free.assign(s.buffers.begin(), s.buffers.end());
  s.format = channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
  s.channels = channels;
  s.rate = rate;
  // Tokens only grow. Zero, which means no stream, is skipped when the counter wraps.
  s.token = ++lastStreamToken_;
  if (s.token == 0) s.token = ++lastStreamToken_;
  stream_ = std::move(s);
  return stream_.token;
}

void SoundSystem::releaseStream() {
  if (stream_.token == 0) return;
  // Without a context, the AL names are not deleted; only the record is cleared.
  if (running()) {
    alSourceStop(stream_.source);
    // Detaching the buffers from the source before deleting them lets the deletion of queued
    // buffers succeed.
    alSourcei(stream_.source, AL_BUFFER, 0);
    alDeleteSources(1, &stream_.source);
    alDeleteBuffers(static_cast<ALsizei>(stream_.buffers.size()), stream_.buffers.data());
  }
  // Resetting the record sets the token to 0, so isStream() rejects the old token from now on.
  stream_ = Stream{};
}

void SoundSystem::closeStream(uint32_t stream) {
  if (isStream(stream)) releaseStream();
}

void SoundSystem::finishStream(uint32_t stream) {
  if (!isStream(stream) || stream_.finished) return;
  // Whole chunks go onto free buffers first; only the remainder gets the extra buffer.
  feedStream(stream);
  Stream& s = stream_;
  // What is left goes on one more buffer of its own size: the source is not fed again.
  size_t left = s.waiting.size() - s.waitingStart;
  if (left > 0) {
    ALuint buffer = 0;
    alGetError();
    alGenBuffers(1, &buffer);
    if (alGetError() == AL_NO_ERROR) {
      // The extra buffer is added to s.buffers so that releaseStream() deletes it too.
      s.buffers.push_back(buffer);
      // The byte length is twice the sample count, since samples are 16-bit.
      alBufferData(buffer, s.format, s.waiting.data() + s.waitingStart, static_cast<ALsizei>(left * 2),
                   s.rate);
      alSourceQueueBuffers(s.source, 1, &buffer);
    }
  }
  s.waiting.clear();
  s.waitingStart = 0;
  // Once finished, later queueStream() and feedStream() calls do nothing.
  s.finished = true;
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
  if (state != AL_PLAYING && queued > 0) alSourcePlay(s.source);
}

void SoundSystem::queueStream(uint32_t stream, const int16_t* samples, size_t count) {
  if (!isStream(stream) || stream_.finished || count == 0) return;
  Stream& s = stream_;
  s.waiting.insert(s.waiting.end(), samples, samples + count);
  // The limit counts interleaved samples: 10 s at 44100 Hz in stereo is 882000. Any excess is
  // dropped from the oldest end by moving waitingStart forward.
  auto limit = static_cast<size_t>(kStreamWaitSeconds * s.rate) * static_cast<size_t>(s.channels);
  size_t waiting = s.waiting.size() - s.waitingStart;
  if (waiting > limit) s.waitingStart += waiting - limit;
  feedStream(stream);
}

void SoundSystem::feedStream(uint32_t stream) {
  if (!isStream(stream) || stream_.finished) return;
  Stream& s = stream_;
  ALint processed = 0;
  alGetSourcei(s.source, AL_BUFFERS_PROCESSED, &processed);
  // Buffers the source has played are taken off its queue and become free again.
  while (processed-- > 0) {
    ALuint buffer = 0;
    alSourceUnqueueBuffers(s.source, 1, &buffer);
    if (buffer != 0) s.free.push_back(buffer);
  }
  // Whole buffers only while more is to come: many small ones would leave the queue short.
  auto chunk = static_cast<size_t>(kStreamBufferSeconds * s.rate) * static_cast<size_t>(s.channels);
  while (!s.free.empty() && s.waiting.size() - s.waitingStart >= chunk) {
    ALuint buffer = s.free.back();
    alGetError();
    alBufferData(buffer, s.format, s.waiting.data() + s.waitingStart, static_cast<ALsizei>(chunk * 2),
                 s.rate);
    alSourceQueueBuffers(s.source, 1, &buffer);
    // On error, the buffer stays free and the samples stay waiting, to be tried on the next call.
    if (alGetError() != AL_NO_ERROR) break;
    s.free.pop_back();
    s.waitingStart += chunk;
  }
  // The vector is compacted only when more than half of it is used up, so erasing costs little per
  // sample.
  if (s.waitingStart > s.waiting.size() / 2) {
    s.waiting.erase(s.waiting.begin(), s.waiting.begin() + static_cast<ptrdiff_t>(s.waitingStart));
    s.waitingStart = 0;
  }
  ALint state = AL_STOPPED, queued = 0;
  alGetSourcei(s.source, AL_SOURCE_STATE, &state);
  alGetSourcei(s.source, AL_BUFFERS_QUEUED, &queued);
  // This starts playback the first time and again after the source ran dry while buffers were
  // being refilled.
  if (state != AL_PLAYING && queued > 0) alSourcePlay(s.source);
}

bool SoundSystem::streamPlaying(uint32_t stream) const {
  if (!isStream(stream)) return false;
  ALint state = AL_STOPPED;
  alGetSourcei(stream_.source, AL_SOURCE_STATE, &state);
  return state == AL_PLAYING;
}

}  // namespace quarn
