#include <cstring>

#include "core/game_folder_files.h"
#include "scene/camera_data.h"
#include "scene/resource_loading.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {

namespace {

constexpr size_t kCameraFileLimit = 1u << 20;

bool readCameraFile(const std::string& path, std::string& bytes) {
  return readStoredFile(path, kCameraFileLimit, bytes) == FileRead::Ok && !bytes.empty();
}

}  // namespace

// The slot is the file's first 64 bytes with word 1 pointing at the 112 bytes of camera data
// that follow them; a file shorter than that keeps the built-in values for what it lacks. A
// layout of seven sub-fields in the element line then sets the rectangle and the lens.
int32_t loadCamera(ResourceLoadContext& context, const ResourceLoadRequest& request,
                   const std::string& aspect) {
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  std::string bytes;
  if (!readCameraFile(aspect, bytes)) {
    std::string substitute = context.baseDirectory + std::string(kindInfo(request.kind).substitute);
    if (substitute == aspect) {
      warnTo(context.warn, "element " + std::to_string(request.element) + ": the camera file " + aspect +
                               " cannot be read; the built-in camera is used");
    } else if (readCameraFile(substitute, bytes)) {
      warnTo(context.warn, "element " + std::to_string(request.element) + ": camera file " + aspect +
                               " cannot be read; " + substitute + " is used");
    } else {
      warnTo(context.warn, "element " + std::to_string(request.element) + ": neither the camera file " +
                               aspect + " nor " + substitute + " can be read; the built-in camera is used");
    }
  }
  std::memset(&slot, 0, sizeof slot);
  std::memcpy(&slot, bytes.data(), std::min<size_t>(bytes.size(), kCameraHeadBytes));
  CameraData data = defaultCameraData();
  if (bytes.size() > kCameraHeadBytes) {
    std::memcpy(data.data(), bytes.data() + kCameraHeadBytes,
                std::min<size_t>(bytes.size() - kCameraHeadBytes, kCameraDataBytes));
  }
  applyCameraLayout(data, lineFieldText(context.strings, request.line, line_field::kLayout));
  slot.kind_tag = kTagCamera;
  uint32_t address = takeSpace(context.space, kCameraDataBytes);
  if (address == 0) {
    warnTo(context.warn, "element " + std::to_string(request.element) + ": no room left for the camera data");
  } else {
    std::memcpy(context.memory.host(address, kCameraDataBytes), data.data(), kCameraDataBytes);
  }
  slot.camera.camera_data = address;
  return 1;
}

}  // namespace quarn
