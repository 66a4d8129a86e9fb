/*
 * Opens, creates and saves one project for the shell on the engine's own loader and saver, in an
 * engine memory private to this object. A project loads only when the reader raised no warning,
 * and every change goes to disk only through save(). Each working brain file this object writes
 * gets a number from a per-process range, and the destructor deletes that whole range.
 */
#include "shell/shell_project.h"

#include <unistd.h>

#include <filesystem>

#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "project/collision_file.h"
#include "project/project_file.h"
#include "project/working_brains.h"
#include "world/element_line.h"

namespace quarn::shell {

namespace {

// Working brain numbers of a running quarn count up from 1; the shell's start far above them
// and differ by process, so that a shell and a quarn in one studio never share a file.
int32_t firstWorkingNumber() { return 1000000 + static_cast<int32_t>(getpid() % 1000000) * 64; }

}  // namespace

// The members are built in declaration order, so memory_ exists before strings_ is made over it;
// the project's lines are then taken from strings_'s stack and given back in the destructor.
ShellProject::ShellProject(std::string baseDirectory)
    : base_(std::move(baseDirectory)),
      memory_(std::make_unique<EngineMemory>()),
      strings_(std::make_unique<StringState>(*memory_)) {
  takeProjectLines(project_, strings_->stack);
  context_.baseDirectory = base_;
  // Reader and saver warnings reach warnings_ through this lambda, which holds `this`; that is one
  // reason the class cannot be copied.
  context_.warn = [this](std::string_view w) { warnings_.emplace_back(w); };
  firstWorkingBrain_ = firstWorkingNumber();
  // Working brain numbers handed out for this project start at firstWorkingBrain_, so
  // removeWorkingBrains can sweep from there up to nextWorkingBrain. For pid 12345 the first
  // number is 1000000 + 12345 * 64 = 1790080.
  project_.nextWorkingBrain = firstWorkingBrain_;
}

ShellProject::~ShellProject() {
  // The working brains are deleted before the lines go back to the string stack.
  removeWorkingBrains();
  releaseProjectLines(project_, strings_->stack);
}

void ShellProject::removeWorkingBrains() {
  // The error_code overload keeps a number whose file was never written, or is already gone, from
  // throwing.
  std::error_code ec;
  for (int32_t n = firstWorkingBrain_; n < project_.nextWorkingBrain; ++n)
    std::filesystem::remove(base_ + "brains/" + std::to_string(n) + ".bra", ec);
}

bool ShellProject::open(const std::string& path) {
  path_ = path;
  // Warnings from an earlier open are dropped, because below any warning at all refuses the
  // project.
  warnings_.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    problem_ = path + ": is a folder, not a project file";
    return false;
  }
  if (!std::filesystem::exists(path, ec)) {
    problem_ = path + ": no such project (quarn-shell new makes one)";
    return false;
  }
  ProjectLoad load = LoadProject(*memory_, *strings_, project_, context_, path);
  if (load != ProjectLoad::Loaded) {
    problem_ = path + ": cannot be read as a project";
    for (const std::string& w : warnings_) problem_ += "\n  " + w;
    return false;
  }
  // LoadProject can answer Loaded and still have skipped or defaulted parts; those warnings make
  // open fail so the defaults are never saved over the user's file.
  if (!warnings_.empty()) {
    problem_ = path + ": read only in part, so it is left as it is:";
    for (const std::string& w : warnings_) problem_ += "\n  " + w;
    return false;
  }
  return true;
}

void ShellProject::createNew(const std::string& path, std::string_view header) {
  path_ = path;
  // With lastElement 0 the project holds only element 0, the camera line.
  project_.lastElement = 0;
  assign(project_.line(0), defaultCameraLine(base_));
  project_.headerText = std::string(header);
  std::string brain = newWorkingBrain("");
  setField(0, line_field::kBrain, brain);
}

bool ShellProject::save() {
  std::error_code ec;
  std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  // A bare file name has an empty parent and skips this check.
  if (!folder.empty() && !std::filesystem::is_directory(folder, ec)) {
    problem_ = path_ + ": the folder " + folder.string() + " does not exist";
    return false;
  }
  if (!SaveProject(*memory_, *strings_, project_, context_, path_)) {
    problem_ = path_ + ": could not be saved (the previous file is unchanged)";
    return false;
  }
  return true;
}

std::string ShellProject::field(int32_t element, int32_t n) {
  return lineFieldText(*strings_, project_.line(element), n);
}

bool ShellProject::setField(int32_t element, int32_t n, std::string_view value) {
  return setLineField(*strings_, project_.line(element), n, value);
}

std::string ShellProject::line(int32_t element) const { return project_.line(element).str(); }

std::string ShellProject::newWorkingBrain(std::string_view content) {
  std::string working = NextWorkingBrainPath(project_, context_);
  if (!replaceFile(working, content)) {
    problem_ = working + ": the working brain file cannot be written";
    return "";
  }
  return working;
}

}  // namespace quarn::shell
