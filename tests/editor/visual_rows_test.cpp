// The visual editor's rows and anchors without the screen: texts, steps, pastes, the typed
// values and the anchor drags.

#include "editor/visual_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quarn {
namespace {

using namespace visual_row;

// A part with a different value in every field, so that a copy of the wrong field shows.
VisualPart distinctPart() {
  // Reading from field 1: field 2 is the texture and 3 the source, fields 4 to 7 hold texture mode
  // 2, quality, material and face flip, and 10 and 11 hold translucency and transparency. Field 12
  // is the texture scale 31000, 13 to 24 are anchors 1 to 12, 25 to 28 the colour, then wrap
  // direction 4, the target, and morph 40.
  VisualPart p = parsePartLine(
      "4|/base/images/wood.bmp|/base/visuals/"
      "a_rather_long_model_name.3ds|2|1|1|1|8|9|1|1|31000|1|2|3|4|5|6|7|8|9|"
      "10|11|12|13|14|15|16|4|/base/visuals/target.3ds|40");
  return p;
}

TEST(VisualRows, RowsAreFoundFromTheScreenRow) {
  const struct {
    int32_t y, row;
  } cases[] = {{0, -1}, {291, -1}, {292, 0}, {302, 0}, {303, 1}, {391, 9}, {468, 16}, {478, 16}, {479, -1}};
  for (const auto& c : cases) EXPECT_EQ(visualRowAt(c.y), c.row) << c.y;
}

TEST(VisualRows, TextsFollowTheTextureMode) {
  // The state gives the visual name, frame 2 of 5 and part 1 of 3.
  VisualRowsState state{"a_visual_with_a_long_name", 2, 5, 1, 3};
  VisualPart p = distinctPart();
  // Names are cut to 15 characters, and the source, target and texture show only the file name
  // after the last slash.
  EXPECT_EQ(visualRowText(state, p, kName), "VISUAL NAME...: a_visual_with_a");
  EXPECT_EQ(visualRowText(state, p, kFrame), "FRAME.........2 of 5");
  EXPECT_EQ(visualRowText(state, p, kPart), "PART..........1 of 3");
  EXPECT_EQ(visualRowText(state, p, kSource), "PART SOURCE...: a_rather_long_m");
  EXPECT_EQ(visualRowText(state, p, kTarget), "PART TARGET.... target.3ds");
  EXPECT_EQ(visualRowText(state, p, kMorph), "MORPHING:.....% 40");
  EXPECT_EQ(visualRowText(state, p, kTexture), "TEXTURE NAME..: wood.bmp");
  // Rows 1 and 7 have no text.
  EXPECT_EQ(visualRowText(state, p, 1), "");
  EXPECT_EQ(visualRowText(state, p, 7), "");

  const struct {
    TextureMode mode;
    const char *mode_text, *transparency, *wrap, *colour;
  } modes[] = {
      {TextureMode::ColourOnly, "COLOR ONLY", "TRANSPARENCY..: -", "WRAP DIRECTION: -", "COLOR.........: "},
      {TextureMode::SixViews, "SIX VIEWS", "TRANSPARENCY..: YES", "WRAP DIRECTION: -", "COLOR.........: -"},
      {TextureMode::FlatProjection, "FLAT PROJECTION", "TRANSPARENCY..: YES", "WRAP DIRECTION: LEFT",
       "COLOR.........: -"},
      {TextureMode::CylindricalWrap, "CYLINDRICAL WRAP", "TRANSPARENCY..: YES", "WRAP DIRECTION: LEFT",
       "COLOR.........: -"},
  };
  for (const auto& m : modes) {
    p.textureMode = m.mode;
    EXPECT_EQ(visualRowText(state, p, kTextureMode), std::string("TEXTURE MODE..: ") + m.mode_text);
    EXPECT_EQ(visualRowText(state, p, kTransparency), m.transparency);
    EXPECT_EQ(visualRowText(state, p, kWrapDirection), m.wrap);
    EXPECT_EQ(visualRowText(state, p, kColour), m.colour);
    // The colour swatch is shown only in the colour-only mode, where the colour row ends empty and
    // the swatch stands in for the value.
    EXPECT_EQ(visualRowShowsSwatch(p), m.mode == TextureMode::ColourOnly);
  }
  EXPECT_EQ(visualRowText(state, p, kTranslucency), "TRANSLUCENCY..: YES");
  EXPECT_EQ(visualRowText(state, p, kQuality), "QUALITY.......: UNLITFLAT");
  EXPECT_EQ(visualRowText(state, p, kMaterial), "MATERIAL......: METAL");
  // A stored 1 flips the faces and reads "NO"; the stored 0 reads "YES".
  EXPECT_EQ(visualRowText(state, p, kFacesFlip), "FACES FLIP....: NO");
  p.flipFaces = false;
  EXPECT_EQ(visualRowText(state, p, kFacesFlip), "FACES FLIP....: YES");
}

TEST(VisualRows, SteppingWrapsWithinEachFieldsRange) {
  VisualPart p;
  p.textureMode = TextureMode::CylindricalWrap;
  // The four texture modes form a ring, so stepping past CylindricalWrap wraps to ColourOnly and
  // back again.
  ASSERT_TRUE(stepVisualRow(p, kTextureMode, 1));
  EXPECT_EQ(p.textureMode, TextureMode::ColourOnly);
  ASSERT_TRUE(stepVisualRow(p, kTextureMode, -1));
  EXPECT_EQ(p.textureMode, TextureMode::CylindricalWrap);
  ASSERT_TRUE(stepVisualRow(p, kTextureMode, 3));  // Space held: three steps
  // Three steps from CylindricalWrap pass ColourOnly and SixViews to reach FlatProjection.
  EXPECT_EQ(p.textureMode, TextureMode::FlatProjection);

  p.wrapDirection = WrapDirection::Bottom;
  stepVisualRow(p, kWrapDirection, 1);
  EXPECT_EQ(p.wrapDirection, WrapDirection::Back);
  stepVisualRow(p, kWrapDirection, -1);
  EXPECT_EQ(p.wrapDirection, WrapDirection::Bottom);

  p.quality = PartQuality::Wireframe;
  stepVisualRow(p, kQuality, -1);
  EXPECT_EQ(p.quality, PartQuality::Gouraud);

  // Two-valued fields toggle on every step, three steps included.
  stepVisualRow(p, kMaterial, 3);
  // Starting from false, three steps on material leave metal true, because a two-valued field
  // flips once per call, whatever the count.
  EXPECT_TRUE(p.metal);
  stepVisualRow(p, kTransparency, -1);
  stepVisualRow(p, kTranslucency, 1);
  stepVisualRow(p, kFacesFlip, 1);
  EXPECT_TRUE(p.transparent && p.translucent && p.flipFaces);

  const std::string before = formatPartLine(p);
  for (int32_t row : {-1, kName, kFrame, kPart, kSource, kMorph, kTexture, kColour, 7, 17})
    EXPECT_FALSE(stepVisualRow(p, row, 1)) << row;
  // Rows without a list of values refuse the step and leave every field as it was, which the
  // unchanged formatted line shows.
  EXPECT_EQ(formatPartLine(p), before);
}

TEST(VisualRows, FrameAndPartNumbersWrapAtBothEnds) {
  EXPECT_EQ(wrappedStep(1, -1, 1, 5), 5);  // a right click at frame 1 goes to the last frame
  EXPECT_EQ(wrappedStep(5, 1, 1, 5), 1);
  // From 1 in the range 1..2, three steps back go 2, 1, 2.
  EXPECT_EQ(wrappedStep(1, -3, 1, 2), 2);
  // A range of one value stays put.
  EXPECT_EQ(wrappedStep(1, 1, 1, 1), 1);
}

// Fields 1-based as the file numbers them.
std::vector<std::string> fields(const VisualPart& p) {
  std::vector<std::string> out;
  const std::string line = formatPartLine(p);
  size_t at = 0;
  for (;;) {
    // Every bar splits, so empty fields are kept, and the text after the last bar is taken to the
    // end through npos.
    const size_t bar = line.find('|', at);
    out.push_back(line.substr(at, bar == std::string::npos ? std::string::npos : bar - at));
    if (bar == std::string::npos) break;
    at = bar + 1;
  }
  return out;
}

// Which fields differ between two parts (1-based).
std::vector<int> changedFields(const VisualPart& a, const VisualPart& b) {
  std::vector<int> out;
  const auto fa = fields(a), fb = fields(b);
  // Only the common prefix is compared, so a field one line has and the other lacks is not
  // reported.
  for (size_t i = 0; i < fa.size() && i < fb.size(); ++i)
    if (fa[i] != fb[i]) out.push_back(static_cast<int>(i + 1));
  return out;
}

TEST(VisualRows, PastingOnARowCopiesThatPropertyOnly) {
  const VisualPart from = distinctPart();
  // The default part differs from distinctPart in each pasted field, so every expected change
  // shows.
  const VisualPart original = parsePartLine(defaultPartLine(4));
  const struct {
    int32_t row;
    std::vector<int> fields;
  } cases[] = {
      {kSource, {3}},      {kTarget, {30}},       {kMorph, {31}},        {kTexture, {2}},
      {kTextureMode, {4}}, {kTransparency, {11}}, {kTranslucency, {10}}, {kWrapDirection, {29}},
      {kQuality, {5}},     {kMaterial, {6}},      {kFacesFlip, {7}},     {kColour, {25, 26, 27, 28}},
  };
  for (const auto& c : cases) {
    VisualPart into = original;
    ASSERT_TRUE(pasteVisualRow(into, from, c.row)) << c.row;
    EXPECT_EQ(changedFields(original, into), c.fields) << c.row;
    // Each pasted field then carries the source's text exactly.
    for (int f : c.fields) EXPECT_EQ(fields(into)[f - 1], fields(from)[f - 1]) << c.row;
  }
  // Rows that are not properties refuse the paste and change nothing.
  for (int32_t row : {-1, kName, 1, kFrame, kPart, 7}) {
    VisualPart into = original;
    EXPECT_FALSE(pasteVisualRow(into, from, row)) << row;
    EXPECT_TRUE(changedFields(original, into).empty()) << row;
  }
}

TEST(VisualRows, PastingAwayFromTheListCopiesTheTexturePlacement) {
  const VisualPart from = distinctPart();
  const VisualPart original = parsePartLine(defaultPartLine(4));
  VisualPart into = original;
  // The texture placement is the texture scale and the anchors, fields 12 to 24.
  pasteTexturePlacement(into, from);
  std::vector<int> expected;
  // Only fields that really differ are expected, since a field already equal does not show as
  // changed.
  for (int f = 12; f <= 24; ++f)
    if (fields(original)[f - 1] != fields(from)[f - 1]) expected.push_back(f);
  EXPECT_EQ(changedFields(original, into), expected);
  EXPECT_EQ(into.anchors, from.anchors);
  // The scale now reads 31000, the value of distinctPart's field 12.
  EXPECT_EQ(into.textureScale, 31000);
}

TEST(VisualRows, TypedColoursAndPercentagesAreKeptInRange) {
  const struct {
    const char* text;
    std::array<int32_t, 3> colour;
  } colours[] = {{"", {255, 255, 255}}, {"10-20-30", {10, 20, 30}}, {"300-abc-7", {255, 0, 7}},
                 {"1-2", {1, 2, 0}},    {" 4 - 5 - 6 ", {4, 5, 6}}, {"99999999999-1-1", {0, 1, 1}},
                 {"-5-6", {0, 5, 6}}};
  // Empty text gives white. Values above 255 clamp to 255, text that is not a number or overflows
  // reads 0, a missing part reads 0, and spaces around parts are ignored. A leading dash splits
  // off an empty first part, so "-5-6" gives 0, 5, 6.
  for (const auto& c : colours) EXPECT_EQ(rgbFromText(c.text), c.colour) << c.text;
  EXPECT_EQ(rgbText({10, 20, 255}), "10-20-255");
  EXPECT_EQ(rgbFromText(rgbText({7, 8, 9})), (std::array<int32_t, 3>{7, 8, 9}));

  const struct {
    const char* text;
    int32_t percent;
  } morphs[] = {{"", 0}, {"50", 50}, {"150", 100}, {"-3", 0}, {"abc", 0}, {"12x", 0}};
  // Morph values clamp to 0..100, and any text that is not wholly a number reads 0.
  for (const auto& m : morphs) EXPECT_EQ(morphFromText(m.text), m.percent) << m.text;
}

TEST(VisualRows, AnchorsShownFollowTheTextureMode) {
  VisualPart p;
  p.textureMode = TextureMode::ColourOnly;
  EXPECT_TRUE(visibleAnchors(p).empty());
  // With no markers shown, no marker can be picked and the result is -1.
  EXPECT_EQ(nearestAnchor(p, 320, 130), -1);
  p.textureMode = TextureMode::SixViews;
  EXPECT_EQ(visibleAnchors(p), (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
  p.textureMode = TextureMode::CylindricalWrap;
  p.wrapDirection = WrapDirection::Top;
  // A cylindrical wrap shows only the marker of its wrap direction.
  EXPECT_EQ(visibleAnchors(p), std::vector<int32_t>{4});
  EXPECT_STREQ(anchorLabel(4), "TOP");
}

TEST(VisualRows, TheNearestMarkerIsChosenAndDragged) {
  VisualPart p;
  p.textureMode = TextureMode::SixViews;
  // Marker i takes anchors[2i] as its x offset and anchors[2i+1] as its y offset from the centre
  // (320, 130), so 100 and -40 put RIGHT at 420, 90.
  p.anchors[2] = 100;  // RIGHT at (420, 90)
  p.anchors[3] = -40;
  p.anchors[8] = -200;  // TOP at (120, 130)
  EXPECT_EQ(anchorMarker(p, 1).x, 420);
  EXPECT_EQ(anchorMarker(p, 1).y, 90);
  EXPECT_EQ(nearestAnchor(p, 410, 80), 1);
  EXPECT_EQ(nearestAnchor(p, 130, 140), 4);
  EXPECT_EQ(nearestAnchor(p, 330, 135), 0);  // BACK, and the others still at the centre: the first

  // x follows the movement, y the mouse row within 0..259 around the centre row 130.
  dragAnchor(p, 1, 25, 100);
  EXPECT_EQ(p.anchors[2], 125);
  EXPECT_EQ(p.anchors[3], -30);
  // Row 400 clamps to 259, so y becomes 259 - 130 = 129, while x loses 5.
  dragAnchor(p, 1, -5, 400);
  EXPECT_EQ(p.anchors[2], 120);
  EXPECT_EQ(p.anchors[3], 129);
  // Row -20 clamps to 0, giving 0 - 130 = -130.
  dragAnchor(p, 1, 0, -20);
  EXPECT_EQ(p.anchors[3], -130);
  EXPECT_EQ(p.anchors[8], -200);  // the other anchors stay
}

TEST(VisualRows, ARightDragScalesByOnePercentPerTenPixels) {
  VisualPart p;
  int32_t pixels = 25;
  dragTextureScale(p, pixels);
  EXPECT_EQ(p.textureScale, 25502);  // 25000 + 250, then + 252
  EXPECT_EQ(pixels, 5);              // what is left counts with the next movement
  pixels -= 15;
  // The carried 5 plus -15 is -10, one step down: 1 % of 25502 is 255, which leaves 25247.
  dragTextureScale(p, pixels);
  EXPECT_EQ(p.textureScale, 25247);
  EXPECT_EQ(pixels, 0);
  p.textureScale = 1;
  pixels = -100;
  dragTextureScale(p, pixels);
  // A scale of 1 does not shrink further, even after a long drag down.
  EXPECT_EQ(p.textureScale, 1);
  // The text divides by 1024, and 25600 is 25 times 1024.
  EXPECT_EQ(textureScaleText(25600), "25.000");
}

}  // namespace
}  // namespace quarn
