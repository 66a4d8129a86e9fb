// Building the scene from filled tables: roots, viewports of cameras, lights and flat-shape
// decals as their slots and the settings say, and the device's texture filtering.

#include "scene/scene_build.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>

#include "platform/gfx/gl_context.h"
#include "scene/camera_data.h"
#include "scene/part_files.h"
#include "scene/resource_loading.h"
#include "scene/scene_update.h"
#include "scene/slot_words.h"
#include "scene/visual_resources.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

// Fixture that fills the element and resource tables in engine memory the way buildScene reads
// them; each test fills the tables, builds, then checks the slots of `scene`, and TearDown
// releases what the build made.
class SceneBuildTest : public ::testing::Test {
 protected:
  // Element i gets slot i of `tags`.
  void elements(std::initializer_list<uint32_t> tags) {
    // Counts the tags; the final count becomes both the element count and the number of used
    // slots.
    int32_t i = 0;
    for (uint32_t tag : tags) {
      // Element i starts on slot i, is on and visible, and has a scale of 1000 on each axis; by
      // the scale test below, 1000 reads as 1.0, so these elements start at natural scale.
      ElementRecord& r = elementTable(memory)[i];
      r.first_frame = r.current_frame = slotAddress(memory, i);
      r.flags = kFlagOn | kFlagVisible;
      r.scale_x = r.scale_y = r.scale_z = 1000;
      resourceTable(memory)[i].kind_tag = tag;
      ++i;
    }
    // Tests that want fewer real elements than filled slots lower elementCount afterwards, as the
    // part test does.
    input.elementCount = input.usedSlots = i;
  }
  // Writes the default camera data with `layout` applied into pool space and stores its engine
  // address in the slot, so buildScene finds the camera through memory and not through the host
  // object.
  void camera(int32_t s, const std::string& layout) {
    CameraData data = defaultCameraData();
    applyCameraLayout(data, layout);
    // Each call takes a further kCameraDataBytes from the 4096-byte pool range of `space`.
    uint32_t address = takeSpace(space, kCameraDataBytes);
    std::memcpy(memory.host(address, kCameraDataBytes), data.data(), kCameraDataBytes);
    resourceTable(memory)[s].camera.camera_data = address;
  }
  // Writes the light's type, colour and intensity into the slot words that slotWordIndex picks.
  void light(int32_t s, uint32_t type, uint32_t colour, uint32_t intensity) {
    ResourceSlot& slot = resourceTable(memory)[s];
    slot.words[slotWordIndex(light_slot::kType)] = type;
    slot.words[slotWordIndex(light_slot::kColour)] = colour;
    slot.words[slotWordIndex(light_slot::kIntensity)] = intensity;
  }
  // The first test also tears down by hand before it builds again, so tearDownScene must cope with
  // being called on a scene that is built and then rebuilt.
  void TearDown() override { tearDownScene(*scene); }

  EngineMemory memory;
  std::unique_ptr<SceneState> scene = std::make_unique<SceneState>();
  // The track space covers the first 4096 bytes of the pool arena.
  TrackSpace space{memory.address(Arena::Pool), memory.address(Arena::Pool) + 4096};
  SceneBuildInput input;
};

