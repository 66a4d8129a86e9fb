#pragma once
// Loading the resources of a running project's elements: for each element, in element order,
// its aspect file goes into the next free resource slots (one per animation frame or part),
// by the element's project kind. What the scene needs beyond the slot's 16 words (pictures,
// meshes) waits in the SceneState until the scene is built.

#include <cstdint>
#include <string>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "scene/scene_state.h"
#include "world/element_init.h"
#include "world/tracks.h"
#include "world/warning_sink.h"

namespace quarn {

struct ResourceLoadContext {
  const EngineMemory& memory;
  StringState& strings;
  SceneState& scene;
  std::string baseDirectory;  // the program folder, with a trailing "/"
  // Engine memory for what slots point at: camera data and tracks.
  TrackSpace& space;
  // Flat shapes and sprites look for their numbered animation frames.
  bool animationFrames = true;
  WarningSink warn;
  // The 2D kinds (sprites, FRAMEs, picture backgrounds, counters), loaded by the 2D layers.
  ResourceLoader pictures;
};

// Fills the slots of one element from request.firstSlot on; answers how many it took (at
// least one, so that every element's current_frame is a slot of its own).
int32_t loadElementResources(ResourceLoadContext& context, const ResourceLoadRequest& request);

// The kinds' loaders, each answering the slots taken.
int32_t loadCamera(ResourceLoadContext& context, const ResourceLoadRequest& request,
                   const std::string& aspect);
int32_t loadFlatShape(ResourceLoadContext& context, const ResourceLoadRequest& request,
                      const std::string& aspect);
int32_t loadLight(ResourceLoadContext& context, const ResourceLoadRequest& request);
int32_t loadBackdrop(ResourceLoadContext& context, const ResourceLoadRequest& request,
                     const std::string& aspect);
// A 3D shape of a .3ds model: one slot, its model kept with the visuals' parts (it is drawn like
// one) and marked for ground use in the slot's flags word; any other aspect gets a tagged slot.
int32_t loadShape3d(ResourceLoadContext& context, const ResourceLoadRequest& request,
                    const std::string& aspect);
// A visual's parts (.v3d) or an x visual's frames (.x), one slot each, their meshes made.
int32_t loadVisual(ResourceLoadContext& context, const ResourceLoadRequest& request, const std::string& aspect,
                   bool xModel);

// Frame n (2, 3, ...) of an animated picture: the aspect without its last three characters,
// then n in three digits ("sprites/ball.pcx" -> "sprites/ball.002").
std::string animationFramePath(const std::string& aspect, int32_t n);

// A decimal integer at the start of the text ("0x" for hexadecimal), 0 when there is none.
int32_t textInteger(std::string_view text);

// Engine memory of `bytes` bytes from the space, or 0 when it is full.
uint32_t takeSpace(TrackSpace& space, uint32_t bytes);

}  // namespace quarn
