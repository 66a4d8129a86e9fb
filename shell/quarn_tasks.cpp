/*
 * Runs the engine for one editor task and reports how it ended. A fixed table maps task names to
 * RunMode numbers and descriptions for the three lookups. runQuarnTask writes runmode.ini and
 * clears any old temp/wasok.dat. It then forks a child that adjusts its environment, changes into
 * the studio folder and execs quarn, waits for the child, and reads the exit status and
 * temp/wasok.dat.
 */
#include "shell/quarn_tasks.h"

#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "core/file_bytes.h"
#include "core/staged_file.h"

namespace quarn::shell {

namespace {

// RunModes 4 and 10 to 12 have no name here, so the shell's task command cannot start them.
constexpr std::array<TaskName, 11> kTasks = {{
    {"run", 1, "test-run the project"},
    {"collisions", 2, "collision channel editor"},
    {"virtual", 3, "virtual editor (place elements in the 3D view)"},
    {"parameters", 5, "element parameter editor"},
    {"compiler", 6, "executable compiler screen"},
    {"visual", 7, "visual editor"},
    {"explode", 8, "explode tool"},
    {"rename", 9, "animation rename tool"},
    {"brain", 13, "brain text editor"},
    {"area", 14, "the element's active display area"},
    {"background", 15, "the project's background image"},
}};

}  // namespace

std::optional<int32_t> runModeOfTask(std::string_view name) {
  for (const TaskName& t : kTasks)
    if (t.name == name) return t.runMode;
  return std::nullopt;
}

std::string taskNames() {
  std::string all;
  for (const TaskName& t : kTasks)
    all += "  " + std::string(t.name) + std::string(12 - t.name.size(), ' ') + std::string(t.what) + "\n";
  return all;
}

std::string_view taskDescription(int32_t runMode) {
  for (const TaskName& t : kTasks)
    if (t.runMode == runMode) return t.what;
  return "";
}

TaskOutcome runQuarnTask(const std::string& base, const std::string& projectPath, int32_t runMode,
                         int32_t element, const std::map<std::string, std::string>& environment) {
  TaskOutcome outcome;
  std::string program = base + "quarn";
  if (access(program.c_str(), X_OK) != 0) {
    outcome.problem = program + ": the engine is not there (or cannot be run)";
    return outcome;
  }
  // Three CRLF-ended lines: the project path, the RunMode and the element. For example,
  // "/p/a.prj\r\n1\r\n0\r\n" is a test run of element 0.
  std::string file =
      projectPath + "\r\n" + std::to_string(runMode) + "\r\n" + std::to_string(element) + "\r\n";
  if (!replaceFile(base + "runmode.ini", file)) {
    outcome.problem = base + "runmode.ini: cannot be written";
    return outcome;
  }
  std::error_code ec;
  std::filesystem::create_directories(base + "temp", ec);
  // A wasok.dat of an earlier run must not count for this one, whatever quarn does.
  std::filesystem::remove(base + "temp/wasok.dat", ec);

  pid_t pid = fork();
  if (pid < 0) {
    outcome.problem = std::string("quarn cannot be started: ") + std::strerror(errno);
    return outcome;
  }
  // The child changes only its own environment and working folder; the shell's own stay as they
  // were.
  if (pid == 0) {
    for (const auto& [name, value] : environment) {
      if (value.empty())
        unsetenv(name.c_str());
      else
        setenv(name.c_str(), value.c_str(), 1);
    }
    // Exit code 127 from the child marks a failed chdir or exec; the parent reports any exit
    // status of 127 as "could not be run".
    if (chdir(base.c_str()) != 0) _exit(127);
    execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  outcome.started = true;
  int status = 0;
  // waitpid is retried when a signal interrupts it. Any other error gives up with started already
  // set to true.
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.problem = std::string("waiting for quarn failed: ") + std::strerror(errno);
      return outcome;
    }
  }
  if (WIFEXITED(status)) {
    outcome.exitStatus = WEXITSTATUS(status);
    if (outcome.exitStatus == 127) outcome.problem = program + ": could not be run";
  } else if (WIFSIGNALED(status)) {
    outcome.problem = std::string("quarn was ended by signal ") + std::to_string(WTERMSIG(status));
  }
  std::string wasok;
  // The file is read whatever the exit status was, so endedNormally depends only on whether it
  // starts with "wasok".
  if (readFileBytes(base + "temp/wasok.dat", 4096, wasok) == FileRead::Ok)
    outcome.endedNormally = wasok.starts_with("wasok");
  return outcome;
}

}  // namespace quarn::shell
