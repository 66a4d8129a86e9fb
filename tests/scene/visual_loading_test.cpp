// Loading visual and x visual elements into resource slots: parts, frames, substitutes and the
// messages that name the file that could not be used.

#include <gtest/gtest.h>

#include <filesystem>

#include "scene/visual_resources.h"
#include "tests/support/test_support.h"
#include "world/element_kinds.h"

namespace quarn {
namespace {

// Joins a path relative to the test data folder and returns it as a string.
std::string testdata(const std::string& rel) { return (test::testdataDir() / rel).string(); }

// Builds one visual file line through formatPartLine. The same format the loader reads is produced
// by the engine's own writer, so the tests never spell the field layout out by hand.
std::string partLine(int32_t frame, const std::string& model, const std::string& texture, int32_t mode = 1) {
  VisualPart p;
  p.frame = frame;
  p.model = model;
  p.texture = texture;
  p.textureMode = static_cast<TextureMode>(mode);
  return formatPartLine(p);
}

// One scratch folder, a full resource table, the loaded resources and every warning the loader
// reported.
struct Loader {
  test::ScratchDir dir;
  std::vector<ResourceSlot> table = std::vector<ResourceSlot>(kSlotCount);
  VisualResources visuals;
  std::vector<std::string> warnings;
  VisualLoadContext context() {
    // The callback copies each string_view into `warnings`, so the text outlives the loader's
    // buffer.
    return {base, [this](std::string_view w) { warnings.emplace_back(w); }};
  }
  // Declared after `dir`, so it is initialised from an already created folder. The tests append
  // file names directly to it, and relative "./" names in part lines resolve against it.
  std::string base = dir.str();
  // True when any warning contains `text` as a substring.
  bool warned(const std::string& text) const {
    for (const std::string& w : warnings)
      if (w.find(text) != std::string::npos) return true;
    return false;
  }
};

// Three parts in two frames go into slots 10 to 12. The element number 3 passed to the loader
// reappears in the warnings.
TEST(VisualLoading, OneSlotPerPartWithUnreadableFilesNamedAndSubstituted) {
  Loader l;
  test::writeFile(l.dir / "garbage.bmp", "not a picture");
  std::string v = (l.dir / "car.v3d").string();
  // The parts are a readable model and texture, a missing model with a corrupt picture, and an
  // empty model in frame 2 with texture mode 0 and no texture.
  test::writeFile(v, partLine(1, testdata("3ds/fels.3ds"), testdata("3ds/mp5sil.bmp")) + "\r\n" +
                         partLine(1, "./missing.3ds", "./garbage.bmp") + "\r\n" +
                         partLine(2, testdata("3ds/empty.3ds"), "", 0) + "\r\n");
  ASSERT_EQ(loadVisualSlots(l.visuals, l.table.data(), 10, 3, v, l.context()), 3);
  for (int32_t s = 10; s < 13; ++s) EXPECT_EQ(l.table[s].kind_tag, kTagVisual);
  // The word constants are 1-based, hence the -1. Frame 1 holds two parts, so slot 11 reads frame
  // 1, part 2 of 2 parts, and slot 12 starts frame 2.
  EXPECT_EQ(l.table[11].words[kPartSlotFrameWord - 1], 1u);
  EXPECT_EQ(l.table[11].words[kPartSlotPartWord - 1], 2u);
  EXPECT_EQ(l.table[11].words[kPartSlotPartsWord - 1], 2u);
  EXPECT_EQ(l.table[12].words[kPartSlotFrameWord - 1], 2u);

  const VisualPartResource* good = l.visuals.visualPart(10);
  ASSERT_TRUE(good);
  EXPECT_EQ(good->problem, "");
  EXPECT_EQ(good->model->meshes[0].faces.size(), 768u);
  EXPECT_EQ(good->texture->width, 256);

  const VisualPartResource* bad = l.visuals.visualPart(11);
  // Both unreadable files still leave a model and a texture in place, the substitutes, while the
  // problem names each file by its full path.
  ASSERT_TRUE(bad && bad->model && bad->texture);
  EXPECT_NE(bad->problem.find(l.base + "missing.3ds"), std::string::npos) << bad->problem;
  EXPECT_NE(bad->problem.find(l.base + "garbage.bmp"), std::string::npos) << bad->problem;
  EXPECT_EQ(bad->model->meshes[0].faces.size(), 12u);  // the substitute cube
  EXPECT_EQ(bad->texture->argbAt(0, 0), 0xFFFF00FFu);  // the checkerboard

  const VisualPartResource* empty = l.visuals.visualPart(12);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->texture, nullptr);  // colour only: no texture read
  EXPECT_NE(empty->problem.find("empty.3ds"), std::string::npos);
  EXPECT_TRUE(l.warned("missing.3ds"));
  EXPECT_TRUE(l.warned("element 3"));
}

TEST(VisualLoading, MissingVisualTakesTheDefaultAndThenTheCube) {
  Loader l;
  // An empty visuals folder, so the default visual is looked up there and not found.
  std::filesystem::create_directories(l.dir / "visuals");
  ASSERT_EQ(loadVisualSlots(l.visuals, l.table.data(), 0, 0, l.base + "nope.v3d", l.context()), 1);
  EXPECT_NE(l.visuals.visualPart(0)->problem.find("default_.v3d"), std::string::npos);
  EXPECT_EQ(l.visuals.visualPart(0)->model->meshes[0].faces.size(), 12u);

  // A folder, or a file whose first line is empty: one substitute part, reported.
  for (const char* name : {"folder.v3d", "blank.v3d"}) {
    SCOPED_TRACE(name);
    if (std::string(name) == "folder.v3d") {
      std::filesystem::create_directory(l.dir / name);
    } else {
      test::writeFile(l.dir / name, "\r\n" + partLine(1, "./a.3ds", ""));
    }
    // Each load starts from an empty resource set, so a part left from the previous load cannot
    // satisfy the check.
    l.visuals.clear();
    EXPECT_EQ(loadVisualSlots(l.visuals, l.table.data(), 5, 0, l.base + name, l.context()), 1);
    EXPECT_TRUE(l.warned(name));
  }

  // Once a two-part default exists, the missing visual takes that default, and two slots are
  // filled instead of the cube's one.
  test::writeFile(l.dir / "visuals/default_.v3d", partLine(1, "./visuals/default_.3ds", "", 0) + "\r\n" +
                                                      partLine(2, "./visuals/default_.3ds", "", 0) + "\r\n");
  l.visuals.clear();
  EXPECT_EQ(loadVisualSlots(l.visuals, l.table.data(), 0, 0, l.base + "nope.v3d", l.context()), 2);
  EXPECT_TRUE(l.warned("nope.v3d not found"));
}

TEST(VisualLoading, ModelsOverTheSizeCapAreRefused) {
  Loader l;
  std::string big = (l.dir / "big.3ds").string();
  test::writeFile(big, test::readFile(test::testdataDir() / "3ds/fels.3ds"));
  // 64 << 20 is 67108864 bytes, so the file is one byte over the cap.
  std::filesystem::resize_file(big, (64u << 20) + 1);  // sparse: no 64 MB written
  std::string v = (l.dir / "v.v3d").string();
  test::writeFile(v, partLine(1, "./big.3ds", "", 0) + "\r\n");
  ASSERT_EQ(loadVisualSlots(l.visuals, l.table.data(), 0, 0, v, l.context()), 1);
  EXPECT_NE(l.visuals.visualPart(0)->problem.find(big), std::string::npos) << l.visuals.visualPart(0)->problem;
  EXPECT_EQ(l.visuals.visualPart(0)->model->meshes[0].faces.size(), 12u);  // the substitute cube
}

TEST(VisualLoading, PartsBeyondTheTableAreLeftOut) {
  Loader l;
  std::string v = (l.dir / "v.v3d").string();
  test::writeFile(v, partLine(1, "./a.3ds", "", 0) + "\r\n" + partLine(1, "./a.3ds", "", 0) + "\r\n");
  // Starting at the last slot leaves room for one of the two parts, and the rest is reported.
  // Starting past the end fills nothing.
  EXPECT_EQ(loadVisualSlots(l.visuals, l.table.data(), kSlotCount - 1, 0, v, l.context()), 1);
  EXPECT_TRUE(l.warned("more parts than resource slots"));
  EXPECT_EQ(loadVisualSlots(l.visuals, l.table.data(), kSlotCount, 0, v, l.context()), 0);
}

// Every .3ds test model must load without a problem except empty.3ds, which must be reported. Any
// problem has to name the file.
TEST(VisualLoading, EveryTestModelLoadsOrIsReportedByName) {
  for (const auto& entry : std::filesystem::directory_iterator(test::testdataDir() / "3ds")) {
    std::string path = entry.path().string();
    if (entry.path().extension() == ".bmp") continue;
    SCOPED_TRACE(path);
    Loader l;
    std::string v = (l.dir / "v.v3d").string();
    test::writeFile(v, partLine(1, path, "", 0) + "\r\n");
    ASSERT_EQ(loadVisualSlots(l.visuals, l.table.data(), 0, 0, v, l.context()), 1);
    const VisualPartResource* part = l.visuals.visualPart(0);
    if (!part->problem.empty()) {
      EXPECT_NE(part->problem.find(path), std::string::npos);
    }
    EXPECT_EQ(part->problem.empty(), path.find("empty.3ds") == std::string::npos) << part->problem;
  }
  for (const auto& entry : std::filesystem::directory_iterator(test::testdataDir() / "x")) {
    if (entry.path().extension() != ".x") continue;
    std::string path = entry.path().string();
    SCOPED_TRACE(path);
    Loader l;
    ASSERT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 0, path, l.context()), 1);
    const XPartResource* part = l.visuals.xPart(0);
    ASSERT_TRUE(part && part->model);
    EXPECT_EQ(l.table[0].kind_tag, kTagXVisual);
    // Damaged .x files are recognised by their names: "malformed" or the OV_ prefix.
    bool malformed = path.find("malformed") != std::string::npos || path.find("OV_") != std::string::npos;
    // The stray skin weight faults the importer or not, as the memory lies (the import runs
    // in a child either way): refused by name, or kept as its cube after the checks. Every
    // other damaged file is refused by name.
    bool strayWeight = path.find("malformed_skinweights") != std::string::npos;
    if (malformed && !(strayWeight && part->problem.empty())) {
      EXPECT_NE(part->problem.find(path), std::string::npos) << part->problem;
    }
    // kW Xport's cube names textures on its maker's disk: those are reported, the cube kept.
    if (!malformed && path.find("kwxport") == std::string::npos) {
      EXPECT_EQ(part->problem, "");
    }
  }
}