TEST_F(SceneBuildTest, CameraViewportsScaleWithTheDisplayModeAndTakeTheClipSettings) {
  elements({kTagCamera, kTagCamera, kTagCamera});
  // On the 640 x 480 layout grid this covers 160..479 by 120..359; at 1024 x 768 each value grows
  // by 1.6, so 160 becomes x 256, 120 becomes y 192, 320 becomes width 512 and 240 becomes height
  // 384.
  camera(0, "160/120/479/359/0/20&40/7");
  camera(1, "0/0/639/479/0/20&40/8");
  camera(2, "600/440/900/900/0/0&0/31");  // beyond the screen; a shift too large for a word
  input.displayMode = 16;                 // 1024 x 768
  input.surfaceWidth = 1024;
  input.surfaceHeight = 768;
  // The far clip passes straight through as back() 80.0.
  input.farClip = 80;
  scene->settings.nearClip = 250;  // clamped to 100: 1 m
  buildScene(*scene, memory, nullptr, input);
  const gfx::Viewport& a = *scene->slots[0].viewport;
  EXPECT_EQ(a.x(), 256);
  EXPECT_EQ(a.y(), 192);
  EXPECT_EQ(a.width(), 512);
  EXPECT_EQ(a.height(), 384);
  EXPECT_FLOAT_EQ(a.front(), 1.0f);
  EXPECT_FLOAT_EQ(a.back(), 80.0f);
  // The expectations match 240 / 2^7 for a last layout value of 7 and 240 / 2^8 for 8, scaled by
  // the near clip in metres.
  EXPECT_FLOAT_EQ(a.field(), 240.0f / 128.0f);
  EXPECT_EQ(a.camera(), scene->slots[0].frame);
  EXPECT_EQ(scene->slots[0].frame->parent(), scene->worldRoot.get());
  const gfx::Viewport& b = *scene->slots[1].viewport;
  EXPECT_EQ(b.width(), 1024);
  EXPECT_EQ(b.height(), 768);
  EXPECT_FLOAT_EQ(b.field(), 240.0f / 256.0f);
  const gfx::Viewport& c = *scene->slots[2].viewport;
  // For the camera that reaches past the grid, the test checks only that the viewport stays inside
  // the surface and keeps a positive field.
  EXPECT_LE(c.x() + c.width(), 1024);
  EXPECT_LE(c.y() + c.height(), 768);
  EXPECT_GT(c.field(), 0.0f);

  // A near clip of 50 hundredths: 0.5 m, and the field shrinks with it.
  tearDownScene(*scene);
  // Below the clamp, 50 hundredths is kept as 0.5 m, and the field scales with it: 0.5 * 240 /
  // 128.
  scene->settings.nearClip = 50;
  buildScene(*scene, memory, nullptr, input);
  EXPECT_FLOAT_EQ(scene->slots[0].viewport->front(), 0.5f);
  EXPECT_FLOAT_EQ(scene->slots[0].viewport->field(), 0.5f * 240.0f / 128.0f);
}

TEST_F(SceneBuildTest, LightsTakeTypeColourAndIntensityFromTheirSlot) {
  elements({kTagLight, kTagLight, kTagLight});
  // Type 2 comes out as a spot light. Colour 0xFF8000 gives (1, 128/255, 0). Intensity 768 gives a
  // linear falloff of 0.25, and intensity 0 further down gives 1.0, which both fit (1024 -
  // intensity) / 1024.
  light(0, 2, 0xFF8000, 768);
  light(1, 9, 0x00FF00, 1023);  // no such type: the one before
  light(2, 3, 0xFFFFFF, 0);
  // With the on flag cleared, the light keeps its type but its colour goes to black.
  elementTable(memory)[2].flags = kFlagVisible;  // off: black
  buildScene(*scene, memory, nullptr, input);
  const gfx::Light& first = *scene->slots[0].light;
  EXPECT_EQ(first.type, gfx::LightType::Spot);
  EXPECT_EQ(first.colour, glm::vec3(1.0f, 128.0f / 255.0f, 0.0f));
  EXPECT_FLOAT_EQ(first.constant, 0.0f);
  EXPECT_FLOAT_EQ(first.linear, 0.25f);
  EXPECT_FLOAT_EQ(first.quadratic, 0.0f);
  EXPECT_FLOAT_EQ(first.penumbra, 1.5f);
  EXPECT_FLOAT_EQ(first.umbra, 0.0f);
  EXPECT_FLOAT_EQ(first.range, 30.0f);
  EXPECT_EQ(scene->slots[1].light->type, gfx::LightType::Spot);
  EXPECT_EQ(scene->slots[2].light->type, gfx::LightType::Directional);
  EXPECT_EQ(scene->slots[2].light->colour, glm::vec3(0.0f));
  EXPECT_FLOAT_EQ(scene->slots[2].light->linear, 1.0f);
  // Each light frame carries exactly one light.
  EXPECT_EQ(scene->slots[0].frame->lights().size(), 1u);
}

