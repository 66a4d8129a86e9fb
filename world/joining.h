#pragma once
// Joining one element to another for this frame: the child takes the parent's position,
// rotation, velocity and spin. When the parent is itself joined (and is not a camera) its
// inner rotation is passed on too, so orientation chains through joined elements within one
// tick.

#include <cstdint>

#include "core/engine_memory.h"
#include "world/element_record.h"

namespace quarn {

// parentIsCamera: the parent's kind tag is the camera tag (cameras never pass on their inner
// rotation).
void join(const ElementRecord& parent, bool parentIsCamera, ElementRecord& child);

// Handle form used by the instruction: either handle negative, or one that names no record,
// does nothing.
void join(const EngineMemory& memory, int32_t parentHandle, int32_t childHandle);

}  // namespace quarn
