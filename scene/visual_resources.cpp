/*
 * Finds the loaded visual and X parts of a slot, and reads each model and picture file once per
 * path, sharing it among all parts that name it. A path that fails is kept in `unreadable` with
 * its message, so later parts naming it get the same message and a substitute without another
 * read. `clear` empties all five tables.
 */
#include "scene/visual_resources.h"

#include "scene/part_files.h"
#include "scene/part_substitutes.h"

namespace quarn {

// nullptr when the slot holds no visual part.
const VisualPartResource* VisualResources::visualPart(int32_t slot) const {
  auto it = visualParts.find(slot);
  return it == visualParts.end() ? nullptr : &it->second;
}

const XPartResource* VisualResources::xPart(int32_t slot) const {
  auto it = xParts.find(slot);
  return it == xParts.end() ? nullptr : &it->second;
}

void VisualResources::clear() {
  visualParts.clear();
  xParts.clear();
  models.clear();
  pictures.clear();
  unreadable.clear();
}

// The slot is reset first so words left by an earlier kind do not remain; the word constants count
// from 1.
void fillPartSlot(ResourceSlot& slot, uint32_t tag, int32_t frame, int32_t part, int32_t parts) {
  slot = ResourceSlot{};
  slot.kind_tag = tag;
  slot.words[kPartSlotFrameWord - 1] = static_cast<uint32_t>(frame);
  slot.words[kPartSlotPartWord - 1] = static_cast<uint32_t>(part);
  slot.words[kPartSlotPartsWord - 1] = static_cast<uint32_t>(parts);
}

// "a" followed by "b" gives "a; b".
void addProblem(std::string& problem, const std::string& more) {
  if (!problem.empty()) problem += "; ";
  problem += more;
}

// Checks the loaded models first, then the known failures, and only then reads the file.
std::shared_ptr<const Model3ds> partModel(VisualResources& visuals, const std::string& path,
                                          std::string& problem) {
  if (auto it = visuals.models.find(path); it != visuals.models.end()) return it->second;
  if (auto it = visuals.unreadable.find(path); it != visuals.unreadable.end()) {
    addProblem(problem, it->second);
    return substituteModel();
  }
  std::string why;
  std::optional<Model3ds> model = readModel3ds(path, &why);
  // A file that reads but holds no mesh is treated as unusable.
  if (model && model->meshes.empty()) {
    model.reset();
    why = "holds no mesh";
  }
  if (!model) {
    std::string text = "model " + path + " cannot be used (" + why + "), shown as a cube";
    visuals.unreadable[path] = text;
    addProblem(problem, text);
    return substituteModel();
  }
  // Stored shared, so every later part naming this path gets this same model.
  auto shared = std::make_shared<const Model3ds>(std::move(*model));
  visuals.models[path] = shared;
  return shared;
}

std::shared_ptr<const Picture> partPicture(VisualResources& visuals, const std::string& path,
                                           std::string& problem) {
  if (auto it = visuals.pictures.find(path); it != visuals.pictures.end()) return it->second;
  if (auto it = visuals.unreadable.find(path); it != visuals.unreadable.end()) {
    addProblem(problem, it->second);
    return substituteTexture();
  }
  std::string why;
  // A failed read is remembered like a model's, with a checkerboard substitute.
  std::optional<Picture> picture = readPicture(path, &why);
  if (!picture) {
    std::string text = "texture " + path + " cannot be used (" + why + "), shown as a checkerboard";
    visuals.unreadable[path] = text;
    addProblem(problem, text);
    return substituteTexture();
  }
  auto shared = std::make_shared<const Picture>(std::move(*picture));
  visuals.pictures[path] = shared;
  return shared;
}

}  // namespace quarn
