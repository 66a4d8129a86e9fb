// The scene instructions against a built scene: fog, clipping, lights, cameras, background,
// animation frames and the device settings, each refusing elements of another kind.

#include <cstring>

#include "project/project_session.h"
#include "scene/camera_data.h"
#include "scene/resource_loading.h"
#include "scene/scene_build.h"
#include "scene/scene_draw.h"
#include "scene/scene_state.h"
#include "scene/scene_update.h"
#include "scene/slot_words.h"
#include "scene/spline_frames.h"
#include "tests/brain/scene_library_brains.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/units.h"
#include "world/world_state.h"

namespace quarn::test {
namespace {

// Element 0 runs the brain; 1 is a light, 2 a camera, 3 a flat shape of three frames, 4 a
// background from a .g3d file.
class SceneBrains : public SceneLibraryBrains {
 protected:
  void SetUp() override {
    LibraryBrains::SetUp();
    const EngineMemory& memory = engine->memory;
    ElementRecord* table = elementTable(memory);
    ResourceSlot* slots = resourceTable(memory);
    placeElements({0, 1, 2, 3, 6});
    table[3].frame_count = 3;
    slots[0].kind_tag = kTagVisual;
    slots[1].kind_tag = kTagLight;
    slots[1].words[slotWordIndex(light_slot::kType)] = 1;
    slots[1].words[slotWordIndex(light_slot::kColour)] = 0x102030;
    slots[1].words[slotWordIndex(light_slot::kIntensity)] = 1023;
    CameraData data = defaultCameraData();
    data[camera_word::kFieldOfView] = 4242;
    placeCamera(2, data);
    for (int s = 3; s < 6; ++s) {
      slots[s].kind_tag = kTagFlatShape;
      engine->scene->slots[static_cast<size_t>(s)].image.width = 2;
      engine->scene->slots[static_cast<size_t>(s)].image.height = 2;
      engine->scene->slots[static_cast<size_t>(s)].image.rgba.assign(16, 255);
    }
    slots[6].kind_tag = kTagBackground;
    slots[6].background.first_colour = 17;
    build(5, 7);
  }

