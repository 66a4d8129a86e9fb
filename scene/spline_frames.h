#pragma once
// The scene frames of the 50 spline slots: empty frames under the world root that stand where
// their slot was last evaluated, so that anything joined to them in the scene (and a camera
// looking along a path) sees the path's current point.

#include "scene/scene_state.h"
#include "world/splines.h"

namespace quarn {

// One frame per spline slot under the world root, at the origin.
void buildSplineFrames(SceneState& scene);

// Each slot's frame moved to where the slot was last evaluated (position units).
void placeSplineFrames(SceneState& scene, const SplineSlots& splines);

}  // namespace quarn
