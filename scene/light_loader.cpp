#include "scene/resource_loading.h"
#include "scene/slot_words.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

// A light's field 37 is "type/colour/intensity": the type 0..4, the colour as 0xRRGGBB
// (decimal or "0x" hexadecimal) and the intensity a, 0..1023.
int32_t loadLight(ResourceLoadContext& context, const ResourceLoadRequest& request) {
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  std::string layout = lineFieldText(context.strings, request.line, line_field::kLayout);
  slot.kind_tag = kTagLight;
  slot.words[slotWordIndex(light_slot::kType)] = static_cast<uint32_t>(textInteger(subField(layout, 1, '/')));
  slot.words[slotWordIndex(light_slot::kColour)] =
      static_cast<uint32_t>(textInteger(subField(layout, 2, '/'))) & 0xFFFFFFu;
  slot.words[slotWordIndex(light_slot::kIntensity)] =
      static_cast<uint32_t>(textInteger(subField(layout, 3, '/')));
  return 1;
}

}  // namespace quarn
