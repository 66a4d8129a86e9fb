/*
 * Runs the shell's own SDL window: a list of the open project's elements, a status area and a
 * column of buttons. No project stays open between actions: each edit opens the file through
 * ShellProject, applies one change, saves it and rereads the list. The first thirteen buttons edit
 * the project in place, and the rest start a quarn task on the selected element. runShellWindow
 * prepares the engine in the studio folder, runs ShellScreen until Esc, the close box or the end
 * of input, and then takes the window down.
 */
#include "shell/shell_window.h"

#include <SDL2/SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/engine.h"
#include "core/file_bytes.h"
#include "editor/editor_messages.h"
#include "editor/file_selector.h"
#include "editor/list_chooser.h"
#include "editor/text_input.h"
#include "editor/ui_draw.h"
#include "editor/ui_input.h"
#include "editor/ui_panels.h"
#include "platform/automation_script.h"
#include "platform/display_setup.h"
#include "platform/input_waits.h"
#include "platform/leave_request.h"
#include "platform/panel_image.h"
#include "platform/platform_state.h"
#include "project/current_paths.h"
#include "shell/brain_check.h"
#include "shell/element_edits.h"
#include "shell/element_fields.h"
#include "shell/quarn_tasks.h"
#include "shell/shell_project.h"
#include "shell/studio_paths.h"
#include "world/element_line.h"

namespace quarn::shell {

namespace {

namespace fs = std::filesystem;

constexpr uint8_t kTextColour = 255;
constexpr int32_t kListLeft = 12;
constexpr int32_t kListRight = 484;
constexpr int32_t kListTop = 44;
constexpr int32_t kRowPitch = 14;
constexpr int32_t kRows = 24;
// 44 + 24 * 14 + 12 = 392, just under the list; five status lines at 14 pixels end at 462.
constexpr int32_t kStatusTop = kListTop + kRows * kRowPitch + 12;
constexpr int32_t kStatusLines = 5;
constexpr int32_t kButtonLeft = 496;
constexpr int32_t kButtonRight = 632;
constexpr int32_t kButtonTop = 36;
constexpr int32_t kButtonPitch = 22;
// 16 << 20 bytes caps how much of a picked brain file is read before it is copied into a working
// brain.
constexpr size_t kMaxBrainBytes = 16u << 20;

// One list row as text, filled by reload from the kind, name and aspect fields.
struct Row {
  std::string kind;
  std::string name;
  std::string aspect;
};

// The numeric fields the "Number" button offers, with the labels the editor shows.
const std::vector<std::pair<std::string, int32_t>>& numberFields() {
  // The numbers are field indexes within an element line, as passed to ShellProject::field and
  // setField.
  static const std::vector<std::pair<std::string, int32_t>> fields = {
      {"Position X", 5},  {"Position Y", 6},  {"Position Z", 7},  {"Rotation X", 11}, {"Rotation Y", 12},
      {"Rotation Z", 13}, {"Velocity X", 17}, {"Velocity Y", 18}, {"Velocity Z", 19}, {"Spin X", 23},
      {"Spin Y", 24},     {"Spin Z", 25},     {"Credits", 29},    {"Element ID", 31}, {"Radius", 32},
      {"Scale X", 42},    {"Scale Y", 43},    {"Scale Z", 44},
  };
  return fields;
}

// Holds the shown copy of the project (rows_, problem_), the selection and scroll position, and
// the buttons. rows_ is rebuilt from disk after every action.
class ShellScreen {
 public:
  ShellScreen(Engine& engine, std::string base, std::string project)
      : engine_(engine), base_(std::move(base)), project_(std::move(project)) {}

  void run();

 private:
  // One button: its caption, and the work run when it is clicked.
  struct Action {
    std::string caption;
    std::function<void()> perform;
  };

  void reload();
  void draw();
  void status(const std::string& text);
  // Opens the project, applies an edit and saves it; the edit answers "" or why not.
  void edit(const std::function<std::string(ShellProject&)>& change, const std::string& done);
  bool haveSelection();
  void startTask(int32_t runMode);
  std::string pickFile(const std::string& folder, const std::string& pattern);