  gfx::Light& light() { return *scene().slots[1].light; }
  gfx::Viewport& viewport() { return *scene().slots[2].viewport; }
};

TEST_P(SceneBrains, FogSettingsGoToTheProjectAndTheRoots) {
  run({"fog_set(3000000, 2048000)", "a = fog_start()", "b = fog_end()", "c = clip_distance()"});
  // The start no further than the end; kept in 1/512 metre.
  EXPECT_EQ(engine->session->project.fogStart, 2048);
  EXPECT_EQ(var(VA), 2048000);
  EXPECT_EQ(var(VB), 2048000);
  EXPECT_EQ(var(VC), 30 * 512000);
  EXPECT_FLOAT_EQ(scene().worldRoot->fog().start, 4.0f);
  EXPECT_FLOAT_EQ(scene().shadowRoot->fog().end, 4.0f);
  EXPECT_FALSE(scene().worldRoot->fog().enabled);

  run({"fog_set(512000, 5120000)", "fogeffect_set(7)", "fog_color_set(255, 300, -4)",
       "3dbg_color_set(0, 0, 255)"});
  EXPECT_FLOAT_EQ(scene().sortedRoot->fog().start, 1.0f);
  EXPECT_FLOAT_EQ(scene().sortedRoot->fog().end, 10.0f);
  for (const gfx::Frame* root : {scene().worldRoot.get(), scene().sortedRoot.get(), scene().shadowRoot.get()})
    EXPECT_TRUE(root->fog().enabled);
  EXPECT_FALSE(scene().backdropRoot->fog().enabled);
  EXPECT_EQ(scene().worldRoot->fog().colour, glm::vec3(1.0f, 1.0f, 0.0f));
  EXPECT_EQ(scene().backdropRoot->background(), glm::vec3(0.0f, 0.0f, 1.0f));
  EXPECT_EQ(engine->session->project.sceneColour & 0xFFFFFFu, 0x0000FFu);
  run({"fogeffect_set(0)"});
  EXPECT_FALSE(scene().worldRoot->fog().enabled);
}

TEST_P(SceneBrains, LightsChangeColourAndIntensity) {
  run({"a = light_color_red(element#1)", "b = light_color_green(element#1)",
       "c = light_color_blue(element#1)", "d = light_intensity(element#1)"});
  EXPECT_EQ(var(VA), 0x10);
  EXPECT_EQ(var(VB), 0x20);
  EXPECT_EQ(var(VC), 0x30);
  EXPECT_EQ(var(VD), 1023);
  run({"light_color_set(element#1, 255, 128, 0)", "light_intensity_set(element#1, 1280)",
       "a = light_color_red(element#1)", "b = light_color_green(element#1)",
       "c = light_color_blue(element#1)", "d = light_intensity(element#1)"});
  EXPECT_EQ(var(VA), 255);
  EXPECT_EQ(var(VB), 128);
  EXPECT_EQ(var(VC), 0);
  EXPECT_EQ(var(VD), 256);  // 1280 and 1023
  EXPECT_FLOAT_EQ(light().linear, 0.75f);
  // Not a light (the camera), and a loose frame: nothing changes and the answers are 0.
  run({"light_color_set(element#2, 1, 2, 3)", "light_intensity_set(element#2, 3)",
       "light_color_set(-5, 1, 2, 3)", "a = light_color_red(element#2)", "b = light_intensity(-5)"});
  EXPECT_EQ(var(VA), 0);
  EXPECT_EQ(var(VB), 0);
  EXPECT_EQ(light().colour, glm::vec3(1.0f, 128.0f / 255.0f, 0.0f));
}

TEST_P(SceneBrains, CameraFieldOfView) {
  engine->session->project.view.viewField = 50;
  float field = viewport().field();
  EXPECT_FLOAT_EQ(field, 240.0f / 128.0f);  // front 1 m, lens 2^7
  run({"a = camera_fov(element#2)", "camera_fov_set(element#2, 0)", "camera_fov_set(element#2, -3)",
       "camera_fov_set(element#1, 60)"});
  EXPECT_EQ(var(VA), 4242);
  EXPECT_FLOAT_EQ(viewport().field(), field);  // no field from a zero or negative divisor
  run({"camera_fov_set(element#2, 64)", "a = camera_fov(element#2)", "b = camera_fov(element#1)"});
  EXPECT_FLOAT_EQ(viewport().field(), 240.0f * 0.5f / 64.0f);
  EXPECT_EQ(var(VA), 4242);  // the camera data stays as it was
  EXPECT_EQ(var(VB), 0);
}

TEST_P(SceneBrains, BackgroundColourIsTheFirstPixelsIndex) {
  run({"a = background_color(element#4)", "b = background_color(element#3)"});
  EXPECT_EQ(var(VA), 17);
  EXPECT_EQ(var(VB), 0);
}

TEST_P(SceneBrains, AnimationFrames) {
  run({"animation_frame_set(element#3, 3)", "a = animation_frame(element#3)",
       "animation_frame_set(element#3, 4)", "animation_frame_set(element#3, 0)",
       "b = animation_frame(element#3)"});
  EXPECT_EQ(var(VA), 3);
  EXPECT_EQ(var(VB), 3);
  // 300 from frame 3: one whole 256 on, round to frame 1, 44 kept.
  run({"animate(element#3, 300, 0, 0)", "a = animation_frame(element#3)"});
  EXPECT_EQ(var(VA), 1);
  EXPECT_EQ(elementTable(engine->memory)[3].animation_phase, 44);
  run({"animate(element#3, 212, 2, 3)", "a = animation_frame(element#3)", "animate(element#3, -256, 2, 3)",
       "b = animation_frame(element#3)", "animate(element#3, -512, 0, 0)", "c = animation_frame(element#3)"});
  EXPECT_EQ(var(VA), 3);  // frame 1 is outside 2..3: counted from 2
  EXPECT_EQ(var(VB), 2);
  EXPECT_EQ(var(VC), 3);  // two back from 2, round within 1..3
  EXPECT_EQ(frameOf(3), 3);
}

TEST_P(SceneBrains, DeviceAndDrawingSettings) {
  run({"specular_set(1)", "flats_priority_set(3)", "background3d_set(0)", "dithering_set(0)"});
  EXPECT_TRUE(scene().settings.specular);
  EXPECT_TRUE(scene().settings.flatsPriority);
  EXPECT_EQ(scene().settings.backgroundMode, 0);
  EXPECT_FALSE(scene().settings.dithering);
  run({"specular_set(2)", "flats_priority_set(2)"});
  EXPECT_TRUE(scene().settings.specular);  // only 0 and 1 change it
  EXPECT_FALSE(scene().settings.flatsPriority);
  run({"specular_set(0)"});
  EXPECT_FALSE(scene().settings.specular);
}

TEST_P(SceneBrains, ShadowsFollowTheirVisual) {
  // Element 0 is a visual without meshes: no shadow; element 0 given a mesh gets one, once.
  run({"v_shadow_create(element)"});
  EXPECT_TRUE(scene().shadows.empty());
  std::string error;
  auto mesh =
      gfx::Mesh::build({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}}, {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}}, error);
  ASSERT_TRUE(mesh) << error;
  scene().slots[0].frame->addMesh(mesh);
  run({"v_shadow_create(element)", "v_shadow_create(element)", "v_shadow_create(element#1)"});
  ASSERT_EQ(scene().shadows.size(), 1u);
  EXPECT_TRUE(scene().settings.shadows);
  ASSERT_EQ(scene().shadows[0].frame->meshes().size(), 1u);
  EXPECT_EQ(scene().shadows[0].frame->meshes()[0]->faces()[0].colour, glm::vec4(0.0f, 0.0f, 0.0f, 0.5f));
}

