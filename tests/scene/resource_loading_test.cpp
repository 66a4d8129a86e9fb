// Loading the elements' resources into their slots: cameras with their data and layout, flat
// shapes with their animation frames and their fall-back picture, lights from their layout.

#include "scene/resource_loading.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "scene/camera_data.h"
#include "scene/slot_words.h"
#include "tests/support/element_lines.h"
#include "tests/support/test_support.h"
#include "world/element_handle.h"
#include "world/element_kinds.h"
#include "world/element_line.h"

namespace quarn {
namespace {

// Writes a w by h 32-bit ARGB BMP filled with one colour, so a test can tell each loaded picture
// or frame by its first pixel's channels.
void writeBmp(const std::filesystem::path& path, int w, int h, uint32_t argb) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  ASSERT_NE(s, nullptr);
  SDL_FillRect(s, nullptr, argb);
  ASSERT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
  SDL_FreeSurface(s);
}

// Each test writes element lines with add, then calls load, which hands every line to
// assignElementSlots with loadElementResources as the loader of each request. It then checks the
// words in the engine's resource table and the images in the scene's slots.
class ResourceLoadingTest : public ::testing::Test {
 protected:
  // The lines are given back to the string stack newest first, the reverse of the order add took
  // them.
  ~ResourceLoadingTest() override {
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) st.stack.release(**it);
  }
  // The string is taken from the stack before the text is assigned. Its pointer is kept in lines,
  // so load sees the elements in the order they were added.
  void add(const std::string& text) {
    lines.push_back(&st.stack.take());
    assign(*lines.back(), text);
  }
  // The context is rebuilt on each call, and the base folder is the scratch folder with a trailing
  // slash. That is why data/error.pcx is found inside it. The result is the number of slots
  // assigned: for example, two flat-shape frames plus one light give 3.
  int32_t load() {
    ResourceLoadContext context{memory, st, *scene, dir.path().string() + "/", space, true, warn, {}};
    return assignElementSlots(
        memory, st, lines, [&](const ResourceLoadRequest& r) { return loadElementResources(context, r); },
        warn);
  }
  const ResourceSlot& slot(int s) { return resourceTable(memory)[s]; }
  // Matches any part of a warning, so a bare file name finds a warning that gives the whole path.
  bool warned(std::string_view part) const {
    for (const std::string& w : warnings)
      if (w.find(part) != std::string::npos) return true;
    return false;
  }

  test::ScratchDir dir;
  EngineMemory memory;
  StringState st{memory};
  std::unique_ptr<SceneState> scene = std::make_unique<SceneState>();
  TrackSpace space{memory.address(Arena::Pool), memory.address(Arena::Pool) + 4096};
  std::vector<EngineString*> lines;
  std::vector<std::string> warnings;
  WarningSink warn = [this](std::string_view w) { warnings.emplace_back(w); };
};

// ball.bmp is frame 1 and ball.002 is frame 2. ball.003 does not exist, so the frames end there
// and ball.004 is never read.
TEST_F(ResourceLoadingTest, FlatShapeFramesTakeOneSlotEachUntilANumberIsMissing) {
  writeBmp(dir / "ball.bmp", 8, 4, 0xFFFF0000);
  writeBmp(dir / "ball.002", 4, 4, 0xFF00FF00);
  writeBmp(dir / "ball.004", 4, 4, 0xFF0000FF);  // after a gap: not a frame
  add(test::elementLine(2, (dir / "ball.bmp").string(), {{33, "5"}}));
  // Kind 10's field 37 gives the light's type, colour and intensity, separated by slashes, and
  // these land in slot 2.
  add(test::elementLine(10, "x", {{37, "2/0xFF8000/512"}}));
  EXPECT_EQ(load(), 3);
  EXPECT_EQ(lineFieldText(st, *lines[0], 38), "0/2");
  EXPECT_EQ(slot(0).kind_tag, kTagFlatShape);
  EXPECT_EQ(slot(1).kind_tag, kTagFlatShape);
  // 8 x 4 made square; the option (start flags bit 2) keeps the proportions on black.
  EXPECT_EQ(slot(0).words[slotWordIndex(flat_slot::kSide)], 8u);
  // The side is 8 and 2 to the power 3 is 8, so the size log is 3.
  EXPECT_EQ(slot(0).words[slotWordIndex(flat_slot::kSizeLog)], 3u);
  // Field 33 is "5", binary 101, which has bit 2 (value 4) set, so the option word is 1.
  EXPECT_EQ(slot(0).words[slotWordIndex(flat_slot::kOption)], 1u);
  const gfx::Image& image = scene->slots[0].image;
  ASSERT_EQ(image.width, 8);
  EXPECT_EQ(image.rgba[0], 0);                      // top row: black padding
  // RGBA bytes, 8 pixels a row: this is the red channel of row 3, column 0.
  EXPECT_EQ(image.rgba[(3 * 8 + 0) * 4 + 0], 255);  // middle rows: the red picture
  EXPECT_EQ(scene->slots[1].image.rgba[1], 255);    // frame 2 is green
  EXPECT_EQ(slot(2).kind_tag, kTagLight);
  EXPECT_EQ(slot(2).words[slotWordIndex(light_slot::kType)], 2u);
  EXPECT_EQ(slot(2).words[slotWordIndex(light_slot::kColour)], 0xFF8000u);
  EXPECT_EQ(slot(2).words[slotWordIndex(light_slot::kIntensity)], 512u);
}

