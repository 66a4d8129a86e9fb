#pragma once
// One project opened by the shell: loaded with the engine's own project reader into an engine
// memory of its own, edited in memory, and saved back with the engine's crash-safe saver.
//
// A project that does not load cleanly (unreadable, or with anything the reader had to skip or
// default) is refused for editing: saving it would write the defaulted project over the
// user's file. The shell's working brain files are numbered apart from those a running quarn
// uses, and removed when the project is closed.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/engine_memory.h"
#include "core/string_state.h"
#include "project/project_state.h"

namespace quarn::shell {

class ShellProject {
 public:
  // baseDirectory: the studio folder with a trailing "/".
  explicit ShellProject(std::string baseDirectory);
  ~ShellProject();
  ShellProject(const ShellProject&) = delete;
  ShellProject& operator=(const ShellProject&) = delete;

  // Loads an existing project. False, with the reason in problem(), when the file is missing,
  // unreadable, or read only in part (the reader's warnings are kept in warnings()).
  bool open(const std::string& path);
  // A new project from the studio's defaults: the default camera and an empty brain.
  void createNew(const std::string& path, std::string_view header);
  // Saves to the path it was opened from. False, with the reason in problem(), when the save
  // failed; the previous files are then unchanged.
  bool save();

  const std::string& path() const { return path_; }
  const std::string& baseDirectory() const { return base_; }
  const std::string& problem() const { return problem_; }
  const std::vector<std::string>& warnings() const { return warnings_; }

  int32_t elementCount() const { return project_.elementCount(); }
  std::string field(int32_t element, int32_t n);
  // False (the line unchanged) when the line would grow past the engine's line capacity.
  bool setField(int32_t element, int32_t n, std::string_view value);
  // The whole element line as the project keeps it in memory (absolute paths).
  std::string line(int32_t element) const;

  // A fresh working brain file holding `content`; its path (for field 4), or empty when it
  // could not be written (then problem() says why).
  std::string newWorkingBrain(std::string_view content);

  const EngineMemory& memory() const { return *memory_; }
  StringState& strings() { return *strings_; }
  ProjectState& state() { return project_; }
  const ProjectContext& context() const { return context_; }

 private:
  void removeWorkingBrains();

  std::string base_;
  std::string path_;
  std::string problem_;
  std::vector<std::string> warnings_;
  std::unique_ptr<EngineMemory> memory_;
  std::unique_ptr<StringState> strings_;
  ProjectState project_;
  ProjectContext context_;
  int32_t firstWorkingBrain_ = 0;
};

}  // namespace quarn::shell
