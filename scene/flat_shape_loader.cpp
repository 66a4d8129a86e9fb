#include <bit>
#include <optional>

#include "core/file_bytes.h"
#include "platform/picture_file.h"
#include "scene/resource_loading.h"
#include "scene/slot_words.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr int32_t kFlatOptionBit = 4;  // start flags bit 2
constexpr int32_t kMaxFrames = 999;
constexpr int32_t kMaxSide = 2048;

// The picture made square with 32-bit pixels: by default scaled (nearest pixel) to a square
// of its longer side; with the option, centred on a black square of that side instead,
// keeping its proportions (black is transparent on a flat shape). Sides beyond kMaxSide are
// brought down to it, so that a large picture cannot take a texture the device refuses.
gfx::Image squareImage(const Picture& picture, bool keepProportions) {
  const int32_t longer = std::max(picture.width, picture.height);
  const int32_t side = std::min(longer, kMaxSide);
  std::vector<uint32_t> argb(static_cast<size_t>(side) * side, 0xFF000000u);
  for (int32_t y = 0; y < side; ++y) {
    for (int32_t x = 0; x < side; ++x) {
      // The pixel of the square of the longer side that this one stands for.
      auto vx = static_cast<int32_t>(int64_t{x} * longer / side);
      auto vy = static_cast<int32_t>(int64_t{y} * longer / side);
      int32_t sx, sy;
      if (keepProportions) {
        sx = vx - (longer - picture.width) / 2;
        sy = vy - (longer - picture.height) / 2;
        if (sx < 0 || sy < 0 || sx >= picture.width || sy >= picture.height) continue;
      } else {
        sx = static_cast<int32_t>(int64_t{vx} * picture.width / longer);
        sy = static_cast<int32_t>(int64_t{vy} * picture.height / longer);
      }
      argb[static_cast<size_t>(y) * side + x] = picture.argbAt(sx, sy);
    }
  }
  return gfx::Image::fromArgb32(side, side, argb.data());
}

// A 2 x 2 magenta square, for when even the error picture cannot be read.
Picture errorSquare() {
  Picture p;
  p.width = p.height = 2;
  p.argb.assign(4, 0xFFFF00FFu);
  return p;
}

void fillSlot(ResourceLoadContext& context, int32_t slotNumber, const Picture& picture, bool option) {
  ResourceSlot& slot = resourceTable(context.memory)[slotNumber];
  SlotScene& scene = context.scene.slots[static_cast<size_t>(slotNumber)];
  scene.image = squareImage(picture, option);
  int32_t side = scene.image.width;
  slot.kind_tag = kTagFlatShape;
  slot.words[slotWordIndex(flat_slot::kSide)] = static_cast<uint32_t>(side);
  slot.words[slotWordIndex(flat_slot::kSizeLog)] =
      static_cast<uint32_t>(std::bit_width(static_cast<uint32_t>(side)) - 1);
  slot.words[slotWordIndex(flat_slot::kOption)] = option ? 1u : 0u;
}

}  // namespace

int32_t loadFlatShape(ResourceLoadContext& context, const ResourceLoadRequest& request,
                      const std::string& aspect) {
  bool option = (textInteger(lineFieldText(context.strings, request.line, line_field::kStartFlags)) &
                 kFlatOptionBit) != 0;
  std::string problem;
  std::optional<Picture> picture = readPicture(aspect, &problem);
  if (!picture) {
    std::string error = context.baseDirectory + "data/error.pcx";
    warnTo(context.warn, "element " + std::to_string(request.element) + ": flat shape picture " + aspect +
                             " cannot be read (" + problem + "); " + error + " is shown instead");
    picture = readPicture(error);
    if (!picture) picture = errorSquare();
  }
  fillSlot(context, request.firstSlot, *picture, option);
  int32_t taken = 1;
  if (!context.animationFrames) return taken;
  for (int32_t n = 2; n <= kMaxFrames && request.firstSlot + taken < kSlotCount; ++n) {
    std::string path = animationFramePath(aspect, n);
    if (!fileIsPresent(path)) break;
    std::optional<Picture> frame = readPicture(path, &problem);
    if (!frame) {
      warnTo(context.warn, "element " + std::to_string(request.element) + ": animation frame " + path +
                               " cannot be read (" + problem + "); the frames stop before it");
      break;
    }
    fillSlot(context, request.firstSlot + taken, *frame, option);
    ++taken;
  }
  return taken;
}

}  // namespace quarn