// A visual's mesh of two faces for element 0, the second half transparent.
std::shared_ptr<gfx::Mesh> twoFaceMesh() {
  std::string error;
  auto mesh = gfx::Mesh::build({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {1, 1, 0}},
                               {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}},
                                gfx::Face{{1, 3, 2}, glm::vec4(1.0f, 1.0f, 1.0f, 0.5f), {}}},
                               error);
  EXPECT_TRUE(mesh) << error;
  return mesh;
}

TEST_P(SceneBrains, VisualColoursAndMaterials) {
  auto mesh = twoFaceMesh();
  scene().slots[0].frame->addMesh(mesh);
  run({"visual_color_set(element, 255, 300, -7)"});
  EXPECT_EQ(mesh->faces()[0].colour, glm::vec4(1.0f, 1.0f, 0.0f, 1.0f));
  EXPECT_EQ(mesh->faces()[1].colour, glm::vec4(1.0f, 1.0f, 0.0f, 0.5f));  // keeps its transparency
  run({"visual_rgba_set(element, 0, 255, 0, 0)"});
  EXPECT_EQ(mesh->faces()[0].colour, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_TRUE(mesh->translucent());
  // Not a visual (a light, a flat shape) and a loose frame: nothing changes.
  run({"visual_color_set(element#1, 9, 9, 9)", "visual_rgba_set(element#3, 9, 9, 9, 9)",
       "visual_color_set(-5, 9, 9, 9)", "material_apply(element#3)", "material_apply(-1)"});
  EXPECT_EQ(mesh->faces()[1].colour, glm::vec4(0.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(mesh->material().specularPower, 0.0f);

  run({"material_set(255, 0, 51, 16, 255)", "material_apply(element)"});
  EXPECT_EQ(mesh->material().specular, glm::vec3(1.0f, 0.0f, 0.2f));
  EXPECT_EQ(mesh->material().specularPower, 16.0f);
  EXPECT_EQ(mesh->material().emissive, glm::vec3(1.0f));
  run({"material_set(0, 0, 0, -3, 0)", "material_apply(element)"});
  EXPECT_EQ(mesh->material().specularPower, 0.0f);  // no negative sharpness
}

TEST_P(SceneBrains, PickedVisualAndLineOfSight) {
  ElementRecord* table = elementTable(engine->memory);
  const int32_t visual = elementHandle(engine->memory, 0);
  table[0].element_id = 4;
  run({"a = visual_picked_get()", "b = visual_picked_get_ex(-1)"});
  EXPECT_EQ(var(VA), 0);  // nothing picked yet
  EXPECT_EQ(var(VB), 0);
  engine->world->tick.pickResult = visual;
  run({"a = visual_picked_get()", "b = visual_picked_get_ex(6)", "c = visual_picked_get_ex(3)"});
  EXPECT_EQ(var(VA), visual);
  EXPECT_EQ(var(VB), visual);
  EXPECT_EQ(var(VC), 0);  // the id shares no bit with the mask

  // Element 0's triangle lies about the origin; 1 and 2 look at each other across it.
  scene().slots[0].frame->addMesh(twoFaceMesh());
  table[1].position = {-1024000, 256000, 0};
  table[2].position = {1024000, 256000, 0};
  run({"a = visual_ray(element#1, element#2)", "b = visual_ray(element#2, element#1)",
       "c = visual_ray(element#1, element)", "d = visual_ray(-3, element#2)"});
  EXPECT_EQ(var(VA), visual);
  EXPECT_EQ(var(VB), visual);
  EXPECT_EQ(var(VC), 0);  // the line's own ends never block it
  EXPECT_EQ(var(VD), 0);
  table[2].position = {1024000, 2048000, 0};
  table[1].position = {-1024000, 2048000, 0};
  run({"a = visual_ray(element#1, element#2)"});
  EXPECT_EQ(var(VA), 0);  // passes two metres above
  table[2].position.y = table[1].position.y = 256000;
  table[0].flags &= ~kFlagVisible;
  run({"a = visual_ray(element#1, element#2)"});
  EXPECT_EQ(var(VA), 0);  // hidden elements block nothing
}

TEST_P(SceneBrains, SortModesOfTheRoots) {
  run({"sort_mode_set(2)", "poly_sort_mode_set(1)"});
  EXPECT_EQ(scene().sortedRoot->sortMode(), gfx::SortMode::BackToFront);
  EXPECT_EQ(scene().worldRoot->sortMode(), gfx::SortMode::FrontToBack);
  run({"sort_mode_set(3)", "poly_sort_mode_set(-1)"});
  EXPECT_EQ(scene().sortedRoot->sortMode(), gfx::SortMode::BackToFront);  // unknown modes change nothing
  EXPECT_EQ(scene().worldRoot->sortMode(), gfx::SortMode::FrontToBack);
  run({"sort_mode_set(0)"});
  EXPECT_EQ(scene().sortedRoot->sortMode(), gfx::SortMode::None);
}

TEST_P(SceneBrains, ShadowColourFrameAndRemoval) {
  // The flat shape (element 3) given a mesh in its first two frames, the second one larger.
  std::string error;
  auto small = twoFaceMesh();
  auto large =
      gfx::Mesh::build({{0, 0, 0}, {0, 5, 0}, {5, 0, 0}}, {gfx::Face{{0, 1, 2}, glm::vec4(1.0f), {}}}, error);
  ASSERT_TRUE(large) << error;
  scene().slots[3].frame->addMesh(small);
  scene().slots[4].frame->addMesh(large);
  // Without a shadow nothing happens.
  run({"v_shadow_set(element#3, 1, 2, 3, 4)", "v_shadow_update(element#3)", "v_shadow_factor(-2, 9)"});
  EXPECT_TRUE(scene().shadows.empty());

  run({"v_shadow_create(element#3)", "v_shadow_set(element#3, 255, 0, 51, 255)"});
  ASSERT_EQ(scene().shadows.size(), 1u);
  const gfx::Frame* shadow = scene().shadows[0].frame;
  ASSERT_EQ(shadow->meshes().size(), 1u);
  for (const gfx::Face& face : shadow->meshes()[0]->faces())
    EXPECT_EQ(face.colour, glm::vec4(1.0f, 0.0f, 0.2f, 1.0f));
  run({"v_shadow_factor(element#3, 0)"});
  EXPECT_EQ(shadow->meshes()[0]->faces()[1].colour, glm::vec4(1.0f, 0.0f, 0.2f, 0.0f));
  EXPECT_EQ(small->faces()[0].colour, glm::vec4(1.0f));  // the source keeps its colours

  // Another frame shown: the shadow takes its shape and colour along, and follows it.
  run({"animation_frame_set(element#3, 2)", "v_shadow_update(element#3)"});
  ASSERT_EQ(scene().shadows.size(), 1u);
  EXPECT_EQ(scene().shadows[0].source, scene().slots[4].frame);
  ASSERT_EQ(shadow->meshes().size(), 1u);
  EXPECT_EQ(shadow->meshes()[0]->vertices(), large->vertices());
  EXPECT_EQ(shadow->meshes()[0]->faces()[0].colour, glm::vec4(1.0f, 0.0f, 0.2f, 0.0f));
  // A shadow made for a later frame is still the element's own.
  run({"v_shadow_factor(element#3, 255)"});
  EXPECT_EQ(shadow->meshes()[0]->faces()[0].colour.a, 1.0f);

  run({"v_shadow_delete()"});
  EXPECT_TRUE(scene().shadows.empty());
  EXPECT_TRUE(scene().shadowRoot->children().empty());
  EXPECT_FALSE(scene().settings.shadows);
  EXPECT_EQ(scene().shadowRoot->sortMode(), gfx::SortMode::FrontToBack);
  run({"v_shadow_create(element#3)"});
  EXPECT_EQ(scene().shadows.size(), 1u);
  EXPECT_TRUE(scene().settings.shadows);
}

TEST_P(SceneBrains, ShadowVolumesChooseWhichVisualsCastShadows) {
  // The flat shape (element 3) casts a copy shadow; the light (element 1) marks where boxes go.
  scene().slots[3].frame->addMesh(twoFaceMesh());
  ElementRecord* table = elementTable(engine->memory);
  ElementRecord& shape = table[3];
  table[1].position = {10 * kUnitsPerMetre, 0, 0};
  run({"v_shadow_create(element#3)"});
  ASSERT_EQ(scene().shadows.size(), 1u);
  auto shown = [&] {
    updateScene(scene(), engine->memory, 5);
    return scene().shadows[0].frame->traversal() != 0;
  };
  EXPECT_TRUE(shown());  // without volumes, everywhere
  // A loose-frame handle and sizes below 1 add nothing.
  run({"v_shadow_volume_add(-2, 1000, 1000)", "v_shadow_volume_add(element#1, 0, 1000)",
       "v_shadow_volume_add(element#1, 1000, -5)", "a = v_shadow_volume_add(element#1, 4mt, 2mt)"});
  ASSERT_EQ(scene().settings.shadowVolumes.size(), 1u);
  EXPECT_EQ(var(VA), 0);
  // A 4 m wide, 2 m high box round the light, 10 m away: the shape at the origin casts none.
  EXPECT_FALSE(shown());
  struct Case {
    Vec3i at;
    bool inside;
  };
  const Case cases[] = {
      {{8 * kUnitsPerMetre, 0, 0}, true},  // on the box's edge
      {{8 * kUnitsPerMetre - 512, 0, 0}, false},
      {{12 * kUnitsPerMetre, kUnitsPerMetre, -2 * kUnitsPerMetre}, true},  // a corner
      {{10 * kUnitsPerMetre, kUnitsPerMetre + 512, 0}, false},             // above it
      {{10 * kUnitsPerMetre, 0, 2 * kUnitsPerMetre + 512}, false},         // beyond it along z
  };
  for (const Case& c : cases) {
    shape.position = c.at;
    EXPECT_EQ(shown(), c.inside) << c.at.x << " " << c.at.y << " " << c.at.z;
  }
  // The box stays where it was made; a second one goes round the light where it stands now.
  shape.position = {0, 0, 0};
  table[1].position = {0, 0, 0};
  EXPECT_FALSE(shown());
  run({"v_shadow_volume_add(element#1, 1mt, 1mt)"});
  EXPECT_TRUE(shown());
  // Removing the shadows leaves the volumes; a run holds 16 of them.
  run({"v_shadow_delete()", "v_shadow_create(element#3)"});
  EXPECT_EQ(scene().settings.shadowVolumes.size(), 2u);
  for (int i = 0; i < 20; ++i) run({"v_shadow_volume_add(element, 1mt, 1mt)"});
  EXPECT_EQ(scene().settings.shadowVolumes.size(), kShadowVolumeCap);
  // The reset takes them all: shadows everywhere again.
  shape.position = {50 * kUnitsPerMetre, 0, 0};
  EXPECT_FALSE(shown());
  run({"b = v_shadow_volume_reset()"});
  EXPECT_TRUE(scene().settings.shadowVolumes.empty());
  EXPECT_EQ(var(VB), 0);
  EXPECT_TRUE(shown());
}

TEST_P(SceneBrains, FacingFramesTurnToEachCamera) {
  run({"make_flat(element#3)", "make_flat(element#3)", "make_flat(element#1)", "make_flat(-4)"});
  ASSERT_EQ(scene().facing.size(), 1u);  // once, and only frames that show a picture or mesh
  gfx::Frame* flat = scene().facing[0];
  EXPECT_EQ(flat, scene().slots[3].frame);
  gfx::Frame* camera = scene().slots[2].frame;
  flat->setPosition(nullptr, {1.0f, 0.0f, 0.0f});
  for (const glm::vec3& eye :
       {glm::vec3(1.0f, 0.0f, 5.0f), glm::vec3(-3.0f, 0.0f, 0.0f), glm::vec3(1.0f, 4.0f, 0.0f)}) {
    camera->setPosition(nullptr, eye);
    faceCamera(scene(), viewport());
    glm::vec3 forward = glm::vec3(flat->worldMatrix() * glm::vec4(0.0f, 0.0f, 1.0f, 0.0f));
    glm::vec3 towards = glm::normalize(eye - glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_NEAR(glm::dot(glm::normalize(forward), towards), 1.0f, 1e-4f)
        << eye.x << " " << eye.y << " " << eye.z;
  }
}

TEST_P(SceneBrains, SplineFramesStandWhereTheirSlotWasEvaluated) {
  size_t frames = 0;
  for (gfx::Frame* frame : scene().splineFrames)
    frames += frame != nullptr && frame->parent() == scene().worldRoot.get();
  EXPECT_EQ(frames, 50u);
  run({"spline_key_set(7, 512000, 0, -1024000, 0)", "spline_key_set(7, 1536000, 0, 0, 10)",
       "a = spline_pos_x(7, 1, 5)"});
  EXPECT_EQ(var(VA), 1024000);
  placeSplineFrames(scene(), engine->world->splines);
  glm::vec3 at = scene().splineFrames[7]->position(nullptr);
  EXPECT_NEAR(at.x, 2.0f, 1e-5f);
  EXPECT_NEAR(at.z, -1.0f, 1e-5f);
  EXPECT_EQ(scene().splineFrames[6]->position(nullptr), glm::vec3(0.0f));
}

INSTANTIATE_TEST_SUITE_P(Backends, SceneBrains, ::testing::ValuesIn(availableBrainBackends()),
                         backendTestName);

}  // namespace
}  // namespace quarn::test
