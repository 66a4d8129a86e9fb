#pragma once
// What lies under a back-surface pixel: the element whose shown frame the first camera
// covering the pixel sees there. Hidden frames (elements off or hidden) are never found.

#include <cstdint>

#include "core/engine_memory.h"
#include "scene/scene_state.h"

namespace quarn {

// The element's number, or -1 for none.
int32_t pickElement(const SceneState& scene, const EngineMemory& memory, int32_t elementCount, int32_t x,
                    int32_t y);

}  // namespace quarn
