// Arbitrary bytes as a WAV file: read, or refused with a reason; what is read is whole frames
// of a format the sound device takes, and mixes to mono without reading past its samples.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/sound/wav_reader.h"
#include "fuzz/fuzz_check.h"

using quarn::fuzz::check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace quarn;
  // An exact copy, so that a read past the end is caught.
  std::vector<uint8_t> bytes(data, data + size);
  WavSound sound;
  std::string problem;
  if (!readWav(bytes, sound, problem)) {
    check(!problem.empty());
    check(sound.samples.empty());
    return 0;
  }
  check(sound.channels == 1 || sound.channels == 2);
  check(sound.bitsPerSample == 8 || sound.bitsPerSample == 16);
  check(sound.sampleRate > 0);
  check(sound.frames() > 0);
  check(sound.samples.size() % static_cast<size_t>(sound.frameBytes()) == 0);
  size_t frames = sound.frames();
  mixToMono(sound);
  check(sound.channels == 1 && sound.frames() == frames);
  return 0;
}
