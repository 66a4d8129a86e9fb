#include "scene/resource_loading.h"

#include "scene/scene_state.h"
#include "scene/visual_resources.h"
#include "world/element_handle.h"

namespace quarn {

namespace {

// The meshes of each slot the element took wait in the slot for the scene build; a part
// with translucent faces is drawn back to front under the sorted root.
void keepVisualMeshes(ResourceLoadContext& context, int32_t first, int32_t taken) {
  SceneState& scene = context.scene;
  for (int32_t s = first; s < first + taken; ++s) {
    SlotScene& ss = scene.slots[static_cast<size_t>(s)];
    std::string problem;
    if (const VisualPartResource* part = scene.visuals.visualPart(s)) {
      if (auto mesh = buildVisualPartMesh(*part, problem)) ss.meshes.push_back(std::move(mesh));
      ss.sorted = part->settings.translucent;
    } else if (const XPartResource* xPart = scene.visuals.xPart(s)) {
      ss.meshes = buildXPartMeshes(*xPart, problem);
    }
    if (!problem.empty()) warnTo(context.warn, "resource slot " + std::to_string(s) + ": " + problem);
  }
}

}  // namespace

int32_t loadVisual(ResourceLoadContext& context, const ResourceLoadRequest& request, const std::string& aspect,
                   bool xModel) {
  VisualLoadContext visualContext{context.baseDirectory, context.warn};
  ResourceSlot* table = resourceTable(context.memory);
  const int32_t taken =
      xModel ? loadXVisualSlots(context.scene.visuals, table, request.firstSlot, request.element, aspect, visualContext)
             : loadVisualSlots(context.scene.visuals, table, request.firstSlot, request.element, aspect, visualContext);
  keepVisualMeshes(context, request.firstSlot, taken);
  return taken;
}

}  // namespace quarn
