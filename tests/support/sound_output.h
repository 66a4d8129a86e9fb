#pragma once
// Sounds for the tests and the measurement of what the sound device really mixed: OpenAL Soft's
// wave-file back end writes the mixed output into a WAV file, which is read back here.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/sound/wav_reader.h"
#include "tests/support/test_support.h"

namespace quarn::test {

inline void putWord(std::string& s, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A 16-bit PCM WAV file of a sine of `hz` at three quarters of full scale.
inline std::string sineWav(int32_t rate, double hz, double seconds, int32_t channels = 1) {
  auto frames = static_cast<uint32_t>(rate * seconds);
  uint32_t dataBytes = frames * 2 * static_cast<uint32_t>(channels);
  std::string s = "RIFF";
  putWord(s, 36 + dataBytes, 4);
  s += "WAVEfmt ";
  putWord(s, 16, 4);
  putWord(s, 1, 2);
  putWord(s, static_cast<uint32_t>(channels), 2);
  putWord(s, static_cast<uint32_t>(rate), 4);
  putWord(s, static_cast<uint32_t>(rate * channels * 2), 4);
  putWord(s, static_cast<uint32_t>(channels * 2), 2);
  putWord(s, 16, 2);
  s += "data";
  putWord(s, dataBytes, 4);
  for (uint32_t i = 0; i < frames; ++i) {
    auto v = static_cast<int16_t>(24000 * std::sin(2 * M_PI * hz * i / rate));
    for (int c = 0; c < channels; ++c) putWord(s, static_cast<uint16_t>(v), 2);
  }
  return s;
}

// An alsoft.conf that sends the mixed output, as 16-bit stereo, to `output`.
inline std::string waveFileConfig(const std::filesystem::path& output) {
  return "[general]\ndrivers = wave\nchannels = stereo\nsample-type = int16\nhrtf = false\n"
         "[wave]\nfile = " +
         output.string() + "\n";
}

// The file this test program's sound device writes its output to. OpenAL Soft reads its
// configuration once a process, so every test of a program shares one file, named before the
// first device opens.
inline const std::filesystem::path& waveOutputFile() {
  struct WaveOutput {
    ScratchDir dir;
    std::filesystem::path output = dir / "mixed.wav";
    WaveOutput() {
      writeFile(dir / "alsoft.conf", waveFileConfig(output));
      setenv("ALSOFT_CONF", (dir / "alsoft.conf").c_str(), 1);
      setenv("ALSOFT_DRIVERS", "wave", 1);
    }
  };
  static WaveOutput w;
  return w.output;
}

// Seconds of output the device has written into `file` so far, by the samples in it (0 before
// the header is there). The wave back end writes in real time, but only as often as its thread
// is given the processor: on a busy machine the file, not the wall clock, says how much the
// device has really mixed. What still sits in the writer's buffer (a few hundredths of a
// second) is not counted yet.
inline double writtenSeconds(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  char header[256] = {};
  in.read(header, sizeof header);
  auto word = [&](size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
      v = v << 8 | static_cast<uint8_t>(header[at + static_cast<size_t>(i)]);
    return v;
  };
  const auto got = static_cast<size_t>(in.gcount());
  if (got < 12 || std::memcmp(header, "RIFF", 4) != 0) return 0;
  uint32_t rate = 0, blockAlign = 0;
  for (size_t at = 12; at + 8 <= got;) {
    uint32_t length = word(at + 4, 4);
    if (std::memcmp(header + at, "fmt ", 4) == 0 && at + 22 <= got) {
      rate = word(at + 12, 4);
      blockAlign = word(at + 20, 2);
    } else if (std::memcmp(header + at, "data", 4) == 0) {
      std::error_code ec;
      auto size = std::filesystem::file_size(file, ec);
      if (ec || rate == 0 || blockAlign == 0 || size < at + 8) return 0;
      return static_cast<double>((size - at - 8) / blockAlign) / rate;
    }
    at += 8 + length;
  }
  return 0;
}

// Waits until the device has written `seconds` more output into `file` than it had when
// called, giving up after a minute (false).
inline bool waitForOutput(const std::filesystem::path& file, double seconds) {
  const double target = writtenSeconds(file) + seconds;
  for (auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
       std::chrono::steady_clock::now() < end;) {
    if (writtenSeconds(file) >= target) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

// The mixed output: samples in -1..1 (the channels averaged, or only channel 0 or 1), and the
// rate.
struct MixedOutput {
  std::vector<double> samples;
  int32_t rate = 0;

  static MixedOutput read(const std::filesystem::path& file, int32_t onlyChannel = -1) {
    MixedOutput out;
    std::string bytes = readFile(file);
    WavSound wav;
    std::string problem;
    if (!readWav({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, wav, problem)) return out;
    out.rate = wav.sampleRate;
    size_t frames = wav.frames();
    for (size_t i = 0; i < frames; ++i) {
      double sum = 0;
      int32_t taken = 0;
      for (int32_t c = 0; c < wav.channels; ++c) {
        if (onlyChannel >= 0 && c != onlyChannel) continue;
        size_t at = (i * static_cast<size_t>(wav.channels) + static_cast<size_t>(c)) * 2;
        sum += static_cast<int16_t>(wav.samples[at] | wav.samples[at + 1] << 8) / 32768.0;
        ++taken;
      }
      out.samples.push_back(taken > 0 ? sum / taken : 0);
    }
    return out;
  }

  // The part from `from` to `to` seconds (clamped to what is there).
  std::span<const double> between(double from, double to) const {
    size_t a = std::min(samples.size(), static_cast<size_t>(from * rate));
    size_t b = std::min(samples.size(), static_cast<size_t>(to * rate));
    return std::span<const double>(samples).subspan(a, b > a ? b - a : 0);
  }
  double seconds() const { return rate > 0 ? static_cast<double>(samples.size()) / rate : 0; }

  // When the first and the last audible sample come, in seconds from the start (the end of
  // the output when nothing is audible). The device starts writing when it opens, so a sound
  // begins wherever the machine let the test start it: windows are measured from here.
  double firstAudible(double threshold = 0.002) const {
    for (size_t i = 0; i < samples.size(); ++i)
      if (std::abs(samples[i]) > threshold) return static_cast<double>(i) / rate;
    return seconds();
  }
  double lastAudible(double threshold = 0.002) const {
    for (size_t i = samples.size(); i-- > 0;)
      if (std::abs(samples[i]) > threshold) return static_cast<double>(i) / rate;
    return seconds();
  }
};

inline double rms(std::span<const double> s) {
  if (s.empty()) return 0;
  double sum = 0;
  for (double v : s) sum += v * v;
  return std::sqrt(sum / static_cast<double>(s.size()));
}

// Frequency from the periods between rising zero crossings (the mean of their middle half); a
// crossing counts only after the signal was clearly below zero, so the last-bit noise of
// silence adds none, and a gap of silence is one long period left out with the outliers.
inline double frequencyOf(std::span<const double> s, int32_t rate, double hysteresis = 0.01) {
  std::vector<size_t> periods;
  bool armed = false;
  size_t previous = 0;
  bool havePrevious = false;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] < -hysteresis) armed = true;
    if (armed && s[i] >= 0) {
      if (havePrevious) periods.push_back(i - previous);
      previous = i;
      havePrevious = true;
      armed = false;
    }
  }
  if (periods.empty()) return 0;
  std::sort(periods.begin(), periods.end());
  size_t from = periods.size() / 4, to = periods.size() - periods.size() / 4;
  double sum = 0;
  for (size_t i = from; i < to; ++i) sum += static_cast<double>(periods[i]);
  return static_cast<double>(rate) * static_cast<double>(to - from) / sum;
}

// The longest stretch of silence, in seconds, between two audible samples.
inline double longestSilence(std::span<const double> s, int32_t rate, double threshold = 0.002) {
  size_t run = 0, longest = 0;
  bool begun = false;
  for (double v : s) {
    if (std::abs(v) > threshold) {
      if (begun) longest = std::max(longest, run);
      begun = true;
      run = 0;
    } else {
      ++run;
    }
  }
  return rate > 0 ? static_cast<double>(longest) / rate : 0;
}

// Seconds from the first to the last audible sample.
inline double audibleSpan(std::span<const double> s, int32_t rate, double threshold = 0.002) {
  size_t first = s.size(), last = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    if (std::abs(s[i]) > threshold) {
      first = std::min(first, i);
      last = i;
    }
  }
  return first < s.size() && rate > 0 ? static_cast<double>(last - first) / rate : 0;
}

// Seconds of sound heard: from the first to the last audible sample, without the silences of
// more than `bridged` seconds between (a stream that ran dry on a busy machine and went on).
// A sound that lost or doubled a piece on its way differs from its length by that piece.
inline double heardSeconds(std::span<const double> s, int32_t rate, double threshold = 0.002,
                           double bridged = 0.005) {
  if (rate <= 0) return 0;
  const auto longest = static_cast<size_t>(bridged * rate);
  size_t heard = 0, run = 0;
  bool begun = false;
  for (double v : s) {
    if (std::abs(v) > threshold) {
      heard = begun ? heard + (run <= longest ? run + 1 : 1) : 1;
      begun = true;
      run = 0;
    } else {
      ++run;
    }
  }
  return begun ? static_cast<double>(heard - 1) / rate : 0;
}

}  // namespace quarn::test
