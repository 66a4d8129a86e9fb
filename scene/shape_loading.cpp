#include <cctype>
#include <string>

#include "scene/part_files.h"
#include "scene/resource_loading.h"
#include "scene/scene_state.h"
#include "scene/visual_resources.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

bool endsWithModelExtension(const std::string& aspect) {
  if (aspect.size() < 4) return false;
  std::string tail = aspect.substr(aspect.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".3ds";
}

// "./3dshapes/hill.3ds" from the program folder; an absolute name as it is.
std::string shapePath(const std::string& base, const std::string& aspect) {
  if (!aspect.empty() && aspect.front() == '/') return aspect;
  if (aspect.starts_with("./")) return base + aspect.substr(2);
  return base + aspect;
}

}  // namespace

// A 3D shape whose aspect is a .3ds model is read through the run's model cache (so the ground
// built from it and the mesh drawn are the same faces) and drawn in the part's plain colour.
// It is marked for ground use: without a boundary, the last such shape is the ground.
int32_t loadShape3d(ResourceLoadContext& context, const ResourceLoadRequest& request,
                    const std::string& aspect) {
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  slot = ResourceSlot{};
  slot.kind_tag = kTagShape3d;
  if (!endsWithModelExtension(aspect)) return 1;  // no reader of its own: a tagged slot only
  VisualPartResource part;
  part.element = request.element;
  part.settings.model = shapePath(context.baseDirectory, aspect);
  part.settings.target = part.settings.model;
  part.settings.textureMode = TextureMode::ColourOnly;
  part.model = partModel(context.scene.visuals, part.settings.model, part.problem);
  slot.words[kShapeSlotFlagsWord - 1] = kShapeGroundUse;
  SlotScene& ss = context.scene.slots[static_cast<size_t>(request.firstSlot)];
  std::string problem = part.problem;
  if (auto mesh = buildVisualPartMesh(part, problem)) ss.meshes.push_back(std::move(mesh));
  if (!problem.empty())
    warnTo(context.warn, "resource slot " + std::to_string(request.firstSlot) + ": " + problem);
  context.scene.visuals.visualParts[request.firstSlot] = std::move(part);
  return 1;
}

}  // namespace quarn