// Frames follow the first file as _002, _003 and so on. ship_003.x is absent, so only ship.x and
// ship_002.x load and ship_004.x is never reached.
TEST(VisualLoading, XVisualFramesUntilTheFirstMissingFile) {
  Loader l;
  std::string cube = test::readFile(test::testdataDir() / "x/test_cube_text.x");
  for (const char* name : {"ship.x", "ship_002.x", "ship_004.x"}) test::writeFile(l.dir / name, cube);
  EXPECT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 1, l.base + "ship.x", l.context()), 2);
  // Slot 1 holds the second frame; the fourth argument, 1, does not shift the slots, which start
  // at 0.
  EXPECT_EQ(l.table[1].words[kPartSlotFrameWord - 1], 2u);
  std::filesystem::remove(l.dir / "ship_002.x");
  l.visuals.clear();
  EXPECT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 1, l.base + "ship.x", l.context()), 1);

  // The texture the tiger names is found beside it; a model whose texture is unreadable keeps
  // its geometry and shows the checkerboard.
  l.visuals.clear();
  ASSERT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 1, testdata("x/tiger.x"), l.context()), 1);
  ASSERT_EQ(l.visuals.xPart(0)->textures.size(), 1u);
  ASSERT_TRUE(l.visuals.xPart(0)->textures[0]);
  EXPECT_EQ(l.visuals.xPart(0)->textures[0]->width, 256);
  // A copy of the tiger beside a corrupt tiger.bmp in the scratch folder, so the texture it names
  // resolves to the broken file.
  test::writeFile(l.dir / "tiger.x", test::readFile(test::testdataDir() / "x/tiger.x"));
  test::writeFile(l.dir / "tiger.bmp", "BM broken");
  l.visuals.clear();
  ASSERT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 1, l.base + "tiger.x", l.context()), 1);
  EXPECT_NE(l.visuals.xPart(0)->problem.find(l.base + "tiger.bmp"), std::string::npos);
  EXPECT_EQ(l.visuals.xPart(0)->textures[0]->argbAt(0, 0), 0xFFFF00FFu);
  // A missing first file: one substitute slot, named.
  l.visuals.clear();
  EXPECT_EQ(loadXVisualSlots(l.visuals, l.table.data(), 0, 1, l.base + "gone.x", l.context()), 1);
  EXPECT_NE(l.visuals.xPart(0)->problem.find("gone.x"), std::string::npos);
}

}  // namespace
}  // namespace quarn