  void newProject();
  void openProject();
  void addElement();
  void setNumber();
  void checkProjectBrains();

  Engine& engine_;
  std::string base_;
  std::string project_;
  std::vector<Row> rows_;
  std::string problem_;  // why the project cannot be shown
  int32_t selected_ = 0;
  int32_t first_ = 0;
  std::vector<std::string> status_;
  std::vector<Action> actions_;
};

void ShellScreen::status(const std::string& text) {
  size_t start = 0;
  // Splitting on '\n' with start <= size keeps an empty last piece, so "a\nb" gives two lines and
  // "a\n" gives "a" and then an empty one.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    std::string line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Wrapped to the list's width; the newest lines stay.
    for (const std::string& part : uiWrapLines(engine_, line, kListRight - kListLeft))
      status_.push_back(part);
    if (end == std::string::npos) break;
    start = end + 1;
  }
  while (status_.size() > static_cast<size_t>(kStatusLines)) status_.erase(status_.begin());
  // What the screen says is what a user reads: the log keeps it for scripts and tests.
  engine_.log.shown(text);
}

void ShellScreen::reload() {
  rows_.clear();
  problem_.clear();
  if (project_.empty()) {
    problem_ = "No project: New makes one, Open picks one.";
    return;
  }
  // The project is opened anew from disk each time, so the list always mirrors the saved file.
  ShellProject project(base_);
  if (!project.open(project_)) {
    problem_ = project.problem();
    return;
  }
  for (int32_t e = 0; e < project.elementCount(); ++e) {
    std::optional<int32_t> kind = kindOfName(project.field(e, line_field::kKind));
    // A kind field that kindOfName does not know is shown as "?".
    rows_.push_back({std::string(kind ? nameOfKind(*kind) : "?"), project.field(e, line_field::kName),
                     shownPath(project.field(e, line_field::kAspect), base_)});
  }
  // Keeps the selection inside the new list: with 3 rows and selected_ 5 it becomes 2, and with no
  // rows it becomes 0.
  selected_ = std::clamp(selected_, 0, std::max(0, static_cast<int32_t>(rows_.size()) - 1));
}

void ShellScreen::draw() {
  uiClear(engine_);
  clearButtons();
  drawPanel(engine_, 0, 0, 639, 479, true);
  uiDrawCentred(engine_, 320, 13, "quarn-shell: " + shownPath(project_, base_), kTextColour);
  uiFillRect(engine_, kListLeft - 4, kListTop - 4, kListRight, kListTop + kRows * kRowPitch,
             skinColour(engine_, SkinColour::ListBackground));
  if (!problem_.empty()) {
    uiDrawWrapped(engine_, kListLeft, kListTop, kListRight - 8, kListTop + kRows * kRowPitch, problem_,
                  kTextColour);
  }
  // Scrolls just far enough to keep the selection visible: selected_ 30 with first_ 0 makes first_
  // 7, so rows 7 to 30 are drawn.
  if (selected_ < first_) first_ = selected_;
  if (selected_ >= first_ + kRows) first_ = selected_ - kRows + 1;
  for (int32_t r = 0; r < kRows && first_ + r < static_cast<int32_t>(rows_.size()); ++r) {
    int32_t e = first_ + r;
    const Row& row = rows_[static_cast<size_t>(e)];
    int32_t y = kListTop + r * kRowPitch;
    if (e == selected_)
      uiFillRect(engine_, kListLeft - 4, y - 1, kListRight, y + kRowPitch - 2,
                 skinColour(engine_, SkinColour::ButtonFill));
    uiDrawText(engine_, kListLeft, y, std::to_string(e), kTextColour);
    uiDrawText(engine_, kListLeft + 32, y, row.kind, kTextColour);
    uiDrawText(engine_, kListLeft + 112, y, row.name.substr(0, 24), kTextColour);
    uiDrawText(engine_, kListLeft + 280, y, row.aspect.substr(0, 28), kTextColour);
  }
  for (size_t i = 0; i < status_.size(); ++i)
    uiDrawText(engine_, kListLeft, kStatusTop + static_cast<int32_t>(i) * kRowPitch, status_[i], kTextColour);
  for (size_t i = 0; i < actions_.size(); ++i) {
    int32_t y = kButtonTop + static_cast<int32_t>(i) * kButtonPitch;
    // Index 13 is "Test run"; from there on the buttons start quarn tasks and use the alternate
    // style.
    bool task = i >= 13;
    // run takes hitTest's result as an index into actions_, so the buttons are added here in
    // actions_ order, right after clearButtons.
    int32_t b = addButton(engine_, kButtonLeft, y, kButtonRight, y + kButtonPitch - 2,
                          task ? ButtonStyle::Alternate : ButtonStyle::Normal);
    buttonLabel(engine_, actions_[i].caption, b);
  }
  uiPresent(engine_);
}

bool ShellScreen::haveSelection() {
  if (!rows_.empty()) return true;
  status("Open a project first.");
  return false;
}

// Saves only when change returns "", so a refused edit leaves the file as it was. The list is
// reread either way, and the status shows done or the reason.
void ShellScreen::edit(const std::function<std::string(ShellProject&)>& change, const std::string& done) {
  ShellProject project(base_);
  if (!project.open(project_)) {
    status(project.problem());
    return;
  }
  std::string problem = change(project);
  if (problem.empty() && !project.save()) problem = project.problem();
  status(problem.empty() ? done : problem);
  reload();
}

std::string ShellScreen::pickFile(const std::string& folder, const std::string& pattern) {
  std::error_code ec;
  // Falls back to the studio folder when the wanted subfolder does not exist.
  std::string start = fs::is_directory(base_ + folder, ec) ? base_ + folder : base_;
  return selectFile(engine_, start, pattern);
}

void ShellScreen::startTask(int32_t runMode) {
  if (!haveSelection()) return;
  // The shell's own script is not the task's: a test gives the task one through
  // QUARN_TASK_SCRIPT.
  std::map<std::string, std::string> environment = {{"QUARN_SCRIPT", ""}};
  if (const char* script = std::getenv("QUARN_TASK_SCRIPT"); script != nullptr)
    environment["QUARN_SCRIPT"] = script;
  status(std::string(taskDescription(runMode)) + "...");
  // Draws before the blocking task so the "..." status is on screen while quarn runs.
  draw();
  // The task gets the selected element's index along with the project path.
  TaskOutcome task = runQuarnTask(base_, project_, runMode, selected_, environment);
  if (!task.problem.empty())
    status(task.problem);
  else if (runMode == 1)
    status(task.endedNormally ? "Test run ended normally." : "The test run did not end normally.");
  else
    status(std::string(taskDescription(runMode)) + ": done (quarn's exit status " +
           std::to_string(task.exitStatus) + ").");
  // The task may have changed the project file, so the list is reread.
  reload();
}

void ShellScreen::newProject() {
  std::string name =
      textInput(engine_, 400, kTextColour, 0, "", "Name of the new project (in projects/myprj/)");
  if (name.empty()) return;
  // These characters are refused so the name stays a single file inside projects/myprj/.
  if (name.find_first_of("/\\|") != std::string::npos) {
    status("A project name cannot hold '/', '\\' or '|'.");
    return;
  }
  // ".prj" is added unless already there: "ship" becomes projects/myprj/ship.prj.
  std::string path = base_ + "projects/myprj/" + name + (name.ends_with(".prj") ? "" : ".prj");
  std::error_code ec;
  // An existing file is not overwritten; it is only opened.
  if (fs::exists(path, ec)) {
    status(path + ": already exists; opened as it is.");
  } else {
    fs::create_directories(base_ + "projects/myprj", ec);
    ShellProject project(base_);
    project.createNew(path, "");
    if (!project.save()) {
      status(project.problem());
      return;
    }
    status("Created " + shownPath(path, base_) + ".");
  }
  project_ = path;
  selected_ = 0;
  reload();
}

void ShellScreen::openProject() {
  std::string path = pickFile("projects/", "*.prj");
  if (path.empty()) return;
  project_ = path;
  selected_ = 0;
  reload();
  // A failed load leaves problem_ set by reload, and that reason is shown instead.
  status(problem_.empty() ? "Opened " + shownPath(path, base_) + "." : problem_);
}

void ShellScreen::addElement() {
  if (!haveSelection()) return;
  std::vector<std::string> kinds;
  // Kinds 0 to 13 less kind 4 give 13 names. The chosen index is a position in this list, not a
  // kind number (choice 4 is kind 5), so the name is mapped back through kindOfName.
  for (int32_t k = 0; k < 14; ++k)
    if (k != 4) kinds.emplace_back(nameOfKind(k));
  int32_t choice = chooseFromList(engine_, "Kind of the new element", kinds);
  if (choice < 0) return;
  std::optional<int32_t> kind = kindOfName(kinds[static_cast<size_t>(choice)]);
  std::string name = textInput(engine_, 400, kTextColour, 0, "", "Name of the new element");
  if (name.empty() || !kind) return;
  std::string problem = checkFieldValue(line_field::kName, name);
  if (!problem.empty()) {
    status(problem);
    return;
  }
  // The new element goes right after the selected one.
  int32_t position = selected_ + 1;
  edit(
      [&](ShellProject& project) {
        std::string p = insertElement(project, newElementLine(base_, *kind, name), position);
        if (!p.empty()) return p;
        // Each new element gets its own empty working brain file in its brain field.
        std::string brain = project.newWorkingBrain("");
        if (brain.empty()) return project.problem();
        project.setField(position, line_field::kBrain, brain);
        return std::string();
      },
      "Added " + name + " as element " + std::to_string(position) + ".");
  // Moves the selection onto the new element, held to the last row if the list came back shorter.
  selected_ = std::min(position, static_cast<int32_t>(rows_.size()) - 1);
}

void ShellScreen::setNumber() {
  if (!haveSelection()) return;
  // Opened here only to show each field's current value in the chooser and as the input's starting
  // text.
  ShellProject project(base_);
  if (!project.open(project_)) {
    status(project.problem());
    return;
  }
  std::vector<std::string> items;
  for (const auto& [label, field] : numberFields())
    items.push_back(label + " = " + project.field(selected_, field));
  int32_t choice =
      chooseFromList(engine_, "Which number of " + rows_[static_cast<size_t>(selected_)].name, items);
  if (choice < 0) return;
  const auto& [label, field] = numberFields()[static_cast<size_t>(choice)];
  std::string value = textInput(engine_, 300, kTextColour, 0, project.field(selected_, field), label);
  // The value is checked before edit, so an invalid number never opens the project for writing.
  std::string problem = checkFieldValue(field, value);
  if (!problem.empty()) {
    status(label + ": " + problem);
    return;
  }
  int32_t element = selected_;
  int32_t n = field;
  edit(
      [&](ShellProject& p) {
        return p.setField(element, n, value) ? "" : std::string("the line is too long");
      },
      label + " of " + rows_[static_cast<size_t>(selected_)].name + " is " + value + ".");
}

void ShellScreen::checkProjectBrains() {
  if (!haveSelection()) return;
  ShellProject project(base_);
  if (!project.open(project_)) {
    status(project.problem());
    return;
  }
  // Only reads the brains; nothing here saves the project.
  BrainCheck check = checkBrains(project);
  std::string text = std::to_string(check.checked) + " brains checked, " +
                     std::to_string(check.problems.size()) + " with errors";
  for (const BrainProblem& p : check.problems) {
    // A copy, so only the shown text gets the studio-relative path.
    BrainProblem local = p;
    local.file = shownPath(local.file, base_);
    text += "\n" + formatProblem(local);
  }
  status(text);
  if (!check.problems.empty()) {
    // Selects the element of the first error so the list shows where it is.
    selected_ = check.problems.front().element;
    // The first error in a box that waits for the user, with its line.
    BrainProblem first = check.problems.front();
    first.file = shownPath(first.file, base_);
    editorMessageBox(engine_, formatProblem(first), " OK ", "");
  }
}

void ShellScreen::run() {
  auto selectedName = [this] {
    return rows_.empty() ? std::string() : rows_[static_cast<size_t>(selected_)].name;
  };
  // Shared by the Aspect, Sound and Brain file buttons. Aspect and sound store the picked path as
  // it is. For the brain, the picked file's bytes are copied into a new working brain file and the
  // field points at that copy.
  auto setPath = [this, selectedName](int32_t field, const std::string& folder, const std::string& pattern) {
    if (!haveSelection()) return;
    std::string file = pickFile(folder, pattern);
    if (file.empty()) return;
    int32_t element = selected_;
    edit(
        [&](ShellProject& p) {
          if (field != line_field::kBrain)
            return p.setField(element, field, file) ? std::string() : std::string("the line is too long");
          std::string content;
          if (readFileBytes(file, kMaxBrainBytes, content) != FileRead::Ok) return file + ": cannot be read";
          std::string working = p.newWorkingBrain(content);
          if (working.empty()) return p.problem();
          p.setField(element, field, working);
          return std::string();
        },
        nameOfField(field) + " of " + selectedName() + " is " + shownPath(file, base_) + ".");
  };
  actions_ = {
      {"New", [this] { newProject(); }},
      {"Open", [this] { openProject(); }},
      {"Add", [this] { addElement(); }},
      {"Remove",
       [this, selectedName] {
         if (!haveSelection()) return;
         int32_t e = selected_;
         edit([e](ShellProject& p) { return removeElement(p, e); }, "Removed " + selectedName() + ".");
       }},
      {"Duplicate",
       [this, selectedName] {
         if (!haveSelection()) return;
         int32_t e = selected_;
         edit([e](ShellProject& p) { return duplicateElement(p, e, ""); },
              "Duplicated " + selectedName() + ".");
       }},
      {"Move up",
       [this] {
         if (!haveSelection() || selected_ == 0) return;
         int32_t e = selected_;
         edit([e](ShellProject& p) { return moveElement(p, e, e - 1); }, "Moved up.");
         // Moves the selection with the element, so repeated clicks keep moving the same element.
         selected_ = e - 1;
       }},
      {"Move down",
       [this] {
         if (!haveSelection() || selected_ + 1 >= static_cast<int32_t>(rows_.size())) return;
         int32_t e = selected_;
         edit([e](ShellProject& p) { return moveElement(p, e, e + 1); }, "Moved down.");
         selected_ = e + 1;
       }},
      {"Name",
       [this, selectedName] {
         if (!haveSelection()) return;
         std::string name = textInput(engine_, 400, kTextColour, 0, selectedName(), "Name of the element");
         std::string problem = checkFieldValue(line_field::kName, name);
         if (!problem.empty()) {
           status(problem);
           return;
         }
         int32_t e = selected_;
         edit(
             [&](ShellProject& p) {
               return p.setField(e, line_field::kName, name) ? "" : std::string("too long");
             },
             "Renamed to " + name + ".");
       }},
      {"Aspect", [setPath] { setPath(line_field::kAspect, "", "*.*"); }},
      {"Sound", [setPath] { setPath(line_field::kSound, "sounds/", "*.wav"); }},
      {"Brain file", [setPath] { setPath(line_field::kBrain, "brains/", "*.brn"); }},
      {"Number", [this] { setNumber(); }},
      {"Check brains", [this] { checkProjectBrains(); }},
      {"Test run", [this] { startTask(1); }},
      {"Brain editor", [this] { startTask(13); }},
      {"Parameters", [this] { startTask(5); }},
      {"Virtual editor", [this] { startTask(3); }},
      {"Visual editor", [this] { startTask(7); }},
      {"Collisions", [this] { startTask(2); }},
  };

  reload();
  // A project that fails to load at start shows its reason in the status as well as in the list.
  if (!problem_.empty()) status(problem_);
  // Waits for buttons and keys held when the window opened, so they are not read as the first
  // click or key.
  waitMouseReleased(engine_);
  waitKeysReleased(engine_);
  UiInput input(engine_);
  UiEvent e;
  for (;;) {
    draw();
    if (!input.next(e)) break;
    if (e.key && e.scanCode == kScanEsc) break;
    if (e.key && e.scanCode == kScanUp && selected_ > 0) --selected_;
    if (e.key && e.scanCode == kScanDown && selected_ + 1 < static_cast<int32_t>(rows_.size())) ++selected_;
    // Key events end here; only left clicks reach the button and list tests.
    if (!e.leftClick) continue;
    int32_t hit = hitTest(engine_, e.x, e.y);
    if (hit == kCloseBoxHit) break;
    if (hit >= 0 && hit < static_cast<int32_t>(actions_.size())) {
      waitMouseReleased(engine_);
      actions_[static_cast<size_t>(hit)].perform();
      continue;
    }
    // A click at y = 44 + 3 * 14 + 5 = 91 falls in row first_ + 3; rows below the list's end are
    // ignored.
    if (e.x >= kListLeft - 4 && e.x < kListRight && e.y >= kListTop && e.y < kListTop + kRows * kRowPitch) {
      int32_t row = first_ + (e.y - kListTop) / kRowPitch;
      if (row < static_cast<int32_t>(rows_.size())) selected_ = row;
    }
  }
  clearButtons();
  uiClearDisplay(engine_);
}

// Starts from the project in the studio's current-paths file, but only if that file still exists;
// otherwise "" makes the window show "No project".
std::string lastProject(const std::string& base) {
  CurrentPaths paths;
  LoadCurrentPaths(paths, base);
  std::string path = paths.lines[current_path::kProject];
  std::error_code ec;
  return fs::is_regular_file(path, ec) ? path : "";
}

}  // namespace

