#include "scene/resource_loading.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {

namespace {

// A cube of half size 0.5 m around the origin, a different grey on each pair of faces so its
// turning shows.
std::shared_ptr<gfx::Mesh> placeholderCube(std::string& error) {
  const float s = 0.5f;
  std::vector<glm::vec3> v;
  // Vertex index = x bit 1, y bit 2, z bit 4.
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? s : -s, i & 2 ? s : -s, i & 4 ? s : -s});
  auto face = [](std::vector<uint32_t> corners, float grey) {
    gfx::Face f;
    f.corners = std::move(corners);
    f.colour = {grey, grey, grey * 0.9f, 1.0f};
    return f;
  };
  // Corners clockwise seen from outside (left-handed, y up).
  std::vector<gfx::Face> faces = {
      face({0, 2, 3, 1}, 0.8f), face({5, 7, 6, 4}, 0.8f),  // -z, +z
      face({1, 3, 7, 5}, 0.6f), face({4, 6, 2, 0}, 0.6f),  // +x, -x
      face({2, 6, 7, 3}, 1.0f), face({1, 5, 4, 0}, 0.4f),  // +y, -y
  };
  return gfx::Mesh::build(std::move(v), std::move(faces), error);
}

}  // namespace

int32_t loadPlaceholderVisual(ResourceLoadContext& context, const ResourceLoadRequest& request,
                              const std::string& aspect) {
  ResourceSlot& slot = resourceTable(context.memory)[request.firstSlot];
  slot.kind_tag = kTagVisual;
  warnTo(context.warn, "element " + std::to_string(request.element) + ": visual " + aspect +
                           " is drawn as a placeholder cube: visual files are not read yet");
  std::string error;
  if (auto cube = placeholderCube(error))
    context.scene.slots[static_cast<size_t>(request.firstSlot)].meshes.push_back(cube);
  return 1;
}

}  // namespace quarn
