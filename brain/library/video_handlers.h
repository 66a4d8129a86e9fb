#pragma once
// The brains' videos: a cut-scene that holds the game until it ends or any input is given, and
// a background video that plays on (for its sound) while the game runs.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Where `play` shows its pictures (x, y, width, height in display pixels) and how many times
// it plays. Answers 0.
int32_t playSet(Engine* engine, int32_t x, int32_t y, int32_t width, int32_t height, int32_t repetitions);
// Plays the video file s when it exists; any input stops it. Answers 0.
int32_t play(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// Starts the video file s in the background, in place of any other. Answers 0.
int32_t playTask(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// -1 while the background video plays, 0 otherwise.
int32_t playTaskStatus(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t stopTask(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kVideoBindings[] = {
    bind<&playSet>("play_set"),   bind<&play>("play"),
    bind<&playTask>("play_task"), bind<&playTaskStatus>("play_task_status"),
    bind<&stopTask>("stop_task"),
};

}  // namespace quarn::handlers
