// Visual files: reading parts and frames, editing parts, re-arranging frames through the list
// file, and numbered animation frame files.

#include "project/visual_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "project/animation_frames.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// A part line with only frame and model set and every other field at its default.
std::string line(int32_t frame, const std::string& model) {
  VisualPart p;
  p.frame = frame;
  p.model = model;
  return formatPartLine(p);
}

// Frames 1 (parts a, b), 2 (c), 3 (d, e), then an empty line and a note after it.
std::string threeFrames() {
  // The empty line ends the part list, as visualLines yields nothing when the first line is empty;
  // the note after it must survive every edit.
  return line(1, "./a.3ds") + "\r\n" + line(1, "./b.3ds") + "\r\n" + line(2, "./c.3ds") + "\r\n" +
         line(3, "./d.3ds") + "\r\n" + line(3, "./e.3ds") + "\r\n\r\nnote kept\r\n";
}

// Lists every part as "<frame>:<model>", with frames numbered from 1 by position and models
// resolved against "/base/". An unreadable file gives an empty list.
std::vector<std::string> modelsInOrder(const std::string& path) {
  std::vector<std::string> models;
  auto frames = readVisualFrames(path, "/base/");
  if (!frames) return models;
  for (size_t f = 0; f < frames->size(); ++f)
    for (const VisualPart& p : (*frames)[f]) models.push_back(std::to_string(f + 1) + ":" + p.model);
  return models;
}

TEST(VisualFile, PartLineRoundTripsAndDefaultsDamagedFields) {
  // Every field but the frame number takes its default.
  std::string fresh = defaultPartLine(4);
  EXPECT_EQ(fresh,
            "4|./images/default_.bmp|./visuals/"
            "default_.3ds|1|3|0|0|0|0|0|0|25000|0|0|0|0|0|0|0|0|0|0|0|0|255|255|255|0|1|"
            "./visuals/default_.3ds|0");
  VisualPart p;
  p.frame = 2;
  p.textureMode = TextureMode::CylindricalWrap;
  p.quality = PartQuality::Flat;
  p.metal = p.flipFaces = p.translucent = p.transparent = true;
  p.reserved8 = 8;
  p.reserved9 = -9;
  p.colourExtra = 28;
  p.anchors = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  p.colour = {10, 20, 30};
  p.wrapDirection = WrapDirection::Bottom;
  p.morphPercent = 40;
  p.target = "./t.3ds";
  // Format, parse and format again must give the same line, so each field set above survives the
  // text form.
  EXPECT_EQ(formatPartLine(parsePartLine(formatPartLine(p))), formatPartLine(p));

  // A short line with text where numbers belong, and values out of range.
  VisualPart d = parsePartLine("x|||7|-2|1|0|0|0|0|0|abc|0|0|0|0|0|0|0|0|0|0|0|0|300|-5");
  EXPECT_EQ(d.frame, 1);
  EXPECT_EQ(d.texture, kDefaultPartTexture);
  EXPECT_EQ(d.textureMode, TextureMode::CylindricalWrap);
  EXPECT_EQ(d.quality, PartQuality::Wireframe);
  EXPECT_TRUE(d.metal);
  EXPECT_EQ(d.textureScale, 25000);
  EXPECT_EQ(d.colour, (std::array<int32_t, 3>{255, 0, 255}));
  EXPECT_EQ(d.wrapDirection, WrapDirection::Back);
  EXPECT_EQ(d.target, kDefaultPartModel);
}

TEST(VisualFile, FramesAreCountedByChangesOfTheFrameNumber) {
  // Numbers 1,1,2,0,1 give frames 1,1,2,2,3: a changed number starts the next frame, but the 0
  // line stays in frame 2.
  EXPECT_EQ(frameOfEachLine({line(1, "a"), line(1, "b"), line(2, "c"), line(0, "d"), line(1, "e")}),
            (std::vector<int32_t>{1, 1, 2, 2, 3}));
  EXPECT_TRUE(visualLines("\r\n" + line(1, "a") + "\r\n").empty());       // first line empty: no frames
  EXPECT_EQ(visualLines(line(1, "a") + "\n" + line(2, "b")).size(), 2u);  // LF-only files still read
}

