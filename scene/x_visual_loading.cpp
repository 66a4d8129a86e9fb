// Loading an x visual element: its .x file and the numbered frames after it (name_002.x, ...),
// one resource slot each, with the textures their materials name.

#include "core/file_bytes.h"
#include "project/animation_frames.h"
#include "scene/part_files.h"
#include "scene/part_substitutes.h"
#include "scene/visual_resources.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

std::string folderOf(std::string_view path) {
  size_t slash = path.find_last_of('/');
  return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

// A material's texture: the name as given, relative to the model's folder; a name carrying a
// folder that does not exist here (an absolute path from the machine the model was made on) is
// looked for by its file name beside the model.
std::shared_ptr<const Picture> materialTexture(VisualResources& visuals, const std::string& modelPath,
                                               const std::string& name, std::string& problem) {
  if (name.empty()) return nullptr;
  std::string folder = folderOf(modelPath);
  std::string beside = name.front() == '/' ? name : folder + name;
  if (!fileIsPresent(beside)) {
    size_t slash = name.find_last_of("/:");
    if (slash != std::string::npos) beside = folder + name.substr(slash + 1);
  }
  return partPicture(visuals, beside, problem);
}

}  // namespace

std::optional<XPartResource> readXPart(VisualResources& visuals, const std::string& path, int32_t element,
                                       std::string& problem) {
  std::optional<XModel> model = readModelX(path, &problem);
  if (!model) return std::nullopt;
  XPartResource r;
  r.element = element;
  r.path = path;
  r.model = std::make_shared<const XModel>(std::move(*model));
  for (const XMaterial& m : r.model->materials)
    r.textures.push_back(materialTexture(visuals, r.path, m.texture, r.problem));
  return r;
}

int32_t loadXVisualSlots(VisualResources& visuals, ResourceSlot* table, int32_t firstSlot, int32_t element,
                         std::string_view aspect, const VisualLoadContext& context) {
  if (firstSlot < 0 || firstSlot >= kSlotCount) {
    warnTo(context.warn, "element " + std::to_string(element) + ": no resource slot left for its x visual");
    return 0;
  }
  std::vector<std::string> files = xModelFrames(aspect);
  int32_t slot = firstSlot;
  for (size_t f = 0; f < files.size(); ++f) {
    if (slot >= kSlotCount) {
      warnTo(context.warn, "element " + std::to_string(element) + ": x visual " + std::string(aspect) +
                               " has more frames than resource slots left; the rest are left out");
      break;
    }
    XPartResource r;
    r.element = element;
    r.frame = static_cast<int32_t>(f + 1);
    r.path = files[f];
    std::string why;
    std::optional<XModel> model = readModelX(r.path, &why);
    if (model) {
      r.model = std::make_shared<const XModel>(std::move(*model));
      for (const XMaterial& m : r.model->materials)
        r.textures.push_back(materialTexture(visuals, r.path, m.texture, r.problem));
    } else {
      r.model = substituteXModel();
      r.textures.assign(r.model->materials.size(), nullptr);
      addProblem(r.problem, why + ", shown as a cube");
    }
    if (!r.problem.empty())
      warnTo(context.warn, "element " + std::to_string(element) + ": x visual frame " +
                               std::to_string(r.frame) + ": " + r.problem);
    fillPartSlot(table[slot], kTagXVisual, r.frame, 1, 1);
    visuals.xParts[slot] = std::move(r);
    ++slot;
  }
  return slot - firstSlot;
}

}  // namespace quarn
