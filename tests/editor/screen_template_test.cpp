// Screen templates: rectangles of a picture found and classified by colour.

#include "editor/screen_template.h"

#include <gtest/gtest.h>

#include <vector>

#include "editor/ui_draw.h"
#include "tests/editor/editor_fixture.h"

namespace quarn {
namespace {

struct Picture {
  int32_t w = 64, h = 48;
  std::vector<uint8_t> p = std::vector<uint8_t>(64 * 48, 0);
  void fill(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t c) {
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) p[static_cast<size_t>(y * w + x)] = c;
  }
  void outline(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t c) {
    fill(x1, y1, x2, y1, c);
    fill(x1, y2, x2, y2, c);
    fill(x1, y1, x1, y2, c);
    fill(x2, y1, x2, y2, c);
  }
};

TEST(ScreenTemplate, RectanglesBecomeButtonsAndNumberedFieldsByColour) {
  Picture t;
  t.fill(2, 2, 20, 10, kTemplateButton);
  t.outline(30, 2, 50, 12, kTemplateAlternateButton);  // an outline counts once
  t.fill(2, 20, 12, 26, kTemplateParameterField);
  t.fill(20, 20, 30, 26, kTemplateParameterField);
  t.fill(40, 20, 50, 26, kTemplateNameField);
  t.fill(2, 35, 10, 40, 99);  // another colour: not part of the layout
  std::vector<TemplateItem> items = readScreenTemplate(t.p, t.w, t.h);
  ASSERT_EQ(items.size(), 5u);
  EXPECT_EQ(items[0].kind, TemplateItemKind::Button);
  EXPECT_EQ(items[0].rect.x1, 2);
  EXPECT_EQ(items[0].rect.x2, 20);
  EXPECT_EQ(items[0].rect.y2, 10);
  EXPECT_EQ(items[1].kind, TemplateItemKind::AlternateButton);
  EXPECT_EQ(items[1].rect.x2, 50);
  EXPECT_EQ(items[1].rect.y2, 12);
  EXPECT_EQ(items[2].kind, TemplateItemKind::ParameterField);
  EXPECT_EQ(items[2].label, 0);
  EXPECT_EQ(items[3].label, 1);
  EXPECT_EQ(items[4].kind, TemplateItemKind::NameField);
  EXPECT_EQ(items[4].label, 0);
  // A picture smaller than it says is read as empty rather than past its end.
  EXPECT_TRUE(readScreenTemplate(std::span<const uint8_t>(t.p.data(), 10), t.w, t.h).empty());
}

TEST(ScreenTemplate, FieldsTakeTheNextLabelOfTheirList) {
  auto field = [](TemplateItemKind kind, int32_t label) {
    TemplateItem item;
    item.kind = kind;
    item.label = label;
    return item;
  };
  struct Case {
    TemplateItem item;
    std::string_view label;
  } cases[] = {
      {field(TemplateItemKind::ParameterField, 0), "Position X"},
      {field(TemplateItemKind::ParameterField, 4), "Rotation Y"},
      {field(TemplateItemKind::ParameterField, 13), "Element ID"},
      {field(TemplateItemKind::ParameterField, 14), "Radius"},
      {field(TemplateItemKind::ParameterField, 15), ""},  // past the end of the list
      {field(TemplateItemKind::NameField, 0), "Name"},
      {field(TemplateItemKind::NameField, 3), "Brain"},
      {field(TemplateItemKind::NameField, 4), ""},
      {field(TemplateItemKind::Button, 0), ""},
  };
  for (const Case& c : cases) EXPECT_EQ(templateLabel(c.item), c.label) << c.label;
}

class ScreenTemplateDrawing : public test::EditorFixture {};

// A laid-out screen: buttons are registered, and each field box has its label written to its
// left in the dialog text colour, except a field past the end of its list.
TEST_F(ScreenTemplateDrawing, ButtonsAreRegisteredAndFieldsLabelled) {
  std::vector<uint8_t> pixels(static_cast<size_t>(kUiWidth * kUiHeight), 0);
  auto fill = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t c) {
    for (int32_t y = y1; y <= y2; ++y)
      for (int32_t x = x1; x <= x2; ++x) pixels[static_cast<size_t>(y * kUiWidth + x)] = c;
  };
  fill(20, 10, 120, 40, kTemplateButton);
  for (int32_t i = 0; i < 16; ++i) fill(300, 60 + i * 24, 400, 76 + i * 24, kTemplateParameterField);
  std::vector<TemplateItem> items = readScreenTemplate(pixels, kUiWidth, kUiHeight);
  ASSERT_EQ(items.size(), 17u);

  uiClear(*engine);
  clearButtons();
  const std::vector<int32_t> indices = drawScreenTemplate(*engine, items);
  ASSERT_EQ(indices.size(), 17u);
  EXPECT_EQ(indices[0], 0);
  EXPECT_EQ(indices[1], -1);
  EXPECT_EQ(hitTest(*engine, 70, 25), 0);

  const uint8_t text = skinColour(*engine, SkinColour::DialogText);
  ASSERT_NE(text, 0);
  auto textPixelsLeftOf = [&](const UiRect& r) {
    int n = 0;
    for (int32_t y = r.y1; y <= r.y2; ++y)
      for (int32_t x = r.x1 - 120; x < r.x1; ++x) n += uiPixels(*engine)[y * kUiWidth + x] == text;
    return n;
  };
  EXPECT_GT(textPixelsLeftOf(items[1].rect), 0);   // "Position X"
  EXPECT_GT(textPixelsLeftOf(items[15].rect), 0);  // "Radius"
  EXPECT_EQ(textPixelsLeftOf(items[16].rect), 0);  // no sixteenth label
  // The box itself is filled in the list colour.
  EXPECT_EQ(uiPixels(*engine)[70 * kUiWidth + 350], skinColour(*engine, SkinColour::ListBackground));
}

}  // namespace
}  // namespace quarn
