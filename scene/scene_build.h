#pragma once
// Building a running project's scene once its resources are loaded and its element records
// initialised: the four roots with their fog and colours, the device settings, and a frame
// for every 3D slot (a viewport per camera, a light per light, a decal per flat-shape frame,
// the meshes of each visual part).

#include <cstdint>

#include "core/engine_memory.h"
#include "platform/gfx/renderer.h"
#include "scene/scene_state.h"
#include "world/warning_sink.h"

namespace quarn {

struct SceneBuildInput {
  int32_t elementCount = 0;
  int32_t usedSlots = 0;     // slots the loader handed out
  int32_t displayMode = 1;   // viewports scale up from 640 x 480 in modes 4, 8, 16 and 32
  int32_t filtering = 3;     // texture filtering 0..5
  int32_t farClip = 30;      // metres
  int32_t fogStart = 10240;  // 1/512 metre
  int32_t fogEnd = 15360;
  uint32_t colour = 0;         // 0x..RRGGBB: background and fog colour
  int32_t surfaceWidth = 640;  // viewports are kept inside the back surface
  int32_t surfaceHeight = 480;
  WarningSink warn;
};

// Makes the roots and every slot's scene objects. The renderer (null when there is no device)
// gets dithering and the texture filtering, or nearest filtering when it refuses that.
void buildScene(SceneState& scene, const EngineMemory& memory, gfx::Renderer* renderer,
                const SceneBuildInput& input);

// The box (millimetres, the element's own axes) of every visual and x visual element from the
// meshes of its slots, and the radii that follow from it. Elements without meshes keep theirs.
void setMeshBoxes(const SceneState& scene, const EngineMemory& memory, int32_t elementCount);

// Texture filtering on the device, falling back to nearest; answers the filtering in use.
int32_t setTextureFiltering(gfx::Renderer& renderer, int32_t filtering);

// The colour of a 0x..RRGGBB word.
glm::vec3 colourOf(uint32_t rgb);

// Fog start and end (1/512 metre) on the world, sorted and shadow roots.
void setSceneFog(SceneState& scene, int32_t start, int32_t end);
void setSceneFogEnabled(SceneState& scene, bool on);
void setSceneFogColour(SceneState& scene, const glm::vec3& colour);
void setSceneBackground(SceneState& scene, const glm::vec3& colour);

// Releases every scene object (with the device current, since they hold its textures and
// buffers) and resets the settings for the next run.
void tearDownScene(SceneState& scene);

}  // namespace quarn
