#pragma once
// One video file decoded frame by frame into true-colour pictures of a chosen size.
//
// Every video file is untrusted: a file that cannot be opened, has no video stream, has a
// picture size no display could show, or breaks off in the middle ends its playing with a
// message; it never stops the program.

#include <cstdint>
#include <memory>
#include <string>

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

  // The sound track is not decoded here: the sound system will take the decoded samples from
  // the stream this names once it can play a stream (-1: the video has no sound).
  int32_t soundStream() const { return soundStream_; }

 private:
  struct Codec;
  std::unique_ptr<Codec> codec_;
  SDL_Surface* picture_ = nullptr;
  double frameSeconds_ = 0.04;
  int32_t soundStream_ = -1;
};

}  // namespace quarn
