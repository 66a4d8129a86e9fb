#pragma once
// The explode generator (RunMode 8): picks a visual, lets the user edit the explode script
// (DataDirectory + "current.exp", saved to and loaded from BaseDirectory + "brains/*.exp"), and
// turns the visual's model into an animation of its faces flying apart
// (project/explode_frames.h).

namespace quarn {

struct Engine;

bool explodeToolTask(Engine& engine);

}  // namespace quarn
