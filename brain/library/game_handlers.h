#pragma once
// A finished game's own instructions: saving the world to a numbered slot, resuming a saved
// game, and starting the game afresh. In an editor task they do nothing.

#include "brain/library/handler_table.h"
#include "brain/library/library_binding.h"

namespace quarn::handlers {

// Slot 0, or slot s: writes BaseDirectory + "curr" + s + ".dat" with the sub-project now
// running, the sound listener, the element table and the globals. A save that fails is
// reported in the log and leaves the slot's previous file whole. Answers 0.
int32_t save(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t saveX(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// When the slot's save file exists, the run ends with exit request -4 and the game goes on at
// the saved sub-project with the saved world. Otherwise nothing happens. Answers 0.
int32_t resume(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);
int32_t resumeX(Engine* engine, int32_t s, int32_t, int32_t, int32_t, int32_t);
// Starts a new copy of the program (no parameters, not waited for) and leaves as exit -3 does.
// Only the first call of a process starts a copy.
int32_t reset(Engine* engine, int32_t, int32_t, int32_t, int32_t, int32_t);

inline constexpr HandlerBinding kGameBindings[] = {
    bind<&save>("save"),        bind<&saveX>("save_x"), bind<&resume>("resume"),
    bind<&resumeX>("resume_x"), bind<&reset>("reset"),
};

}  // namespace quarn::handlers
