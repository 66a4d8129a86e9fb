/*
 * Runs the self-executable editor, a paged list of entries with a loading image, a completion
 * image, a project and an on/off switch, beside seven buttons. `run` loads the working list and
 * the current paths, then turns events into actions. Mouse moves update the hint strip, keys and
 * button clicks go to `press`, and clicks on list cells go to `clickCell`. The working list is
 * saved before and reloaded after each browser opened from a cell, and saved when the screen
 * closes. Creating the executable instead saves, calls the `compile` callback and ends the screen.
 */
#include "editor/executable_screen.h"

#include <algorithm>
#include <cstdio>

#include "core/engine.h"
#include "core/file_bytes.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/picture_browser.h"
#include "editor/project_browser.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "project/current_paths.h"
#include "project/multi_project_list.h"
#include "project/project_session.h"

namespace quarn {

namespace {

constexpr const char* kButtons[] = {"Previous Page (PagUp)", "Next Page (PagDn)",     "Load List (L)",
                                    "Save List (S)",         "Create Executable (X)", "Reset List",
                                    "Executable Name"};
// `press` takes a hit index as one of these values. That depends on `draw` adding the buttons in
// this order right after `clearButtons`.
enum Button { kPrevious, kNext, kLoad, kSave, kCreate, kReset, kName };
// The highest valid first row, so a page never runs past the last entry.
constexpr int32_t kLastFirstEntry = kListEntries - kListRowsPerPage;
// The picture browser's category for .bmp pictures.
constexpr int32_t kBmpCategory = 0;
constexpr uint8_t kSwitchedOnColour = 218;

// Zero-padded to three digits: 7 gives "007".
std::string threeDigits(int32_t n) {
  char text[16];
  std::snprintf(text, sizeof text, "%03d", n);
  return text;
}

// The first 8 characters of the file name, without folder and extension.
std::string shortFileName(const std::string& path) {
  std::string name = fileNameOf(path);
  size_t dot = name.find_last_of('.');
  if (dot != std::string::npos) name.resize(dot);
  // "landscape.bmp" gives "landscap": extension cut, then at most 8 characters.
  return name.substr(0, 8);
}

class ExecutableScreen {
 public:
  ExecutableScreen(Engine& engine, const std::function<void(Engine&)>& compile)
      : engine_(engine), compile_(compile), base_(engine.paths.baseDirectory->str()) {}
  void run();

 private:
  void draw();
  void drawStatus(const std::string& text);
  void save() {
    // An empty name stands for the working list under `base_`, in `load` as well.
    if (!saveList(list_, "", base_))
      engine_.log.warn("Couldn't write the working list " + workingListPath(base_));
  }
  void load() { loadList(list_, "", base_); }
  void clickCell(ListCell cell);
  bool press(int32_t button);  // false when the screen leaves