TEST_F(SceneBuildTest, RootsCarryFogSortModeAndColour) {
  elements({kTagFlatShape});
  ResourceSlot& slot = resourceTable(memory)[0];
  // A side of 16 and a size log of 4 give the decal origin (8, 8) and a width of 2^4 / 5 = 3.2.
  slot.words[slotWordIndex(flat_slot::kSide)] = 16;
  slot.words[slotWordIndex(flat_slot::kSizeLog)] = 4;
  std::vector<uint32_t> white(256, 0xFFFFFFFFu);
  // The image is put into the slot before the build, so buildScene has a picture for the flat
  // shape without loading one.
  scene->slots[0].image = gfx::Image::fromArgb32(16, 16, white.data());
  // Fog distances come out divided by 512: 1024 becomes 2.0 and 2048 becomes 4.0. Fog stays
  // disabled even though both are set.
  input.fogStart = 1024;
  input.fogEnd = 2048;
  // The top byte of the colour is dropped; only 0x33, 0x66 and 0x99 reach the fog and background
  // colours.
  input.colour = 0xFF336699;
  buildScene(*scene, memory, nullptr, input);
  const glm::vec3 colour(0x33 / 255.0f, 0x66 / 255.0f, 0x99 / 255.0f);
  for (const gfx::Frame* root : {scene->worldRoot.get(), scene->sortedRoot.get(), scene->shadowRoot.get()}) {
    EXPECT_FALSE(root->fog().enabled);
    EXPECT_FLOAT_EQ(root->fog().start, 2.0f);
    EXPECT_FLOAT_EQ(root->fog().end, 4.0f);
  }
  // The backdrop root takes the colour as well, but its fog distances are not checked.
  for (const gfx::Frame* root : {scene->worldRoot.get(), scene->sortedRoot.get(), scene->shadowRoot.get(),
                                 scene->backdropRoot.get()}) {
    EXPECT_EQ(root->fog().colour, colour);
    EXPECT_EQ(root->background(), colour);
  }
  EXPECT_EQ(scene->worldRoot->sortMode(), gfx::SortMode::FrontToBack);
  EXPECT_EQ(scene->sortedRoot->sortMode(), gfx::SortMode::BackToFront);
  // The flat shape: a decal under the sorted root, 2^4 / 5 across, origin at its centre,
  // black transparent; each frame sized by the element's scale.
  const gfx::Texture& decal = *scene->slots[0].texture;
  EXPECT_EQ(scene->slots[0].frame->parent(), scene->sortedRoot.get());
  EXPECT_TRUE(decal.decalScale());
  EXPECT_FLOAT_EQ(decal.decalSize().x, 16.0f / 5.0f);
  EXPECT_EQ(decal.decalOrigin(), glm::ivec2(8, 8));
  EXPECT_TRUE(decal.transparency());
  // After an update, the decal size follows the element's scale over 1000: 2500 gives 2.5 and 500
  // gives 0.5, replacing the 3.2 width from the slot.
  elementTable(memory)[0].scale_x = 2500;
  elementTable(memory)[0].scale_y = 500;
  updateScene(*scene, memory, 1);
  EXPECT_EQ(decal.decalSize(), glm::vec2(2.5f, 0.5f));
}

TEST_F(SceneBuildTest, HiddenAndOffElementsAreHiddenFromDrawingAndPicking) {
  elements({kTagVisual, kTagVisual, kTagVisual});
  // Hidden means on but not visible; off means visible but not on. Either one clears every
  // traversal bit.
  elementTable(memory)[1].flags = kFlagOn;       // hidden
  elementTable(memory)[2].flags = kFlagVisible;  // off
  // Positions are divided by 512000: 512000 becomes 1, 1024000 becomes 2 and -256000 becomes -0.5.
  elementTable(memory)[0].position = {512000, 1024000, -256000};
  buildScene(*scene, memory, nullptr, input);
  updateScene(*scene, memory, 3);
  EXPECT_EQ(scene->slots[0].frame->traversal(), gfx::kTraverseRender | gfx::kTraversePick);
  EXPECT_EQ(scene->slots[1].frame->traversal(), 0u);
  EXPECT_EQ(scene->slots[2].frame->traversal(), 0u);
  glm::vec3 p = scene->slots[0].frame->position(nullptr);
  EXPECT_FLOAT_EQ(p.x, 1.0f);
  EXPECT_FLOAT_EQ(p.y, 2.0f);
  EXPECT_FLOAT_EQ(p.z, -0.5f);
  // Scaled: the frame takes the scale through the quaternion path.
  elementTable(memory)[0].scale_x = 2000;
  updateScene(*scene, memory, 3);
  EXPECT_EQ(scene->slots[0].frame->scale(), glm::vec3(2.0f, 1.0f, 1.0f));
  // Going back to 1000 must reset the frame's scale to 1, not leave the earlier 2.
  elementTable(memory)[0].scale_x = 1000;
  updateScene(*scene, memory, 3);
  EXPECT_EQ(scene->slots[0].frame->scale(), glm::vec3(1.0f));
}

