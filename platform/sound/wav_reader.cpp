/*
 * Parses a RIFF WAVE byte span into a WavSound, walking its chunks and checking each length
 * against the bytes present. readFormat() validates the format chunk. 8- and 16-bit PCM is copied
 * as it is, and deeper or floating-point data goes through toSixteenBits(). mixToMono() turns a
 * parsed stereo sound into one channel in place.
 */
#include "platform/sound/wav_reader.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace quarn {

namespace {

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// With 14 bytes, the sample size is worked out from the frame size and the channel count.
constexpr uint32_t kMinimumFormatBytes = 14;  // the oldest format record has no sample size
constexpr uint32_t kExtensibleFormatBytes = 40;
constexpr uint32_t kMaximumRate = 384000;

// RIFF fields are little-endian and may be unaligned, so they are assembled byte by byte.
uint16_t word16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t word32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
bool isId(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

struct Format {
  uint16_t tag = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  uint16_t blockAlign = 0;
  uint16_t bits = 0;
};

bool readFormat(const uint8_t* p, uint32_t length, Format& f, std::string& problem) {
  if (length < kMinimumFormatBytes) {
    problem = "its format chunk is too short";
    return false;
  }
  // The field offsets are: tag at 0, channels at 2, rate at 4, frame size at 12 and bits at 14.
  // The byte rate at 8 is not read.
  f.tag = word16(p);
  f.channels = word16(p + 2);
  f.rate = word32(p + 4);
  f.blockAlign = word16(p + 12);
  if (length >= 16)
    f.bits = word16(p + 14);
  else if (f.channels != 0)
    f.bits = static_cast<uint16_t>(f.blockAlign * 8 / f.channels);
  if (f.tag == kFormatExtensible) {
    if (length < kExtensibleFormatBytes) {
      problem = "its extended format chunk is too short";
      return false;
    }
    // In the extensible record, the sub-format identifier starts at offset 24, and its first two
    // bytes hold the plain format tag.
    f.tag = word16(p + 24);  // the first two bytes of the sub-format's identifier
  }
  if (f.tag != kFormatPcm && f.tag != kFormatFloat) {
    problem = "its sample format " + std::to_string(f.tag) + " is not PCM";
    return false;
  }
  if (f.channels < 1 || f.channels > 2) {
    problem = "it has " + std::to_string(f.channels) + " channels (1 or 2 are played)";
    return false;
  }
  if (f.rate < 1 || f.rate > kMaximumRate) {
    problem = "its sample rate " + std::to_string(f.rate) + " is out of range";
    return false;
  }
  bool sizeKnown = f.tag == kFormatPcm ? (f.bits == 8 || f.bits == 16 || f.bits == 24 || f.bits == 32)
                                       : (f.bits == 32 || f.bits == 64);
  if (!sizeKnown) {
    problem = "its sample size of " + std::to_string(f.bits) + " bits is not supported";
    return false;
  }
  // For example, 24-bit stereo needs a 6-byte frame. Since channels and bits are at least 1 and 8
  // here, the frame size is never 0 afterwards.
  if (f.blockAlign != f.channels * f.bits / 8) {
    problem = "its frame size does not match its channels and sample size";
    return false;
  }
  return true;
}

int16_t clampToInt16(double x) {
  // NaN is the only value not equal to itself.
  if (!(x == x)) return 0;  // NaN
  // Values outside ±1, infinities included, are clamped first. For example, 0.5 gives
  // lround(16383.5), which is 16384.
  return static_cast<int16_t>(std::lround(std::clamp(x, -1.0, 1.0) * 32767.0));
}

// Samples of `bits` bits, of the format `tag`, as 16-bit signed ones.
std::vector<uint8_t> toSixteenBits(std::span<const uint8_t> data, uint16_t tag, uint16_t bits) {
  size_t width = bits / 8;
  // Trailing bytes that make no whole sample are dropped.
  size_t count = data.size() / width;
  std::vector<uint8_t> out(count * 2);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* s = data.data() + i * width;
    int16_t v = 0;
    if (tag == kFormatPcm) {
      // 24- and 32-bit PCM keep only their two highest bytes, which truncates them to 16 bits.
      v = static_cast<int16_t>(word16(s + width - 2));  // the top two bytes
    } else if (bits == 32) {
      float f;
      std::memcpy(&f, s, 4);
      v = clampToInt16(f);
    } else {
      double d;
      std::memcpy(&d, s, 8);
      v = clampToInt16(d);
    }
    // The output is stored little-endian, as the 16-bit samples copied from files are.
    out[i * 2] = static_cast<uint8_t>(v & 0xFF);
    out[i * 2 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  }
  return out;
}

}  // namespace

bool readWav(std::span<const uint8_t> bytes, WavSound& sound, std::string& problem) {
  // The sound is reset first, so a failed read leaves it empty.
  sound = WavSound{};
  if (bytes.size() < 12 || !isId(bytes.data(), "RIFF") || !isId(bytes.data() + 8, "WAVE")) {
    problem = "it is not a RIFF WAVE file";
    return false;
  }
  Format format;
  bool haveFormat = false;
  std::span<const uint8_t> data;
  bool haveData = false;
  // 64-bit positions: a chunk length near 4 GB cannot wrap around.
  uint64_t at = 12;
  const uint64_t end = bytes.size();
  // The walk stops as soon as both chunks are found. A second "fmt " or "data" chunk before that
  // is skipped.
  while (at + 8 <= end && !(haveFormat && haveData)) {
    const uint8_t* header = bytes.data() + at;
    uint64_t length = word32(header + 4);
    uint64_t body = at + 8;
    // body never exceeds end, because the loop requires at + 8 <= end.
    uint64_t present = end - body;
    if (isId(header, "fmt ") && !haveFormat) {
      if (length > present) {
        problem = "its format chunk is cut short";
        return false;
      }
      if (!readFormat(header + 8, static_cast<uint32_t>(length), format, problem)) return false;
      haveFormat = true;
    } else if (isId(header, "data") && !haveData) {
      // The data chunk may run past the end of the file, and only the bytes present are kept.
      data = bytes.subspan(body, std::min(length, present));
      haveData = true;
    }
    // An odd-length chunk is followed by a pad byte. A length past the end moves `at` beyond
    // `end`, which ends the loop.
    at = body + length + (length & 1);
  }
  if (!haveFormat) {
    problem = "it has no format chunk";
    return false;
  }
  if (!haveData) {
    problem = "it has no data chunk";
    return false;
  }
  // Only whole frames are kept. For example, 1003 bytes of 16-bit stereo (4-byte frames) become
  // 1000.
  data = data.first(data.size() - data.size() % format.blockAlign);
  if (data.empty()) {
    problem = "it holds no sound";
    return false;
  }
  sound.channels = format.channels;
  sound.sampleRate = static_cast<int32_t>(format.rate);
  if (format.tag == kFormatPcm && format.bits <= 16) {
    sound.bitsPerSample = format.bits;
    sound.samples.assign(data.begin(), data.end());
  } else {
    sound.bitsPerSample = 16;
    sound.samples = toSixteenBits(data, format.tag, format.bits);
  }
  return true;
}

void mixToMono(WavSound& sound) {
  if (sound.channels != 2) return;
  // The frame count is taken while the sound still has two channels.
  size_t frames = sound.frames();
  std::vector<uint8_t> mono(frames * static_cast<size_t>(sound.bitsPerSample / 8));
  for (size_t i = 0; i < frames; ++i) {
    if (sound.bitsPerSample == 8) {
      // 8-bit samples are unsigned. The +1 rounds halves up: 100 and 101 give 101.
      mono[i] = static_cast<uint8_t>((sound.samples[i * 2] + sound.samples[i * 2 + 1] + 1) / 2);
    } else {
      const uint8_t* s = sound.samples.data() + i * 4;
      int left = static_cast<int16_t>(word16(s));
      int right = static_cast<int16_t>(word16(s + 2));
      // Signed 16-bit samples are averaged with truncation toward zero: -3 and 0 give -1.
      auto v = static_cast<int16_t>((left + right) / 2);
      mono[i * 2] = static_cast<uint8_t>(v & 0xFF);
      mono[i * 2 + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
    }
  }
  sound.samples = std::move(mono);
  sound.channels = 1;
}

}  // namespace quarn
