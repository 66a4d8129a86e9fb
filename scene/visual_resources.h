#pragma once
// The loaded parts of visual (.v3d) and x visual (.x) elements, one resource slot per part, and
// the meshes built from them. What the scene build needs without knowing how visual files,
// .3ds and .x models are read:
//
//   int32_t n = loadVisualSlots(scene.visuals, resourceTable, slot, element, aspect, context);
//   ... later, for each slot the visual took:
//   std::shared_ptr<gfx::Mesh> mesh = buildVisualPartMesh(*scene.visuals.visualPart(slot), problem);
//
// A part whose model or texture cannot be read is still loaded, with the built-in substitute in
// its place and the reason (naming the file) in `problem`, so that it shows up on screen as
// visibly wrong rather than leaving a hole.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/picture_file.h"
#include "project/model_3ds.h"
#include "project/model_x.h"
#include "project/visual_file.h"
#include "world/resource_slot.h"
#include "world/warning_sink.h"

namespace quarn {

namespace gfx {
class Mesh;
}

// Words 1..3 of a visual or x visual slot (word 0 is the kind tag).
inline constexpr int kPartSlotFrameWord = 1;  // the animation frame the part belongs to, from 1
inline constexpr int kPartSlotPartWord = 2;   // the part within its frame, from 1
inline constexpr int kPartSlotPartsWord = 3;  // how many parts that frame has

struct VisualPartResource {
  int32_t element = -1;
  int32_t frame = 1;                       // animation frame of the visual, from 1
  int32_t part = 1;                        // part within the frame, from 1
  VisualPart settings;                     // the line, paths absolute
  std::shared_ptr<const Model3ds> model;   // never null: the substitute when unreadable
  std::shared_ptr<const Model3ds> target;  // the morph target; null when not morphing
  std::shared_ptr<const Picture> texture;  // null in "COLOR ONLY" mode
  std::string problem;  // what could not be loaded (file names included); empty when all loaded
};

struct XPartResource {
  int32_t element = -1;
  int32_t frame = 1;  // animation frame, from 1: the .x file followed by name_002.x, ...
  std::string path;
  std::shared_ptr<const XModel> model;  // never null: the substitute when unreadable
  // The textures the model's materials name, by material index; null where none or unreadable.
  std::vector<std::shared_ptr<const Picture>> textures;
  std::string problem;
};

// Held by SceneState for the length of a run.
struct VisualResources {
  std::map<int32_t, VisualPartResource> visualParts;  // by resource slot
  std::map<int32_t, XPartResource> xParts;            // by resource slot

  // Files read once per run however many parts name them (by absolute path).
  std::map<std::string, std::shared_ptr<const Model3ds>> models;
  std::map<std::string, std::shared_ptr<const Picture>> pictures;
  std::map<std::string, std::string> unreadable;  // path -> why, so each file is tried once

  const VisualPartResource* visualPart(int32_t slot) const;
  const XPartResource* xPart(int32_t slot) const;
  void clear();
};

struct VisualLoadContext {
  std::string_view baseDirectory;  // the program folder with a trailing "/"; "./" in files
  WarningSink warn;                // each part that could not be loaded, naming its file
};

// Loads the parts of the visual file `aspect` (absolute path) of `element` into slots
// firstSlot, firstSlot + 1, ... of `table` (kSlotCount entries), one per part of every frame.
// A visual file that is missing or unreadable is replaced by "visuals/default_.v3d"; when that
// is missing too, one part of the built-in substitute model is loaded. Answers the number of
// slots taken (at least 1 while a slot is free; 0 when firstSlot is past the table's end);
// parts that do not fit the table are dropped with a warning.
int32_t loadVisualSlots(VisualResources& visuals, ResourceSlot* table, int32_t firstSlot, int32_t element,
                        std::string_view aspect, const VisualLoadContext& context);

// Loads the .x file `aspect` and its numbered animation frames (name_002.x, ... until one is
// missing), one slot each. A first file that is missing or unreadable gives one slot holding
// the substitute model, with the problem reported. Answers the number of slots taken.
int32_t loadXVisualSlots(VisualResources& visuals, ResourceSlot* table, int32_t firstSlot, int32_t element,
                         std::string_view aspect, const VisualLoadContext& context);

// One .x file read as a part (frame 1 of `element`), its materials' textures found beside it;
// nullopt with the reason in `problem` when the model cannot be read (no substitute).
std::optional<XPartResource> readXPart(VisualResources& visuals, const std::string& path, int32_t element,
                                       std::string& problem);

// The mesh of one visual part: its model morphed towards its target, faces flipped as asked,
// the texture mode's coordinates, quality, material, colour, translucency and transparency.
// Null with `problem` set only when no mesh can be made at all (an empty model); `problem` also
// notes what could not be honoured while a mesh is still made (a morph target whose vertices do
// not match the model's).
std::shared_ptr<gfx::Mesh> buildVisualPartMesh(const VisualPartResource& part, std::string& problem);

// The meshes of one .x part, one per mesh of the model (each keeps its own material and
// texture). Empty with `problem` set when none can be made.
std::vector<std::shared_ptr<gfx::Mesh>> buildXPartMeshes(const XPartResource& part, std::string& problem);

}  // namespace quarn
