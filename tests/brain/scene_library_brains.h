#pragma once
// Library brains run against a 3D scene that the test builds from resource slots it fills
// itself: the scene is built once the slots are set and torn down after each test.

#include <cstring>

#include "scene/camera_data.h"
#include "scene/resource_loading.h"
#include "scene/scene_build.h"
#include "scene/scene_state.h"
#include "tests/brain/library_brains.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn::test {

class SceneLibraryBrains : public LibraryBrains {
 protected:
  void TearDown() override { tearDownScene(scene()); }

  SceneState& scene() { return *engine->scene; }

  // Makes resource slot `slot` a camera whose data lies at the start of the pool; the brains'
  // strings then start after it.
  void placeCamera(int32_t slot, const CameraData& data) {
    EngineMemory& memory = engine->memory;
    TrackSpace space{memory.address(Arena::Pool), memory.address(Arena::Pool) + 1024};
    uint32_t address = takeSpace(space, kCameraDataBytes);
    std::memcpy(memory.host(address, kCameraDataBytes), data.data(), kCameraDataBytes);
    ResourceSlot& s = resourceTable(memory)[slot];
    s.kind_tag = kTagCamera;
    s.camera.camera_data = address;
    pool.position = space.next;
  }

  // Builds the scene of the first `elements` elements over the first `slots` resource slots.
  void build(int32_t elements, int32_t slots) {
    SceneBuildInput input;
    input.elementCount = elements;
    input.usedSlots = slots;
    buildScene(scene(), engine->memory, nullptr, input);
  }

  // The animation frame (from 1) an element shows.
  int32_t frameOf(int32_t element) {
    const ElementRecord& r = elementTable(engine->memory)[element];
    return static_cast<int32_t>((r.current_frame - r.first_frame) / kSlotBytes) + 1;
  }
};

}  // namespace quarn::test
