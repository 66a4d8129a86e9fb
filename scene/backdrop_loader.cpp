#include <cstring>

#include "core/game_folder_files.h"
#include "scene/resource_loading.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

// A .g3d background: its first 64 bytes become the slot (a shorter file leaves the rest zero).
int32_t loadBackdrop(ResourceLoadContext& context, const ResourceLoadRequest& request,
                     const std::string& aspect) {
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  std::string bytes;
  if (readStoredFile(aspect, 1u << 20, bytes) != FileRead::Ok) {
    warnTo(context.warn,
           "element " + std::to_string(request.element) + ": background file " + aspect + " cannot be read");
  }
  std::memset(&slot, 0, sizeof slot);
  std::memcpy(&slot, bytes.data(), std::min<size_t>(bytes.size(), sizeof slot));
  slot.kind_tag = kTagBackground;
  return 1;
}

}  // namespace quarn
