// Part animation and loose frames against a built scene: parts hidden, moved, turned and sized;
// the animation clock playing an x visual's frames; loose frames loaded from real .x models,
// cloned, moved by the motion instructions, picked through a real pick, killed and capped.

#include <cstring>
#include <fstream>
#include <iterator>

#include "core/lookup_tables.h"
#include "scene/camera_data.h"
#include "scene/loose_frames.h"
#include "scene/part_animation.h"
#include "scene/resource_loading.h"
#include "scene/scene_build.h"
#include "scene/scene_pick.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "scene/slot_words.h"
#include "tests/brain/scene_library_brains.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/world_state.h"

namespace quarn::test {
namespace {

const std::string kTestModels = std::string(QUARN_TESTDATA_DIR) + "/x/";

// A unit triangle in the x-y plane, shifted by `at`, facing -z (towards a camera at -z).
std::shared_ptr<gfx::Mesh> triangle(glm::vec3 at) {
  std::string error;
  auto mesh = gfx::Mesh::build({at, at + glm::vec3(0, 1, 0), at + glm::vec3(1, 0, 0)},
                               {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}}, error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

// Element 0 runs the brain; 1 is an x visual of three frames (slots 1-3), each of two parts;
// 2 a light; 3 a camera at -5 m on z looking along +z over the whole surface.
class PartBrains : public SceneLibraryBrains {
 protected:
  void SetUp() override {
    LibraryBrains::SetUp();
    ASSERT_EQ(loadLookupTables(engine->memory, (studioDir() / "data").string() + "/", engine->log), 4);
    const EngineMemory& memory = engine->memory;
    ElementRecord* table = elementTable(memory);
    ResourceSlot* slots = resourceTable(memory);
    placeElements({0, 1, 4, 5});
    table[1].frame_count = 3;
    slots[0].kind_tag = kTagVisual;
    for (int s = 1; s <= 3; ++s) {
      slots[s].kind_tag = kTagXVisual;
      scene().slots[static_cast<size_t>(s)].meshes = {triangle({0, 0, 0}), triangle({2, 0, 0})};
    }
    slots[4].kind_tag = kTagLight;
    CameraData data = defaultCameraData();
    data[camera_word::kX1] = 0;
    data[camera_word::kY1] = 0;
    data[camera_word::kX2] = 639;
    data[camera_word::kY2] = 479;
    placeCamera(5, data);
    table[3].position = {0, 0, -5 * 512000};
    build(4, 6);
    engine->world->lastElement = 3;
  }

  const gfx::Frame& slotFrame(int s) { return *scene().slots[static_cast<size_t>(s)].frame; }
  void step() { advancePartAnimations(scene(), engine->memory, 4); }
  // Whether the log file holds the text.
  bool logged(std::string_view part) {
    std::ifstream in(dir / "quarn.log", std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return text.find(part) != std::string::npos;
  }
};

TEST_P(PartBrains, PartsAreHiddenAndShownAgain) {
  const gfx::Frame& frame = slotFrame(1);
  auto first = frame.meshes()[0];
  auto second = frame.meshes()[1];
  run({"h_part_show(element#1, -1)"});
  ASSERT_EQ(frame.meshes().size(), 1u);
  EXPECT_EQ(frame.meshes()[0], second);
  // Out of range, the wrong kind, a loose handle that names nothing: nothing changes.
  run({"h_part_show(element#1, 3)", "h_part_show(element#1, -3)", "h_part_show(element#2, -2)",
       "h_part_show(-5, -2)", "h_part_show(element#1, -2)"});
  EXPECT_TRUE(frame.meshes().empty());
  run({"h_part_show(element#1, 2)"});
  ASSERT_EQ(frame.meshes().size(), 1u);
  EXPECT_EQ(frame.meshes()[0], second);
  run({"h_part_show(element#1, 0)"});
  ASSERT_EQ(frame.meshes().size(), 2u);
  EXPECT_EQ(frame.meshes()[0], first);  // in part order again
  // Only the frame the element shows now: frame 2's parts stay as they were.
  run({"animation_frame_set(element#1, 2)", "h_part_show(element#1, -1)"});
  EXPECT_EQ(slotFrame(2).meshes().size(), 1u);
  EXPECT_EQ(slotFrame(1).meshes().size(), 2u);
}

TEST_P(PartBrains, PartsMoveTurnAndSizeFromTheirLoadedShape) {
  const gfx::Frame& frame = slotFrame(1);
  auto loaded = frame.meshes()[1];
  run({"visual_color_set(element#1, 255, 0, 0)", "h_part_set(element#1, 2, 512000, 256000, 0)"});
  auto at = [&](size_t v) { return frame.meshes()[1]->vertices()[v]; };
  EXPECT_EQ(at(0), glm::vec3(3.0f, 0.5f, 0.0f));
  EXPECT_EQ(frame.meshes()[1]->faces()[0].colour, glm::vec4(1, 0, 0, 1));  // keeps its colour
  EXPECT_EQ(frame.meshes()[0]->vertices()[0], glm::vec3(0.0f));            // part 1 stays
  // Sized twice along x and turned a quarter about y: from the loaded shape each time, the
  // offset kept.
  run({"h_cpart2_set(element#1, 2, 2000, 1000, 1000)", "h_cpart2_set(element#1, 2, 2000, 1000, 1000)"});
  EXPECT_EQ(at(0), glm::vec3(5.0f, 0.5f, 0.0f));
  run({"h_cpart2_set(element#1, 2, 1000, 1000, 1000)", "h_cpart1_set(element#1, 2, 0, 46080, 0)"});
  // A quarter turn about y takes x to z, as it turns an element's right side to its front.
  EXPECT_NEAR(at(0).x, 1.0f, 1e-4f);
  EXPECT_NEAR(at(0).z, 2.0f, 1e-4f);
  EXPECT_NEAR(at(0).y, 0.5f, 1e-4f);
  EXPECT_EQ(loaded->vertices()[0], glm::vec3(2.0f, 0.0f, 0.0f));  // the loaded mesh is untouched
  // Wrong kinds and parts change nothing.
  auto before = frame.meshes()[1];
  run({"h_part_set(element#1, 3, 1, 1, 1)", "h_part_set(element#1, 0, 1, 1, 1)",
       "h_cpart1_set(element#2, 1, 9, 9, 9)", "h_cpart2_set(element#3, 1, 9, 9, 9)",
       "h_part_set(-1, 1, 1, 1, 1)"});
  EXPECT_EQ(frame.meshes()[1], before);
}

TEST_P(PartBrains, TheClockPlaysTheFramesRoundItsRange) {
  run({"a = h_animation_range_start(element#1)", "b = h_animation_range_end(element#1)",
       "h_animation_speed_set(element#1, 500)", "c = h_animation_speed(element#1)"});
  EXPECT_EQ(var(VA), 1);
  EXPECT_EQ(var(VB), 3);
  EXPECT_EQ(var(VC), 500);
  step();
  EXPECT_EQ(frameOf(1), 1);
  step();
  EXPECT_EQ(frameOf(1), 2);  // 1000 thousandths: the second frame
  for (int i = 0; i < 4; ++i) step();
  EXPECT_EQ(frameOf(1), 1);  // 3000 wraps round to 0
  run({"h_animation_range_set(element#1, 3, 2)", "a = h_animation_range_start(element#1)",
       "b = h_animation_range_end(element#1)", "h_animation_tick_set(element#1, 2500)",
       "c = h_animation_tick(element#1)", "d = animation_frame(element#1)"});
  EXPECT_EQ(var(VA), 2);  // either order
  EXPECT_EQ(var(VB), 3);
  EXPECT_EQ(var(VC), 2500);
  EXPECT_EQ(var(VD), 3);  // shown at once
  step();
  step();
  run({"a = h_animation_tick(element#1)"});
  EXPECT_EQ(var(VA), 1500);  // 3500 wraps round 1000..2999
  EXPECT_EQ(frameOf(1), 2);
  run({"h_animation_speed_set(element#1, -1000)"});
  step();
  EXPECT_EQ(frameOf(1), 3);  // backwards, round the range
  // Outside the element's frames, other kinds, loose handles: nothing, and 0 answered.
  run({"h_animation_range_set(element#1, 0, 4)", "h_animation_range_set(element#1, -1, 2)",
       "a = h_animation_range_end(element#1)", "h_animation_speed_set(element#2, 7)",
       "b = h_animation_speed(element#2)", "c = h_animation_tick(-3)",
       "d = h_animation_range_start(element#2)"});
  EXPECT_EQ(var(VA), 3);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 0);
  run({"h_animation_speed_set(element#1, 0)", "animation_frame_set(element#1, 1)"});
  step();
  EXPECT_EQ(frameOf(1), 1);  // stopped: the frame is the brain's
}

TEST_P(PartBrains, LoadedModelsAreLooseFramesTheMotionInstructionsMove) {
  elementTable(engine->memory)[1].position = {512000, 1024000, 0};
  run({"a = x_load(\"" + kTestModels + "test_cube_text.x\", element#1)", "b = position_x(a)",
       "c = position_y(a)"});
  const int32_t cube = var(VA);
  ASSERT_LT(cube, 0);
  EXPECT_EQ(var(VB), 512000);
  EXPECT_EQ(var(VC), 1024000);
  const LooseFrame* loose = looseFrame(scene(), cube);
  ASSERT_NE(loose, nullptr);
  EXPECT_FALSE(loose->meshes.empty());
  EXPECT_EQ(loose->frame->parent(), scene().worldRoot.get());

  run({"position_x_set(" + std::to_string(cube) + ", 100)", "position_z_add(" + std::to_string(cube) + ", 5)",
       "rotation_y_set(" + std::to_string(cube) + ", 46080)", "a = rotation_y(" + std::to_string(cube) + ")",
       "velocity_x_set(" + std::to_string(cube) + ", 9)", "b = velocity_x(" + std::to_string(cube) + ")"});
  EXPECT_EQ(loose->position.x, 100);
  EXPECT_EQ(loose->position.z, 5);
  EXPECT_EQ(var(VA), 46080);
  EXPECT_EQ(var(VB), 0);  // a loose frame has no velocity
  updateScene(scene(), engine->memory, 4);
  EXPECT_EQ(loose->frame->traversal(), gfx::kTraverseRender | gfx::kTraversePick);
  glm::vec3 forward = glm::vec3(loose->frame->worldMatrix() * glm::vec4(0, 0, 1, 0));
  EXPECT_NEAR(forward.x, -1.0f, 1e-3f);  // turned as an element with the same angle is
  for (const char* off : {"hide", "off"}) {
    std::string on = std::string(off) == "hide" ? "show" : "on";
    run({std::string(off) + "(" + std::to_string(cube) + ")"});
    updateScene(scene(), engine->memory, 4);
    EXPECT_EQ(loose->frame->traversal(), 0u) << off;
    run({on + "(" + std::to_string(cube) + ")"});
    updateScene(scene(), engine->memory, 4);
    EXPECT_NE(loose->frame->traversal(), 0u) << on;
  }

  // Parts of a loose frame, and a clone with meshes of its own.
  run({"h_part_show(" + std::to_string(cube) + ", -1)", "a = x_clone(element#1, element#2)",
       "b = x_clone(element#2, element)", "c = x_clone(-77, element)"});
  EXPECT_TRUE(loose->frame->meshes().empty());
  const LooseFrame* clone = looseFrame(scene(), var(VA));
  ASSERT_NE(clone, nullptr);
  ASSERT_EQ(clone->meshes.size(), 2u);
  EXPECT_NE(clone->meshes[0], slotFrame(1).meshes()[0]);
  EXPECT_EQ(clone->meshes[0]->vertices(), slotFrame(1).meshes()[0]->vertices());
  EXPECT_EQ(var(VB), 0);  // a light has no mesh
  EXPECT_EQ(var(VC), 0);

  // Killed: the handle names nothing, and the entry's next frame has another handle.
  run({"x_kill(" + std::to_string(cube) + ")", "a = position_x(" + std::to_string(cube) + ")",
       "b = x_load(\"" + kTestModels + "tiger.x\", 0)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(looseFrame(scene(), cube), nullptr);
  ASSERT_LT(var(VB), 0);
  EXPECT_NE(var(VB), cube);
  EXPECT_EQ(looseFrameIndex(var(VB)) & 1023, looseFrameIndex(cube) & 1023);
  const LooseFrame* tiger = looseFrame(scene(), var(VB));
  ASSERT_NE(tiger, nullptr);
  ASSERT_FALSE(tiger->meshes.empty());
  EXPECT_TRUE(tiger->meshes[0]->texture() != nullptr);  // tiger.bmp beside it

  tearDownScene(scene());
  EXPECT_TRUE(scene().looseFrames.entries.empty());
}

TEST_P(PartBrains, FilesThatCannotBeLoadedMakeNoFrame) {
  for (const std::string name : {"missing.x", "OV_GetNextToken.x", "tiger.bmp"}) {
    run({"a = x_load(\"" + kTestModels + name + "\", element)"});
    EXPECT_EQ(var(VA), 0) << name;
    EXPECT_TRUE(logged("x_load: \"" + kTestModels + name + "\" cannot be loaded")) << name;
  }
  run({"a = x_load(\"\", element)", "b = x_load(0, element)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(scene().looseFrames.live, 0);
}

TEST_P(PartBrains, NoMoreLooseFramesThanTheCap) {
  run({"a = 0", "loop:", "b = x_clone(element#1, element)", "if b < 0", "a = a + 1", "goto loop", "endif",
       "c = x_kill(-2147482623)", "c = x_clone(element#1, element)"});
  EXPECT_EQ(var(VA), kMaxLooseFrames);
  EXPECT_EQ(scene().looseFrames.live, kMaxLooseFrames);
  EXPECT_TRUE(logged("x_clone: 1024 loose frames exist"));
  // 0x80000000 | serial 1 << 10 | index 1: killed, so one more fits.
  EXPECT_LT(var(VC), 0);
}

TEST_P(PartBrains, PickedLooseFramesAndTheirPoint) {
  run({"a = x_clone(element#1, element)"});
  const int32_t h = var(VA);
  updateScene(scene(), engine->memory, 4);
  // The camera at -5 m sees the clone's first triangle (0..1 m) just right of and above the
  // centre of the screen.
  int32_t picked = pickHandle(scene(), engine->memory, 4, 330, 230);
  EXPECT_EQ(picked, h);
  // The element's own frame stands at the same place; the pick finds whichever is nearer, so
  // hide the element and pick again.
  elementTable(engine->memory)[1].flags &= ~kFlagVisible;
  updateScene(scene(), engine->memory, 4);
  ASSERT_EQ(pickHandle(scene(), engine->memory, 4, 330, 230), h);
  engine->world->tick.pickResult = h;
  run({"a = x_picked(" + std::to_string(h) + ")", "b = x_picked(element#1)", "c = x_pick_pt(2)",
       "d = x_pick_pt(3)", "e = x_pick_pt(0)"});
  EXPECT_EQ(var(VA), -1);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(var(VC), 0);  // the triangle lies in z = 0
  EXPECT_EQ(var(VD), 0);
  EXPECT_GT(var(VE), 0);
  EXPECT_LT(var(VE), 512000);
  run({"hide(" + std::to_string(h) + ")"});
  updateScene(scene(), engine->memory, 4);
  EXPECT_EQ(pickHandle(scene(), engine->memory, 4, 330, 230), 0);  // hidden: never found
  // Still the last thing found, but killed: its handle names nothing.
  run({"x_kill(" + std::to_string(h) + ")", "a = x_picked(" + std::to_string(h) + ")"});
  EXPECT_EQ(var(VA), 0);
}

TEST_P(PartBrains, ElementsFindAndFollowLooseFrames) {
  ElementRecord* table = elementTable(engine->memory);
  table[2].position = {0, 0, 1000};
  run({"a = x_clone(element#1, element#2)", "rotation_y_set(a, 46080)",
       "x_element_get(a, element, 512000, 0, 0)", "b = element_find(0, 0, 900, 200)",
       "c = element_find(0, 0, 5000000, 100)", "d = element_find(0, 0, 0, 0)"});
  const int32_t h = var(VA);
  EXPECT_EQ(table[0].position.x, 0);
  EXPECT_EQ(table[0].position.z, 1000 + 512000);  // its own x, a quarter turn about y, is the world z
  EXPECT_EQ(table[0].rotation.y, 46080);
  // At (0, 0, 1000): element 2 and the clone; elements first.
  EXPECT_EQ(var(VB), elementHandle(engine->memory, 2));
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 0);
  table[2].flags &= ~kFlagVisible;
  run({"b = element_find(0, 0, 900, 200)"});
  EXPECT_EQ(var(VB), h);
}

INSTANTIATE_TEST_SUITE_P(Backends, PartBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
