#pragma once
// Drawing one frame of a running project into the back surface and showing it: the 2D
// pictures that lie behind the scene, the 3D scene through every camera, then the 2D layers
// over it.

namespace quarn {

struct Engine;

// The frame of the run (step of the frame loop, and the pause's redraw).
void drawRunFrame(Engine& engine);

}  // namespace quarn
