/*
 * Brain video instructions: a blocking play, plus a background video that can be started, polled
 * and stopped. String arguments become file paths through videoPath. An argument that names no
 * path gives an empty path, and both play forms then do nothing. playSet only stores its five
 * values in the engine's video state.
 */
#include "brain/library/video_handlers.h"

#include "brain/library/library_state.h"
#include "core/engine.h"
#include "platform/run_control.h"
#include "platform/video/video_playback.h"

namespace quarn::handlers {

namespace {

// The file a string argument names, or empty.
std::string videoPath(Engine& engine, int32_t s) {
  EngineString& path = engine.strings.stack.take();
  // The text is copied out before the borrowed string goes back to the stack.
  std::string text = pathArgument(engine, s, path) ? path.str() : std::string();
  engine.strings.stack.release(path);
  return text;
}

}  // namespace

int32_t playSet(Engine* engine, int32_t x, int32_t y, int32_t width, int32_t height, int32_t repetitions) {
  // Stored as given, with no range check here.
  engine->video->settings = {x, y, width, height, repetitions};
  return 0;
}

int32_t play(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::string path = videoPath(*engine, s);
  if (path.empty()) return 0;
  playVideo(*engine, path);
  // The time the video took is not caught up by the frame loop.
  restartPacing(*engine);
  return 0;
}

int32_t playTask(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t) {
  std::string path = videoPath(*engine, s);
  if (!path.empty()) startBackgroundVideo(*engine, path);
  return 0;
}

int32_t playTaskStatus(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  // Follows the brains' truth convention: -1 for true.
  return backgroundVideoPlaying(*engine) ? -1 : 0;
}

int32_t stopTask(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t) {
  stopBackgroundVideo(*engine);
  return 0;
}

}  // namespace quarn::handlers
