#pragma once
// Drawing the 3D scene of a frame through every camera element that is on and visible, in
// element order, into the bound back surface.

#include <cstdint>

#include "core/engine_memory.h"
#include "platform/gfx/renderer.h"
#include "scene/scene_state.h"

namespace quarn {

// Per camera: its depth cleared, the backdrop (background mode 1, moved to the camera) or a
// fill with the background colour (mode 2 and more), the world, the flat shapes unless they
// wait for every camera (flats priority), and the shadow pass while shadows are on.
void drawScene(SceneState& scene, gfx::Renderer& renderer, const EngineMemory& memory, int32_t elementCount,
               int32_t surfaceHeight);

// Turns the frames on the facing list to look at the viewport's camera (forward axis to the
// camera, upright unless the camera is straight above or below). Runs before each camera draws.
void faceCamera(SceneState& scene, const gfx::Viewport& viewport);

}  // namespace quarn