TEST_F(ResourceLoadingTest, AnUnreadableFlatShapeShowsTheErrorPicture) {
  test::writeFile(dir / "broken.pcx", "not a picture");
  std::filesystem::create_directories(dir / "data");
  // A yellow fall-back picture in the base folder's data folder.
  writeBmp(dir / "data/error.pcx", 2, 2, 0xFFFFFF00);
  add(test::elementLine(2, (dir / "broken.pcx").string()));
  add(test::elementLine(2, (dir / "missing.pcx").string()));
  EXPECT_EQ(load(), 2);
  EXPECT_TRUE(warned("broken.pcx"));
  EXPECT_TRUE(warned("missing.pcx"));
  for (int s : {0, 1}) {
    ASSERT_EQ(scene->slots[static_cast<size_t>(s)].image.width, 2) << s;
    // 0xFFFFFF00 is yellow: red 255, blue 0.
    EXPECT_EQ(scene->slots[static_cast<size_t>(s)].image.rgba[0], 255) << s;  // yellow
    EXPECT_EQ(scene->slots[static_cast<size_t>(s)].image.rgba[2], 0) << s;
  }
}

TEST_F(ResourceLoadingTest, CamerasKeepTheirDataAndTakeTheLineLayout) {
  // A camera file: 64 head bytes, then data whose words 0..3 and 13 are set.
  std::string file(64 + kCameraDataBytes, '\0');
  int32_t words[kCameraDataWords] = {10, 20, 109, 99};
  words[camera_word::kFieldOfView] = 77;
  words[camera_word::kLens] = -64;
  std::memcpy(file.data() + 64, words, sizeof words);
  test::writeFile(dir / "cam.03d", file);
  // With fewer values than the layout needs, the camera keeps the data from its file.
  add(test::elementLine(0, (dir / "cam.03d").string(), {{37, "1/2/3/4"}}));                    // too short
  // These seven values replace the area and layout words. Here 20&40 become 320 and 640, and 9
  // becomes a lens of -512, while the field of view stays 77 from the file.
  add(test::elementLine(0, (dir / "cam.03d").string(), {{37, "160/120/479/359/5/20&40/9"}}));  // seven
  add(test::elementLine(0, (dir / "none.03d").string()));
  EXPECT_EQ(load(), 3);
  auto data = [&](int s) {
    const uint8_t* bytes = memory.host(slot(s).camera.camera_data, kCameraDataBytes);
    CameraData d{};
    if (bytes) std::memcpy(d.data(), bytes, kCameraDataBytes);
    return d;
  };
  EXPECT_EQ(slot(0).kind_tag, kTagCamera);
  CameraData first = data(0);
  EXPECT_EQ(first[camera_word::kX1], 10);
  EXPECT_EQ(first[camera_word::kY2], 99);
  EXPECT_EQ(first[camera_word::kLens], -64);
  EXPECT_EQ(first[camera_word::kFieldOfView], 77);
  CameraData second = data(1);
  EXPECT_EQ(second[camera_word::kX1], 160);
  EXPECT_EQ(second[camera_word::kY2], 359);
  EXPECT_EQ(second[camera_word::kLayoutExtra], 5);
  EXPECT_EQ(second[camera_word::kLayoutA], 320);
  EXPECT_EQ(second[camera_word::kLayoutB], 640);
  EXPECT_EQ(second[camera_word::kLens], -512);
  EXPECT_EQ(second[camera_word::kFieldOfView], 77);
  // No file and no substitute: the built-in camera, said in the log.
  EXPECT_EQ(data(2), defaultCameraData());
  EXPECT_TRUE(warned("none.03d"));
  // Each camera slot points at its own copy of the data.
  EXPECT_NE(slot(2).camera.camera_data, slot(1).camera.camera_data);
}

// A 4096-pixel-wide picture is brought down to a square of side 2048, which is 2 to the power 11.
TEST_F(ResourceLoadingTest, LargeFlatShapePicturesComeDownTo2048) {
  writeBmp(dir / "wide.bmp", 4096, 64, 0xFFFFFFFF);
  add(test::elementLine(2, (dir / "wide.bmp").string()));
  EXPECT_EQ(load(), 1);
  EXPECT_EQ(slot(0).words[slotWordIndex(flat_slot::kSide)], 2048u);
  EXPECT_EQ(slot(0).words[slotWordIndex(flat_slot::kSizeLog)], 11u);
  EXPECT_EQ(scene->slots[0].image.width, 2048);
  EXPECT_EQ(scene->slots[0].image.rgba.size(), 2048u * 2048u * 4u);
}

TEST(AnimationFramePath, NumbersReplaceTheLastThreeCharacters) {
  EXPECT_EQ(animationFramePath("sprites/ball.pcx", 2), "sprites/ball.002");
  EXPECT_EQ(animationFramePath("sprites/ball.pcx", 123), "sprites/ball.123");
  // A name shorter than three characters is replaced whole by the three-digit number.
  EXPECT_EQ(animationFramePath("ab", 2), "002");
}

}  // namespace
}  // namespace quarn
