#pragma once
// Reading WAV sounds: a RIFF "WAVE" file walked chunk by chunk, every length checked against
// the bytes that are really there, into samples the sound device takes as they are (8-bit
// unsigned or 16-bit signed, one or two channels). Deeper and floating-point samples are
// turned into 16 bits on the way.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace quarn {

struct WavSound {
  int32_t channels = 0;       // 1 or 2
  int32_t bitsPerSample = 0;  // 8 (unsigned) or 16 (signed, little-endian)
  int32_t sampleRate = 0;     // frames per second
  std::vector<uint8_t> samples;

  int32_t frameBytes() const { return channels * bitsPerSample / 8; }
  size_t frames() const { return frameBytes() > 0 ? samples.size() / static_cast<size_t>(frameBytes()) : 0; }
};

// False, with `problem` saying why in a few words, when the bytes are not a WAV sound this
// reader plays. The RIFF size field is not trusted (many writers get it wrong); a data chunk cut
// short by the end of the file keeps its whole frames.
bool readWav(std::span<const uint8_t> bytes, WavSound& sound, std::string& problem);

// Two channels mixed into one, for sounds placed in space (only single-channel sounds are).
void mixToMono(WavSound& sound);

}  // namespace quarn
