#pragma once
// The self-executable editor screen (RunMode 6): the multi-project list, 20 entries a page over
// 25 pages, with a loading image, a load-complete image, a project and an on/off box per entry,
// and the buttons that load, save and reset the list, name the game and start the compilation.
// The working copy (data/multilev.ini) is written whenever the screen leaves or opens a browser.

#include <cstdint>
#include <functional>
#include <string>

namespace quarn {

struct Engine;

inline constexpr int32_t kListRowsPerPage = 20;
inline constexpr int32_t kListPages = 25;

// Which part of the screen lies under (x, y): the entry row (-1 for none) and its column.
enum class ListColumn { None, Number, LoadingImage, CompleteImage, Project, Switch };
struct ListCell {
  int32_t row = -1;
  ListColumn column = ListColumn::None;
};
ListCell listCellAt(int32_t x, int32_t y);

// The status line's hint for a cell of the page starting at entry `firstEntry`.
std::string listHint(ListCell cell, int32_t firstEntry);

// Runs the screen; `compile` performs the compilation (the screen leaves after it).
void executableEditor(Engine& engine, const std::function<void(Engine&)>& compile);

}  // namespace quarn
