#pragma once
// Reading the model and picture files that visual parts name, once per run per file, with the
// substitute and a message naming the file when one cannot be read.

#include <memory>
#include <string>

#include "scene/visual_resources.h"

namespace quarn {

// The model at `path`, or the substitute with the reason appended to `problem`.
std::shared_ptr<const Model3ds> partModel(VisualResources& visuals, const std::string& path,
                                          std::string& problem);
// The picture at `path`, or the substitute texture with the reason appended to `problem`.
std::shared_ptr<const Picture> partPicture(VisualResources& visuals, const std::string& path,
                                           std::string& problem);

// A part's slot: its kind tag, frame, part and the number of parts of its frame.
void fillPartSlot(ResourceSlot& slot, uint32_t tag, int32_t frame, int32_t part, int32_t parts);

// `problem` with "; " and `more` added.
void addProblem(std::string& problem, const std::string& more);

}  // namespace quarn
