#include "platform/video/video_playback.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "core/engine.h"
#include "platform/input_waits.h"
#include "platform/leave_request.h"
#include "platform/mouse.h"
#include "platform/platform_state.h"
#include "platform/sound/sound_system.h"
#include "platform/video/video_decoder.h"

namespace quarn {

namespace {

VideoState& videos(Engine& engine) { return *engine.video; }

// Leading decimal digits of `text`, or 0.
int32_t leadingNumber(std::string_view text) {
  int64_t n = 0;
  for (char c : text) {
    if (!std::isdigit(static_cast<unsigned char>(c))) break;
    n = std::min<int64_t>(n * 10 + (c - '0'), 1 << 20);
  }
  return static_cast<int32_t>(n);
}

std::string filePath(const std::string& path) {
  std::string p = path;
  std::replace(p.begin(), p.end(), '\\', '/');
  return p;
}

uint64_t nowMs() { return SDL_GetTicks64(); }

// Whether the user asked the video to stop. Under a script, each picture takes the script's
// next line early, as a wait does, so that a script can look at a video (a shot) and stop it.
bool inputGiven(Engine& engine) {
  if (leaveRequested()) return true;
  PlatformState& platform = *engine.platform;
  if (platform.script) platform.script->deliverNext(engine);
  platform.joysticks.poll(0, platform.input);
  platform.joysticks.poll(1, platform.input);
  pollMouse(engine);
  return anyInputHeld(engine);
}

std::unique_ptr<PlayingVideo> openVideo(Engine& engine, const std::string& path, int32_t x, int32_t y,
                                        int32_t width, int32_t height) {
  auto video = std::make_unique<PlayingVideo>();
  video->decoder = std::make_unique<VideoDecoder>();
  std::string error;
  if (!video->decoder->open(filePath(path), width, height, error)) {
    engine.log.warn("Video not played: " + error);
    return nullptr;
  }
  video->x = x;
  video->y = y;
  video->width = width;
  video->height = height;
  video->startedMs = nowMs();
  SoundSystem& sound = engine.platform->sound;
  if (sound.running() && video->decoder->soundStream() >= 0) {
    // A sound track that cannot be played leaves the pictures to play on in silence.
    if (!video->decoder->startSound(error)) {
      engine.log.warn("Video played without its sound: " + error);
    } else if ((video->soundStream = sound.openStream(video->decoder->soundChannels(),
                                                      video->decoder->soundRate(), error)) == 0) {
      engine.log.warn("Video played without its sound: " + error);
    } else {
      video->sound = &sound;
    }
  }
  return video;
}

// Hands the sound decoded so far to the device and keeps its queue full.
void feedSound(PlayingVideo& video) {
  if (!video.sound) return;
  video.decoder->takeSound(video.samples);
  if (video.samples.empty())
    video.sound->feedStream(video.soundStream);
  else
    video.sound->queueStream(video.soundStream, video.samples.data(), video.samples.size());
}

// Decodes and shows the next picture; false once the video has ended.
bool showNextPicture(Engine& engine, PlayingVideo& video) {
  if (video.ended) return false;
  std::string error;
  if (!video.decoder->nextFrame(error)) {
    if (!error.empty()) engine.log.warn("Video stopped: " + error);
    video.ended = true;
    feedSound(video);
    return false;
  }
  ++video.framesShown;
  feedSound(video);
  if (video.shown) {
    SDL_Rect place{video.x, video.y, video.width, video.height};
    if (!engine.platform->presenter.presentImage(video.decoder->picture(), &place, error))
      engine.log.warn(error);
  }
  return true;
}

// Waits until the next picture is due by the video's rate, giving way to input.
bool waitForNextPicture(Engine& engine, PlayingVideo& video) {
  if (engine.automation.fast) return !inputGiven(engine);
  uint64_t due =
      video.startedMs + static_cast<uint64_t>(video.framesShown * video.decoder->frameSeconds() * 1000);
  do {
    if (inputGiven(engine)) return false;
    feedSound(video);
    if (nowMs() < due) SDL_Delay(1);
  } while (nowMs() < due);
  return true;
}

// Plays to the end or until input; false when stopped by input. The first picture is shown
// before anything can stop it, unless it is on the screen already.
bool playToEnd(Engine& engine, PlayingVideo& video) {
  if (video.framesShown == 0 && !showNextPicture(engine, video)) return true;
  while (waitForNextPicture(engine, video)) {
    if (!showNextPicture(engine, video)) return true;
  }
  return false;
}

}  // namespace

PlayingVideo::~PlayingVideo() {
  // A video that played to its end lets the sound already on its way play out; one stopped
  // early (by input, stop_task or a request to leave) falls silent at once.
  if (!sound) return;
  if (ended)
    sound->finishStream(soundStream);
  else
    sound->closeStream(soundStream);
}
VideoState::~VideoState() = default;

VideoSize videoSizeFromName(std::string_view path, VideoSize display) {
  size_t slash = path.find_last_of("/\\:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  size_t under = name.find('_');
  VideoSize size;
  if (under != std::string_view::npos) {
    std::string_view rest = name.substr(under + 1);
    size_t x = rest.find_first_of("xX");
    size.width = leadingNumber(rest);
    size.height = x == std::string_view::npos ? 0 : leadingNumber(rest.substr(x + 1));
  }
  if (size.width < 1 || size.height < 1) return display;
  return size;
}

bool startLoadingVideo(Engine& engine, const std::string& path) {
  stopBackgroundVideo(engine);
  closeLoadingVideo(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  FramePresenter& presenter = engine.platform->presenter;
  VideoSize display{presenter.backWidth(), presenter.backHeight()};
  VideoSize size = videoSizeFromName(path, display);
  auto video = openVideo(engine, path, (display.width - size.width) / 2, (display.height - size.height) / 2,
                         size.width, size.height);
  if (!video) return false;
  engine.platform->presenter.clear();
  if (!showNextPicture(engine, *video)) return false;
  videos(engine).loading = std::move(video);
  return true;
}

void playLoadingVideoUntilInput(Engine& engine) {
  if (PlayingVideo* video = videos(engine).loading.get()) playToEnd(engine, *video);
}

void closeLoadingVideo(Engine& engine) { videos(engine).loading.reset(); }

void playVideo(Engine& engine, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath(path), ec)) return;
  stopBackgroundVideo(engine);
  waitMouseReleased(engine);
  waitKeysReleased(engine);
  const VideoSettings& s = videos(engine).settings;
  auto video = openVideo(engine, path, s.x, s.y, s.width, s.height);
  if (!video) return;
  engine.platform->presenter.clear();
  if (engine.run.drawFrame) engine.run.drawFrame(engine);
  for (int32_t round = 0; round < s.repetitions; ++round) {
    if (round > 0) {
      if (!video->decoder->rewind()) break;
      video->ended = false;
      video->framesShown = 0;
      video->startedMs = nowMs();
    }
    if (!playToEnd(engine, *video)) break;
  }
}

void startBackgroundVideo(Engine& engine, const std::string& path) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(filePath(path), ec)) return;
  stopBackgroundVideo(engine);
  // The pictures are never shown; a small size keeps the decoding cheap.
  auto video = openVideo(engine, path, 0, 0, 16, 16);
  if (!video) return;
  video->shown = false;
  videos(engine).background = std::move(video);
}

// The background video plays by the clock: its pictures are decoded as their time comes, so
// that its end (and its sound, once the sound system takes it) falls when it should.
bool backgroundVideoPlaying(Engine& engine) {
  PlayingVideo* video = videos(engine).background.get();
  if (!video || video->ended) return false;
  double elapsed = static_cast<double>(nowMs() - video->startedMs) / 1000.0;
  while (!video->ended && video->framesShown * video->decoder->frameSeconds() <= elapsed)
    showNextPicture(engine, *video);
  feedSound(*video);
  return !video->ended;
}

void stopBackgroundVideo(Engine& engine) { videos(engine).background.reset(); }

void closeAllVideos(Engine& engine) {
  closeLoadingVideo(engine);
  stopBackgroundVideo(engine);
}

}  // namespace quarn
