#pragma once
// Editing the meshes of the running project's visuals while it runs, the way brains reach
// them: the vertices of all the meshes of one frame are numbered in a single run from 0, mesh
// after mesh in the frame's order. Positions are in metres in the frame's own axes, normals
// unit vectors, texture coordinates 0..1 across the texture.
//
// Every index is checked: a vertex number outside the frame reads and changes nothing, and a
// value that is not a finite number is refused, so a mesh stays drawable whatever a brain asks.

#include <cstddef>
#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <span>
#include <vector>

#include "platform/gfx/frame.h"
#include "platform/gfx/mesh.h"
#include "scene/scene_state.h"

namespace quarn {

// Faces whose normals differ by less than this angle are lit as one smooth surface where they
// meet after smoothFrameNormals; sharper edges stay sharp.
inline constexpr float kSmoothingDegrees = 60.0f;

// Vertex n of a frame: its mesh and its index there; a null mesh when n is out of range.
struct FrameVertex {
  gfx::Mesh* mesh = nullptr;
  size_t index = 0;
};

// How many vertices the frame's meshes have together.
size_t frameVertexCount(const gfx::Frame& frame);
FrameVertex frameVertex(const gfx::Frame& frame, int64_t n);

// Vertices first, first + 1, ... into `out`, as many as it holds and the frame has: the number
// read, 0 when first is out of range.
size_t readFramePositions(const gfx::Frame& frame, int64_t first, std::span<glm::vec3> out);
size_t readFrameNormals(const gfx::Frame& frame, int64_t first, std::span<glm::vec3> out);
// The same the other way: the number of vertices the values reached. A position that is not
// finite, or a normal that is zero or not finite, leaves its vertex as it was. Normals written
// become the vertices' own (kept as vertices move); the other vertices of the same meshes keep
// the normals they are lit with now.
size_t writeFramePositions(gfx::Frame& frame, int64_t first, std::span<const glm::vec3> in);
size_t writeFrameNormals(gfx::Frame& frame, int64_t first, std::span<const glm::vec3> in);

// The normals of each mesh computed again from its faces as they are now, and blended across
// vertices at the same place whose faces meet at less than kSmoothingDegrees (a model stored
// with its vertices split at texture seams shades smoothly across them). Kept as the meshes'
// own normals.
void smoothFrameNormals(gfx::Frame& frame);
// Every mesh of every slot lit by its faces again (no own normals).
void clearSceneNormals(SceneState& scene);

// The meshes of the frame that draw alike (texture, quality, material, environment mapping,
// translucency) joined into one mesh each, in the order of the first of each kind: fewer draw
// calls and state changes for the same picture. Vertex numbers change when meshes that join
// were not neighbours. Answers the frame's meshes afterwards.
std::vector<std::shared_ptr<gfx::Mesh>> joinFrameMeshes(gfx::Frame& frame);

// The slots holding element `index`'s visual parts (every frame of its animation), in slot
// order, together with the slot it shows now (`current`, -1 for none).
std::vector<int32_t> elementVisualSlots(const SceneState& scene, int32_t index, int32_t current);

// Moves the frames of the slots under the sorted root (drawn after the world, ordered with the
// flat shapes and translucent visuals) or back under the world root.
void setSlotsSorted(SceneState& scene, std::span<const int32_t> slots, bool sorted);

}  // namespace quarn
