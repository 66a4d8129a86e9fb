// Loading a visual element's parts: one resource slot per part of every frame of its .v3d file.

#include "core/file_bytes.h"
#include "scene/part_files.h"
#include "scene/part_substitutes.h"
#include "scene/visual_resources.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// Relative to the base directory; used only when the aspect file is not present.
constexpr std::string_view kDefaultVisual = "visuals/default_.v3d";

}  // namespace

// Gives each part of every frame its own slot, frames in order and parts in order within a frame,
// starting at `firstSlot`, and answers how many slots it filled. Two frames of 3 and 2 parts fill
// `firstSlot` to `firstSlot + 4` and answer 5.
int32_t loadVisualSlots(VisualResources& visuals, ResourceSlot* table, int32_t firstSlot, int32_t element,
                        std::string_view aspect, const VisualLoadContext& context) {
  // A first slot outside the table fills nothing and answers 0.
  if (firstSlot < 0 || firstSlot >= kSlotCount) {
    warnTo(context.warn, "element " + std::to_string(element) + ": no resource slot left for its visual");
    return 0;
  }
  std::string problem;
  std::string where(aspect);
  std::optional<std::vector<std::vector<VisualPart>>> frames;
  // Only a missing file falls back to the default visual. A present file that cannot be read gets
  // the cube below instead.
  if (fileIsPresent(aspect)) {
    frames = readVisualFrames(aspect, context.baseDirectory, &problem);
  } else {
    // A missing aspect takes the studio's default visual; an unreadable one is reported as such.
    where = std::string(context.baseDirectory) + std::string(kDefaultVisual);
    warnTo(context.warn, "element " + std::to_string(element) + ": visual " + std::string(aspect) +
                             " not found, using " + where);
    frames = readVisualFrames(where, context.baseDirectory, &problem);
  }
  bool hasPart = false;
  if (frames)
    for (const auto& f : *frames) hasPart = hasPart || !f.empty();
  // `hasPart` stays false when every frame is empty. Without `frames`, `problem` keeps the
  // reader's own message.
  if (!frames || !hasPart) {
    // No part to show (an unreadable file, or one without part lines): one substitute part, so
    // that the element is still seen.
    if (frames) problem = where + ": visual file has no parts";
    VisualPartResource r;
    r.element = element;
    r.model = substituteModel();
    r.settings.textureMode = TextureMode::ColourOnly;
    r.settings.colour = {255, 0, 255};
    r.problem = problem + ", shown as a cube";
    warnTo(context.warn, "element " + std::to_string(element) + ": " + r.problem);
    // The cube is frame 1, part 1 of 1.
    fillPartSlot(table[firstSlot], kTagVisual, 1, 1, 1);
    visuals.visualParts[firstSlot] = std::move(r);
    return 1;
  }

  int32_t slot = firstSlot;
  for (size_t f = 0; f < frames->size(); ++f) {
    const std::vector<VisualPart>& parts = (*frames)[f];
    for (size_t p = 0; p < parts.size(); ++p) {
      // Parts that already have a slot stay; the count so far is answered.
      if (slot >= kSlotCount) {
        warnTo(context.warn, "element " + std::to_string(element) + ": visual " + where +
                                 " has more parts than resource slots left; the rest are left out");
        return slot - firstSlot;
      }
      VisualPartResource r;
      r.element = element;
      r.frame = static_cast<int32_t>(f + 1);
      r.part = static_cast<int32_t>(p + 1);
      r.settings = parts[p];
      // A model or texture that cannot be used still gives a substitute, so the slot is always
      // filled. Each problem is added to `r.problem`.
      r.model = partModel(visuals, r.settings.model, r.problem);
      // The target is read only when the part morphs.
      if (r.settings.morphPercent > 0) r.target = partModel(visuals, r.settings.target, r.problem);
      if (r.settings.textureMode != TextureMode::ColourOnly)
        r.texture = partPicture(visuals, r.settings.texture, r.problem);
      if (!r.problem.empty())
        warnTo(context.warn, "element " + std::to_string(element) + ": visual " + where + " frame " +
                                 std::to_string(r.frame) + " part " + std::to_string(r.part) + ": " +
                                 r.problem);
      // The part count is that of this frame alone.
      fillPartSlot(table[slot], kTagVisual, r.frame, r.part, static_cast<int32_t>(parts.size()));
      visuals.visualParts[slot] = std::move(r);
      ++slot;
    }
  }
  return slot - firstSlot;
}

}  // namespace quarn
