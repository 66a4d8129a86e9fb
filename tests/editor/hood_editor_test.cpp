// The hood editor's band lines: the nearer line follows a click, within the screen and never
// closer than the minimum gap to the other line.

#include "editor/hood_editor.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(HoodEditor, TheNearerBandLineMovesAndKeepsItsGap) {
  const struct {
    HoodBand band;
    int32_t row;
    HoodBand moved;
  } kCases[] = {
      {{0, 479}, 200, {200, 479}},    // the top line is nearer
      {{0, 479}, 300, {0, 300}},      // the bottom line is nearer
      {{100, 300}, 200, {200, 300}},  // a tie moves the top line
      {{100, 110}, 106, {100, 107}},  // the bottom line cannot come up into the gap
      {{100, 300}, 299, {100, 299}}, {{100, 300}, 600, {100, 479}},  // rows beyond the screen are clamped
      {{100, 300}, -5, {0, 300}},    {{100, 107}, 103, {100, 107}},  // nor the top line go down into it
  };
  for (const auto& c : kCases) {
    const HoodBand b = movedHoodBand(c.band, c.row);
    EXPECT_EQ(b.top, c.moved.top) << c.band.top << "-" << c.band.bottom << " @" << c.row;
    EXPECT_EQ(b.bottom, c.moved.bottom) << c.band.top << "-" << c.band.bottom << " @" << c.row;
  }
  EXPECT_EQ(steppedHoodType(0, -1), 4);
  EXPECT_EQ(steppedHoodType(4, 1), 0);
  EXPECT_EQ(steppedHoodType(2, 1), 3);
}

}  // namespace
}  // namespace quarn
