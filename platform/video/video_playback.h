#pragma once
// Playing videos in a game: the cut-scene shown while a sub-project loads, the brains' `play`
// (full attention: any input stops it) and `play_task` (in the background, for its sound).
//
// Pictures are shown through the frame presenter, centred or where `play_set` put them, in
// back-surface pixels. Playing is paced by the video's own rate (not under QUARN_FAST) and
// gives way at once to a request to leave the program.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

struct Engine;
class VideoDecoder;
class SoundSystem;

// `play_set`: where `play` shows its pictures and how often it plays the video.
struct VideoSettings {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 640;
  int32_t height = 480;
  int32_t repetitions = 1;
};

// A video that keeps playing while other work goes on.
struct PlayingVideo {
  std::unique_ptr<VideoDecoder> decoder;
  int32_t x = 0, y = 0, width = 0, height = 0;
  uint64_t startedMs = 0;
  int32_t framesShown = 0;
  bool ended = false;
  bool shown = true;  // false for a background video: it plays for its sound only
  // The video's sound on the sound system's stream (none without sound or a sound track);
  // it ends with the video.
  SoundSystem* sound = nullptr;
  uint32_t soundStream = 0;
  std::vector<int16_t> samples;
  ~PlayingVideo();
};

struct VideoState {
  VideoSettings settings;
  std::unique_ptr<PlayingVideo> loading;
  std::unique_ptr<PlayingVideo> background;
  ~VideoState();
};

struct VideoSize {
  int32_t width = 0;
  int32_t height = 0;
};
// The size in a loading video's file name: after the first "_" of the name, width "x" height
// ("intro_320x240.avi" is 320 x 240). A part that is missing or below 1 gives the display size.
VideoSize videoSizeFromName(std::string_view path, VideoSize display);

// Opens the loading video of a sub-project, centred at the size in its name, and shows its
// first picture. False (with a message in the log) when it cannot be played: the caller shows
// the loading image instead.
bool startLoadingVideo(Engine& engine, const std::string& path);
// Plays the loading video on until it ends or any input is given (or the program is asked to
// leave).
void playLoadingVideoUntilInput(Engine& engine);
void closeLoadingVideo(Engine& engine);

// `play`: the video at the place and size of the settings, `repetitions` times; any input
// stops it at once. A file that cannot be played is reported and skipped.
void playVideo(Engine& engine, const std::string& path);
// `play_task`, `play_task_status`, `stop_task`. The background video is kept going (its
// pictures decoded as their time comes, its sound fed to the device) whenever its status is
// asked and once a frame.
void startBackgroundVideo(Engine& engine, const std::string& path);
bool backgroundVideoPlaying(Engine& engine);
void stopBackgroundVideo(Engine& engine);

void closeAllVideos(Engine& engine);

}  // namespace quarn
