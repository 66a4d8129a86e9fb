#pragma once
// The animation clock of visual and x visual elements: the frames of the element (a visual's
// slots, an x visual's numbered .x files) played on their own, one after the other, at a speed
// a brain sets. The clock counts thousandths of a frame from the element's first frame (time
// 0 shows frame 1, 1000 frame 2, ...); each world step adds the speed and wraps the time round
// the range of frames first..last, and the element shows the frame the time falls in. A speed
// of 0 (as every element starts) leaves the element's frame to its brain.

#include <array>
#include <cstdint>

#include "core/engine_memory.h"
#include "world/element_record.h"

namespace quarn {

struct SceneState;

struct PartAnimation {
  int32_t speed = 0;  // thousandths of a frame per step
  int32_t time = 0;   // thousandths of a frame from the first frame
  int32_t first = 0;  // the range's first and last frame, from 1; 0: the element's first / last
  int32_t last = 0;
};

// The range of frames an element's clock wraps round, clamped to its frames (1..frame_count).
struct FrameRange {
  int32_t first = 1;
  int32_t last = 1;
};
FrameRange animationRange(const PartAnimation& animation, const ElementRecord& record);

// Sets the time (wrapped into the range) and shows its frame at once.
void setAnimationTime(PartAnimation& animation, ElementRecord& record, int64_t time);

// One world step of every running clock of the first elementCount elements.
void advancePartAnimations(SceneState& scene, const EngineMemory& memory, int32_t elementCount);

}  // namespace quarn
