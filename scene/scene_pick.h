#pragma once
// What lies under a back-surface pixel: the element or loose frame whose shown frame the first
// camera covering the pixel sees there. Hidden frames (elements off or hidden, loose frames off
// or hidden) are never found.

#include <cstdint>

#include "core/engine_memory.h"
#include "scene/scene_state.h"

namespace quarn {

// The element's number, or -1 for none (a loose frame found there counts as none).
int32_t pickElement(const SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
                    int32_t y);

// The handle of the element or loose frame found, or 0 for none. Whatever is found, the point
// it was hit at is kept in the scene (looseFrames.pickPoint).
int32_t pickHandle(SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x, int32_t y);

}  // namespace quarn