TEST(VisualFile, ReadPartGivesThePartAndTheCounts) {
  test::ScratchDir dir;
  std::string v = (dir / "v.v3d").string();
  test::writeFile(v, threeFrames());
  // Frame 3, part 2 is model e. frames counts all frames and parts counts the parts of the frame
  // asked for; "./" paths come back under "/base/".
  PartRead r = ReadPart(v, 3, 2, "/base/");
  EXPECT_TRUE(r.found);
  EXPECT_EQ(r.frames, 3);
  EXPECT_EQ(r.parts, 2);
  EXPECT_EQ(parsePartLine(r.line).model, "/base/e.3ds");
  EXPECT_EQ(parsePartLine(r.line).texture, "/base/images/default_.bmp");
  // Only a path's leading "./" is the program folder; "../" inside a path stays.
  test::writeFile(v, line(1, "./models/../a.3ds") + "\r\n" + line(1, "/abs/../b.3ds") + "\r\n");
  EXPECT_EQ(parsePartLine(ReadPart(v, 1, 1, "/base/").line).model, "/base/models/../a.3ds");
  EXPECT_EQ(parsePartLine(ReadPart(v, 1, 2, "/base/").line).model, "/abs/../b.3ds");
  test::writeFile(v, threeFrames());
  // Frame 2 has one part, so part 2 is not found, yet parts still reports 1.
  PartRead beyond = ReadPart(v, 2, 2, "/base/");
  EXPECT_FALSE(beyond.found);
  EXPECT_EQ(beyond.parts, 1);
  EXPECT_FALSE(ReadPart(v, 4, 1, "/base/").found);

  // An empty first line means no frames at all, so frames is 0.
  test::writeFile(v, "\r\n" + line(1, "./a.3ds") + "\r\n");
  PartRead none = ReadPart(v, 1, 1, "/base/");
  EXPECT_FALSE(none.found);
  EXPECT_EQ(none.frames, 0);
  EXPECT_FALSE(ReadPart((dir / "missing.v3d").string(), 1, 1, "/base/").found);
  EXPECT_FALSE(ReadPart(dir.path().string(), 1, 1, "/base/").found);  // a folder
}

TEST(VisualFile, WriteAddAndDeleteEditOnePartAndKeepTheRest) {
  test::ScratchDir dir;
  std::string v = (dir / "v.v3d").string();
  test::writeFile(v, threeFrames());

  ASSERT_TRUE(WritePart(v, 2, 1, line(2, "/base/new.3ds"), "/base/"));
  EXPECT_NE(test::readFile(v).find("|./new.3ds|"), std::string::npos);  // stored relative again
  ASSERT_TRUE(AddPart(v, 1, 1));                                        // after a, before b
  ASSERT_TRUE(AddPart(v, 3, 0));                                        // before d
  ASSERT_TRUE(DeletePart(v, 3, 3));                                     // e
  // Indices shift as parts are inserted: after the default part goes in before d, e is third in
  // frame 3, which is why DeletePart(v, 3, 3) removes it.
  EXPECT_EQ(modelsInOrder(v),
            (std::vector<std::string>{"1:/base/a.3ds", "1:/base/visuals/default_.3ds", "1:/base/b.3ds",
                                      "2:/base/new.3ds", "3:/base/visuals/default_.3ds", "3:/base/d.3ds"}));
  EXPECT_NE(test::readFile(v).find("\r\n\r\nnote kept\r\n"), std::string::npos);

  // Each call here is refused: a frame past the end, two lines given as one part, an empty line, a
  // part frame 2 lacks, and a position past frame 1's three parts. The file must stay byte for
  // byte the same.
  std::string before = test::readFile(v);
  EXPECT_FALSE(WritePart(v, 9, 1, line(1, "x"), "/base/"));
  EXPECT_FALSE(WritePart(v, 1, 1, line(1, "x") + "\r\n" + line(1, "y"), "/base/"));
  EXPECT_FALSE(WritePart(v, 1, 1, "", "/base/"));
  EXPECT_FALSE(DeletePart(v, 2, 2));
  EXPECT_FALSE(AddPart(v, 1, 7));
  EXPECT_EQ(test::readFile(v), before);

  // A new frame after the last, and a new visual file.
  ASSERT_TRUE(AddPart(v, 4, 0));
  EXPECT_EQ(ReadPart(v, 4, 1, "/base/").parts, 1);
  std::string fresh = (dir / "fresh.v3d").string();
  // A file that does not exist yet is created holding only the default line for frame 1.
  ASSERT_TRUE(AddPart(fresh, 1, 0));
  EXPECT_EQ(test::readFile(fresh), defaultPartLine(1) + "\r\n");
  EXPECT_FALSE(AddPart(dir.path().string(), 1, 0));  // a folder is never replaced
}

