#pragma once
// One video file decoded frame by frame into true-colour pictures of a chosen size.
//
// Every video file is untrusted: a file that cannot be opened, has no video stream, has a
// picture size no display could show, or breaks off in the middle ends its playing with a
// message; it never stops the program.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Surface;

namespace quarn {

class VideoDecoder {
 public:
  VideoDecoder();
  ~VideoDecoder();
  VideoDecoder(const VideoDecoder&) = delete;
  VideoDecoder& operator=(const VideoDecoder&) = delete;

  // Opens `path` for pictures of width x height pixels. False with `error` when it cannot be
  // played at all.
  bool open(const std::string& path, int32_t width, int32_t height, std::string& error);
  // The next picture of the video. False at its end, or (with `error` set) when the rest
  // cannot be decoded.
  bool nextFrame(std::string& error);
  // Starts again from the first picture (for repetitions). False when the file cannot seek.
  bool rewind();
  // The last picture decoded, of the size given to open.
  SDL_Surface* picture() const { return picture_; }
  // Seconds from one picture to the next; a file without a usable rate counts as 25 per second.
  double frameSeconds() const { return frameSeconds_; }

  // The stream of the file's sound track (-1: the video has no sound).
  int32_t soundStream() const { return soundStream_; }
  // Decodes the sound track from now on, alongside the pictures, as 16-bit samples of at most
  // two channels at the track's own rate. False (with `error`) when the video has no sound or
  // it cannot be decoded: the pictures play on without it.
  bool startSound(std::string& error);
  int32_t soundChannels() const { return soundChannels_; }
  int32_t soundRate() const { return soundRate_; }
  // Moves the interleaved samples decoded since the last call into `samples` (replacing what
  // it held). Reading pictures reads the sound that goes with them; a sound track that turns
  // out to be damaged stops giving samples, and the pictures go on.
  void takeSound(std::vector<int16_t>& samples);

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
  SDL_Surface* picture_ = nullptr;
  double frameSeconds_ = 0.04;
  int32_t soundStream_ = -1;
  int32_t soundChannels_ = 0;
  int32_t soundRate_ = 0;
};

}  // namespace quarn
