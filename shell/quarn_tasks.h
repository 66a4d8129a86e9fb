#pragma once
// Starting quarn for one task, as its editor shell: runmode.ini names the project, the task
// (RunMode) and an element; quarn runs in the studio folder, performs the task and exits; a test
// run proves that it ended normally by leaving "wasok" in temp/wasok.dat.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quarn::shell {

struct TaskName {
  std::string_view name;
  int32_t runMode;
  std::string_view what;
};

// The tasks by the names the shell's commands use ("run", "brain", "parameters" ...).
std::optional<int32_t> runModeOfTask(std::string_view name);
std::string taskNames();
std::string_view taskDescription(int32_t runMode);

struct TaskOutcome {
  bool started = false;
  int exitStatus = -1;         // -1 when quarn did not exit by itself
  bool endedNormally = false;  // a test run: temp/wasok.dat holds "wasok"
  std::string problem;         // why it could not be started, or what went wrong
};

// Writes runmode.ini in the studio folder and runs the studio's quarn there, waiting for its
// end. `environment` is added to the shell's own; a variable given as empty is taken out. The project path is
// written as given (absolute paths work from any folder).
TaskOutcome runQuarnTask(const std::string& baseDirectory, const std::string& projectPath, int32_t runMode,
                         int32_t element, const std::map<std::string, std::string>& environment = {});

}  // namespace quarn::shell