// A visual takes one slot per part; whichever slot of a frame is current, the whole frame is
// drawn, and no part of another frame.
TEST_F(SceneBuildTest, AVisualShowsEveryPartOfItsCurrentFrame) {
  elements({kTagVisual, kTagVisual, kTagVisual});
  // Only element 0 is a real element; slots 1 and 2 are filled only as parts. By the cases below,
  // slots 0 and 1 make up one frame and slot 2 another.
  input.elementCount = 1;
  fillPartSlot(resourceTable(memory)[0], kTagVisual, 1, 1, 2);
  fillPartSlot(resourceTable(memory)[1], kTagVisual, 1, 2, 2);
  fillPartSlot(resourceTable(memory)[2], kTagVisual, 2, 1, 1);
  buildScene(*scene, memory, nullptr, input);
  ElementRecord& r = elementTable(memory)[0];
  // The position is set after the build, so only updateScene can carry it to the parts, as x 1.0.
  r.position = {512000, 0, 0};
  struct Case {
    int32_t current;
    bool shown[3];
  } cases[] = {{0, {true, true, false}}, {1, {true, true, false}}, {2, {false, false, true}}};
  for (const Case& c : cases) {
    // Pointing the current frame at either slot of the two-part frame shows both of its parts and
    // hides slot 2.
    r.current_frame = slotAddress(memory, c.current);
    updateScene(*scene, memory, 1);
    for (int s = 0; s < 3; ++s) {
      EXPECT_EQ(scene->slots[s].frame->traversal() != 0, c.shown[s]) << "current " << c.current << " slot " << s;
      if (c.shown[s]) {
        EXPECT_FLOAT_EQ(scene->slots[s].frame->position(nullptr).x, 1.0f);
      }
    }
  }
}

TEST_F(SceneBuildTest, VisualsTakeTheirBoxFromTheirMeshes) {
  elements({kTagVisual, kTagCamera});
  std::string error;
  // The vertices span -0.5..1.5, 0..2 and -0.25..0.75; times 1000 these are the box values checked
  // below.
  auto mesh = gfx::Mesh::build({{-0.5f, 0.0f, -0.25f}, {1.5f, 2.0f, 0.75f}, {0.0f, 1.0f, 0.0f}},
                               {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}}, error);
  ASSERT_TRUE(mesh) << error;
  scene->slots[0].meshes.push_back(mesh);
  buildScene(*scene, memory, nullptr, input);
  // The camera's box is set after the build, so the last check shows that setMeshBoxes leaves an
  // element without meshes alone.
  elementTable(memory)[1].box = {250, 250, 250, -250, -250, -250};
  setMeshBoxes(*scene, memory, 2);
  const ElementRecord& r = elementTable(memory)[0];
  EXPECT_EQ(r.box.max_x, 1500);
  EXPECT_EQ(r.box.max_y, 2000);
  EXPECT_EQ(r.box.max_z, 750);
  EXPECT_EQ(r.box.min_x, -500);
  EXPECT_EQ(r.box.min_y, 0);
  EXPECT_EQ(r.box.min_z, -250);
  EXPECT_EQ(r.radius, 833);                           // (1500 + 2000 + 750 + 500 + 0 + 250) / 6
  EXPECT_EQ(elementTable(memory)[1].box.max_x, 250);  // the camera keeps its own
}

TEST(TextureFiltering, TheDeviceFallsBackToNearestForWhatItRefuses) {
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  gfx::GlContext context;
  gfx::Renderer renderer;
  std::string error;
  ASSERT_TRUE(context.createHidden(64, 64, error)) << error;
  ASSERT_TRUE(renderer.init(error)) << error;
  // Filtering levels 0 to 5 are accepted and returned as given; 6 and -1 both come back as 0.
  for (int32_t q = 0; q <= 5; ++q) EXPECT_EQ(setTextureFiltering(renderer, q), q);
  EXPECT_EQ(setTextureFiltering(renderer, 6), 0);
  EXPECT_EQ(setTextureFiltering(renderer, -1), 0);
}

}  // namespace
}  // namespace quarn