int runShellWindow(const std::string& base, const std::string& projectPath) {
  installLeaveHandlers();
  // The window works in the studio folder as quarn does: config.ini, data/ and the lock.
  if (chdir(base.c_str()) != 0) return 1;
  AutomationSettings automation = readAutomationSettings();
  Engine engine(LaunchParameters{}, automation);
  if (!automation.scriptFile.empty()) {
    AutomationScript script;
    std::string error;
    if (!loadAutomationScript(automation.scriptFile, script, error)) {
      std::fprintf(stderr, "quarn-shell: QUARN_SCRIPT: %s\n", error.c_str());
      // A script that does not load ends with status 2, before any display is opened.
      return 2;
    }
    engine.platform->script = std::make_unique<ScriptPlayer>(std::move(script));
  }
  // The engine's paths point into the studio folder before the font and panel image are loaded
  // from data/.
  assign(*engine.paths.baseDirectory, base);
  assign(*engine.paths.dataDirectory, base + "data/");
  assign(*engine.paths.tempFilePath, base + "temp.tmp");
  std::string data = base + "data/";
  loadFont(engine.font, engine.memory, data + "font.fnt", FontRole::Editor, engine.log);
  loadPanelImage(engine.memory, engine.platform->panelPalette, data + "panels.pcx", engine.log);
  // Stays 1 when the display cannot be opened, so the window never runs.
  int status = 1;
  if (openDisplay(engine)) {
    engine.platform->dialogs.setParentWindow(engine.platform->window.window());
    ShellScreen(engine, base, projectPath.empty() ? lastProject(base) : projectPath).run();
    status = 0;
  }
  PlatformState& platform = *engine.platform;
  // Teardown goes script, presenter, dialog parent, then the window, all before SDL_Quit.
  platform.script.reset();
  platform.presenter.attach(nullptr);
  platform.dialogs.setParentWindow(nullptr);
  platform.window.close();
  SDL_Quit();
  return status;
}

}  // namespace quarn::shell
