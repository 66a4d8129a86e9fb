// Screen templates: rectangles of a picture found and classified by colour.

#include "editor/screen_template.h"

#include <gtest/gtest.h>

#include <vector>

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

}  // namespace
}  // namespace quarn
