#pragma once
// The run's side of collisions and ground: preparing the boundaries' ground maps (editor runs),
// loading them, building the collision pair list, and the collision pass of each frame.

#include <cstdint>
#include <span>

#include "core/engine_string.h"

namespace quarn {

struct Engine;

// Editor runs only: rebuilds the ground map of every BOUNDARY element whose model changed (or
// that has none yet), with the editor's notices while it works.
void prepareBoundaries(Engine& engine, std::span<EngineString* const> lines);

// Reads every BOUNDARY element's ground map into the world (a map that is missing or refused is
// reported and replaced by "grndmaps/default_.m3d", or by a map without ground when that cannot
// be read either), copies its header into the element's slot, and makes the last boundary the
// one that answers ground queries. No volume is set.
void loadGroundMaps(Engine& engine, std::span<EngineString* const> lines);

// In a run without a BOUNDARY element: the ground grid of the last 3D shape marked for ground
// use, from the model its slot loaded (the scene's, not read again). A shape whose model could
// not be read or whose faces are no terrain grid is reported, naming its element and why, and
// the run has no ground (every ground query answers 0).
void loadGroundShape(Engine& engine, std::span<EngineString* const> lines);

// The pair list from the collision channel table, reported when the table marks more pairs than
// the list holds.
void startCollisions(Engine& engine);

// The collision pass of one frame.
void runCollisionPass(Engine& engine);

}  // namespace quarn