  Engine& engine_;
  std::function<void(Engine&)> compile_;
  std::string base_;
  MultiProjectList list_;
  int32_t first_ = 0;
  std::string hint_;
};

void ExecutableScreen::drawStatus(const std::string& text) {
  hint_ = text;
  // Keeps the text in `hint_` so `draw` can repeat it; it does not present, so callers must.
  uiFillRect(engine_, 110, 4, 594, 20, skinColour(engine_, SkinColour::TitleStrip));
  uiDrawText(engine_, 114, 5, text, skinColour(engine_, SkinColour::ButtonText));
}

void ExecutableScreen::draw() {
  uiClear(engine_);
  clearButtons();
  drawPanel(engine_, 0, 0, 639, 479, true);
  for (int32_t i = 0; i < 7; ++i) {
    // Buttons are 26 pixels high on a 28-pixel pitch from y = 29.
    int32_t y = 29 + 28 * i;
    int32_t index = addButton(engine_, 420, y, 620, y + 26, ButtonStyle::Normal);
    buttonLabel(engine_, kButtons[i], index);
  }
  uint8_t text = skinColour(engine_, SkinColour::ButtonText);
  uiFillRect(engine_, 420, 304, 620, 336, skinColour(engine_, SkinColour::ListBackground));
  uiDrawCentred(engine_, 520, 312,
                "Page " + std::to_string(first_ / kListRowsPerPage + 1) + " of " + std::to_string(kListPages),
                text);
  uint8_t cell = skinColour(engine_, SkinColour::ListBackground);
  for (int32_t k = 0; k < kListRowsPerPage; ++k) {
    int32_t y = 28 + 22 * k;
    // `first_` stays within 0..kLastFirstEntry through `press`, so first_ + k indexes a real
    // entry.
    const std::string& entry = list_.entries[first_ + k];
    uiDrawText(engine_, 16, y, threeDigits(first_ + k + 1), text);
    // These spans must match the column ranges tested in `listCellAt`.
    const int32_t columns[3][2] = {{64, 156}, {160, 252}, {256, 348}};
    const int fields[3] = {list_field::kLoadingImage, list_field::kCompleteImage, list_field::kProject};
    for (int c = 0; c < 3; ++c) {
      uiFillRect(engine_, columns[c][0], y, columns[c][1], y + 16, cell);
      uiDrawText(engine_, columns[c][0] + 2, y + 1, shortFileName(listField(entry, fields[c])), text);
    }
    uiFillRect(engine_, 352, y, 396, y + 16, entrySwitchedOn(entry) ? kSwitchedOnColour : cell);
  }
  // The last hint survives redraws; the title only shows until a hint is set.
  drawStatus(hint_.empty() ? "SELF-EXECUTABLE EDITOR" : hint_);
  uiPresent(engine_);
}

void ExecutableScreen::clickCell(ListCell cell) {
  int32_t index = first_ + cell.row;
  std::string& entry = list_.entries[index];
  switch (cell.column) {
    case ListColumn::LoadingImage:
    case ListColumn::CompleteImage: {
      int field =
          cell.column == ListColumn::LoadingImage ? list_field::kLoadingImage : list_field::kCompleteImage;
      std::string current = listField(entry, field);
      // An empty field opens the browser in the base images folder.
      if (current.empty()) current = base_ + "images/black_.bmp";
      // The working list is written before the browser opens and read again after it returns.
      save();
      size_t slash = current.find_last_of('/');
      std::string chosen =
          browsePictures(engine_, slash == std::string::npos ? base_ : current.substr(0, slash + 1),
                         kBmpCategory, "Choose a .bmp cutscene");
      load();
      // Taken from `list_` again by index rather than through `entry`, because `load` has just
      // refilled the list.
      if (!chosen.empty()) setListField(list_.entries[index], field, chosen);
      break;
    }
    case ListColumn::Project: {
      save();
      std::string chosen = browseProjects(engine_);
      load();
      if (!chosen.empty()) setListField(list_.entries[index], list_field::kProject, chosen);
      break;
    }
    case ListColumn::Switch:
      toggleEntry(list_, index);
      break;
    default:
      break;
  }
}

bool ExecutableScreen::press(int32_t button) {
  switch (button) {
    case kPrevious:
      // Clamped paging: Previous stops at row 0, Next at `kLastFirstEntry`.
      first_ = std::max(0, first_ - kListRowsPerPage);
      break;
    case kNext:
      first_ = std::min(kLastFirstEntry, first_ + kListRowsPerPage);
      break;
    case kLoad: {
      std::string chosen = selectFile(engine_, savedListFolder(base_), "*.mlv");
      // No message for a cancelled selection, only for a chosen list that could not be read.
      if (!chosen.empty() && loadList(list_, chosen, base_) != ListRead::Loaded)
        editorMessageBox(engine_, "The list '" + chosen + "' cannot be read", " OK ", "");
      break;
    }
    case kSave: {
      uint8_t text = skinColour(engine_, SkinColour::DialogText);
      uint8_t field = skinColour(engine_, SkinColour::ListBackground);
      std::string name = textInput(engine_, 300, text, field, "", "Save the current projects list as..");
      // An empty name cancels the save.
      if (name.empty()) break;
      std::string path = savedListFolder(base_) + name + ".mlv";
      // " YES " is button 1, so only Enter or YES overwrites an existing file.
      if (fileIsPresent(path) &&
          editorMessageBox(engine_, "Using the name '" + name + "' you overwrite an existing list, continue?",
                           " YES ", " NO! ") != 1)
        break;
      if (!saveList(list_, path, base_))
        editorMessageBox(engine_, "The list could not be saved as '" + path + "'", " OK ", "");
      break;
    }
    case kCreate:
      // Answering false ends `run`, and `open` stays false there, so the list is not saved a
      // second time.
      save();
      compile_(engine_);
      return false;
    case kReset:
      // " YES " is button 2 here, so Enter answers NO and keeps the list.
      if (editorMessageBox(engine_, "Are you sure you want to reset the current list?", " NO ", " YES ") == 2)
        resetList(list_, base_);
      break;
    case kName: {
      std::string& title = engine_.session->paths.lines[current_path::kGameTitle];
      uint8_t text = skinColour(engine_, SkinColour::DialogText);
      uint8_t field = skinColour(engine_, SkinColour::ListBackground);
      title =
          textInput(engine_, 500, text, field, title, "Self-executable minimized window name (32 chrs max.)");
      // The title is cut to `kGameTitleMax` before the paths are saved.
      if (title.size() > kGameTitleMax) title.resize(kGameTitleMax);
      if (!SaveCurrentPaths(engine_.session->paths, base_))
        engine_.log.warn("Couldn't write " + currentPathsFile(base_));
      break;
    }
    default:
      break;
  }
  return true;
}

void ExecutableScreen::run() {
  if (loadList(list_, "", base_) == ListRead::Unreadable)
    engine_.log.warn("The working list " + workingListPath(base_) +
                     " cannot be read; the default list is used");
  LoadCurrentPaths(engine_.session->paths, base_);
  draw();
  UiInput input(engine_);
  UiEvent e;
  bool open = true;
  while (open && input.next(e)) {
    if (e.moved) {
      std::string hint = listHint(listCellAt(e.x, e.y), first_);
      if (hint != hint_) {
        drawStatus(hint);
        uiPresent(engine_);
      }
    }
    int32_t button = -1;
    if (e.key) {
      // Setting bit 0x20 folds ASCII capitals to lower case, so 'L' and 'l' both load.
      char c = static_cast<char>(e.character | 0x20);
      if (e.scanCode == kScanPageUp)
        button = kPrevious;
      else if (e.scanCode == kScanPageDown)
        button = kNext;
      else if (c == 'l')
        button = kLoad;
      else if (c == 's')
        button = kSave;
      else if (c == 'x')
        button = kCreate;
    }
    if (e.leftClick) {
      int32_t hit = hitTest(engine_, e.x, e.y);
      // Closing leaves the loop with `open` still true, so the working list is saved.
      if (hit == kCloseBoxHit) break;
      if (hit >= 0) button = hit;
      ListCell cell = listCellAt(e.x, e.y);
      // Cells are only handled when no button was hit. A click on the Number column still redraws,
      // though `clickCell` does nothing for it.
      if (button < 0 && cell.row >= 0) {
        clickCell(cell);
        draw();
      }
    }
    if (button >= 0) {
      open = press(button);
      if (open) draw();
    }
  }
  if (open) save();
}

}  // namespace

ListCell listCellAt(int32_t x, int32_t y) {
  ListCell cell;
  if (y < 28) return cell;
  int32_t k = (y - 28) / 22;
  // Rows are 17 pixels high on a 22-pixel pitch from y = 28. y = 60 gives k = 1 and lies within
  // 66, so it is row 1. y = 70 gives k = 1 but falls in the gap, so no cell.
  if (k >= kListRowsPerPage || y > 28 + 22 * k + 16) return cell;
  if (x >= 16 && x <= 56)
    cell.column = ListColumn::Number;
  else if (x >= 64 && x <= 156)
    cell.column = ListColumn::LoadingImage;
  else if (x >= 160 && x <= 252)
    cell.column = ListColumn::CompleteImage;
  else if (x >= 256 && x <= 348)
    cell.column = ListColumn::Project;
  else if (x >= 352 && x <= 396)
    cell.column = ListColumn::Switch;
  else
    return cell;
  // The row is only set once a column matched, so a click between columns leaves the cell's row as
  // default-constructed.
  cell.row = k;
  return cell;
}

std::string listHint(ListCell cell, int32_t firstEntry) {
  switch (cell.column) {
    case ListColumn::LoadingImage:
      return "Select image to use as 'loading' message";
    case ListColumn::CompleteImage:
      return "Select image to use as 'load complete' message (default_ = skip)";
    case ListColumn::Project:
      // Overall entry 0, not the first row of the page, is the entry point.
      if (firstEntry + cell.row == 0) return "Select the project to compile as entry point";
      return "Select the project to compile as sub-project " + threeDigits(firstEntry + cell.row + 1);
    case ListColumn::Switch:
      return "Switch project compilation On/Off";
    default:
      return "SELF-EXECUTABLE EDITOR";
  }
}

void executableEditor(Engine& engine, const std::function<void(Engine&)>& compile) {
  // The screen exists only for this call; its list and hint are not kept between calls.
  ExecutableScreen(engine, compile).run();
}

}  // namespace quarn