// RearrangeFrames writes a list of frame numbers, one per line under a header, and hands its path
// to the callback. It then rebuilds the visual in the order of the numbers read back, one frame
// per listed number.
TEST(VisualFile, RearrangeFramesFollowsTheEditedList) {
  test::ScratchDir dir;
  std::string v = (dir / "v.v3d").string();
  struct Case {
    const char* list;
    std::vector<std::string> models;
  } cases[] = {
      {"3\r\n1\r\n", {"1:/base/d.3ds", "1:/base/e.3ds", "2:/base/a.3ds", "2:/base/b.3ds"}},
      {"3, 1", {"1:/base/d.3ds", "1:/base/e.3ds", "2:/base/a.3ds", "2:/base/b.3ds"}},
      {"2\r\n2\r\nnine\r\n7\r\n", {"1:/base/c.3ds", "2:/base/c.3ds"}},  // duplicated; text and 7 ignored
  };
  // Frames are renumbered from 1 in list order, so with two listed frames in every case the last
  // frame is 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    test::writeFile(v, threeFrames());
    std::string shown;
    ASSERT_TRUE(RearrangeFrames(v, dir.str(), [&](const std::string& list) {
      shown = test::readFile(list);
      // The callback writes kFrameListHeader back as the first line, followed by the case's
      // numbers.
      test::writeFile(list, std::string(kFrameListHeader) + "\r\n" + c.list);
      return true;
    }));
    EXPECT_EQ(shown, "Re-arrange animation frames list:\r\n1\r\n2\r\n3\r\n");
    EXPECT_EQ(modelsInOrder(v), c.models);
    EXPECT_EQ(frameOfEachLine(visualLines(test::readFile(v))).back(), 2);
    EXPECT_EQ(test::readFile(v).substr(0, 2), "1|");  // frame numbers rewritten
  }
  // A cancelled edit, or a list naming no frame, leaves the visual alone.
  test::writeFile(v, threeFrames());
  EXPECT_FALSE(RearrangeFrames(v, dir.str(), [](const std::string&) { return false; }));
  EXPECT_FALSE(RearrangeFrames(v, dir.str(), [](const std::string& list) {
    test::writeFile(list, "Re-arrange animation frames list:\r\n");
    return true;
  }));
  EXPECT_EQ(test::readFile(v), threeFrames());
}

TEST(AnimationFrames, NumberedFilesUntilTheFirstGap) {
  test::ScratchDir dir;
  // A picture frame path replaces the extension with a three-digit frame number.
  EXPECT_EQ(pictureFramePath("/a/walk.pcx", 2), "/a/walk.002");
  EXPECT_EQ(pictureFramePath("/a/walk.pcx", 15), "/a/walk.015");
  // An X model frame adds "_NNN" before a lowercase ".x", whatever the case of the original
  // extension, and any other extension gives "".
  EXPECT_EQ(xModelFramePath("/a/ship.x", 3), "/a/ship_003.x");
  EXPECT_EQ(xModelFramePath("/a/ship.X", 2), "/a/ship_002.x");
  EXPECT_EQ(xModelFramePath("/a/ship.3ds", 2), "");
  // 1000 would need four digits, so no path is given.
  EXPECT_EQ(pictureFramePath("/a/walk.pcx", 1000), "");

  for (const char* name : {"walk.pcx", "walk.002", "walk.004", "ship.x", "ship_002.x", "ship_003.x"})
    test::writeFile(dir / name, "x");
  // Frame 1 is the named file itself. walk.003 is missing, so the list stops at two even though
  // walk.004 exists.
  std::vector<std::string> walk = pictureFrames((dir / "walk.pcx").string());
  EXPECT_EQ(walk, (std::vector<std::string>{(dir / "walk.pcx").string(), (dir / "walk.002").string()}));
  // The missing second frame ends the animation though the third exists.
  std::filesystem::remove(dir / "ship_002.x");
  EXPECT_EQ(xModelFrames((dir / "ship.x").string()).size(), 1u);
  // A folder in a frame's place is no frame.
  std::filesystem::create_directory(dir / "walk.003");
  // A file whose name merely starts with the frame name is no frame either.
  test::writeFile(dir / "walk.003x", "x");
  EXPECT_EQ(pictureFrames((dir / "walk.pcx").string()).size(), 2u);
}

}  // namespace
}  // namespace quarn
