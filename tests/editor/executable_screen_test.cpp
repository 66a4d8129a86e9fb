// Where the list's screen finds its cells, and the hint each cell gives.

#include "editor/executable_screen.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

TEST(ExecutableScreen, CellsAndTheirHints) {
  struct Case {
    int32_t x, y, first;
    int32_t row;
    std::string hint;
  } cases[] = {
      {100, 30, 0, 0, "Select image to use as 'loading' message"},
      {200, 50, 0, 1, "Select image to use as 'load complete' message (default_ = skip)"},
      {300, 30, 0, 0, "Select the project to compile as entry point"},
      {300, 30, 20, 0, "Select the project to compile as sub-project 021"},
      {300, 28 + 22 * 19 + 16, 480, 19, "Select the project to compile as sub-project 500"},
      {370, 72, 0, 2, "Switch project compilation On/Off"},
      {370, 28 + 17, 0, -1, "SELF-EXECUTABLE EDITOR"},       // between two rows
      {60, 30, 0, -1, "SELF-EXECUTABLE EDITOR"},             // between two columns
      {500, 100, 0, -1, "SELF-EXECUTABLE EDITOR"},           // the buttons
      {100, 28 + 22 * 20, 0, -1, "SELF-EXECUTABLE EDITOR"},  // below the last row
  };
  for (const Case& c : cases) {
    ListCell cell = listCellAt(c.x, c.y);
    EXPECT_EQ(cell.row, c.row) << c.x << "," << c.y;
    EXPECT_EQ(listHint(cell, c.first), c.hint) << c.x << "," << c.y;
  }
}

}  // namespace
}  // namespace quarn
