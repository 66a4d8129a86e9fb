/*
 * Builds the stand-alone game from a multi-project list by running the engine's compiler task on
 * it. compileList loads the list and keeps the bytes of the studio's working list. It then saves
 * the loaded list over that working list and runs quarn in RunMode 6, passing a script and a log
 * through the environment. Afterwards it reads the log into messages and puts the working list
 * back, or removes it when none existed before.
 */
#include "shell/list_compile.h"

#include <filesystem>
#include <optional>

#include "core/file_bytes.h"
#include "core/staged_file.h"
#include "project/multi_project_list.h"
#include "shell/quarn_tasks.h"

namespace quarn::shell {

namespace {

// 16 << 20 is 16,777,216 bytes, the cap for reading both the working list and the log.
constexpr size_t kMaxListBytes = 16u << 20;
constexpr std::string_view kCompiledMessage = "The stand-alone version of the multi-project is in";
constexpr int32_t kExecutableCompiler = 6;

}  // namespace

ListCompile compileList(const std::string& base, const std::string& listPath) {
  ListCompile result;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(listPath, ec)) {
    result.problem = listPath + ": no such list file";
    return result;
  }
  MultiProjectList list;
  if (loadList(list, listPath, base) != ListRead::Loaded) {
    result.problem = listPath + ": cannot be read as a multi-project list";
    return result;
  }
  // The user's working copy, put back whatever happens to the compilation.
  std::string working = workingListPath(base);
  // Stays empty when no working list existed; in that case the copy written below is removed
  // afterwards instead of restored.
  std::optional<std::string> kept;
  std::string bytes;
  if (readFileBytes(working, kMaxListBytes, bytes) == FileRead::Ok)
    kept = bytes;
  else if (std::filesystem::exists(working, ec)) {
    result.problem = working + ": the working list cannot be read, so it is not replaced";
    return result;
  }
  if (!saveList(list, working, base)) {
    result.problem = working + ": cannot be written";
    return result;
  }

  std::string script = base + "temp/shell-compile.script";
  std::string log = base + "temp/shell-compile.log";
  // The log is removed first, so lines left by an earlier compilation cannot be read as this
  // one's.
  std::filesystem::create_directories(base + "temp", ec);
  std::filesystem::remove(log, ec);
  replaceFile(script, "1 tap X\n");
  // The script and log paths reach quarn only through QUARN_SCRIPT and QUARN_LOG in the child's
  // environment.
  TaskOutcome task =
      runQuarnTask(base, listPath, kExecutableCompiler, 0, {{"QUARN_SCRIPT", script}, {"QUARN_LOG", log}});

  std::string logText;
  if (readFileBytes(log, kMaxListBytes, logText) == FileRead::Ok) {
    size_t start = 0;
    while (start < logText.size()) {
      size_t end = logText.find('\n', start);
      std::string line = logText.substr(start, end == std::string::npos ? std::string::npos : end - start);
      // The log holds the compiler's messages and the engine's warnings, one a line. Progress
      // notices and the confirmation come and go; the rest is what the user needs to read.
      if (line.starts_with(kCompiledMessage)) result.compiled = true;
      if (!line.empty() && !line.ends_with("please wait...") &&
          !line.starts_with("Executable compilation.") &&
          !line.starts_with("Do you want to include Screen Saver"))
        result.messages.push_back(line);
      if (end == std::string::npos) break;
      start = end + 1;
    }
  }
  std::filesystem::remove(script, ec);
  std::filesystem::remove(log, ec);
  // This runs whether or not the task succeeded. A failure to restore is added to messages and
  // does not set problem.
  if (kept ? !replaceFile(working, *kept) : !std::filesystem::remove(working, ec))
    result.messages.push_back(working + ": the working list could not be put back");
  // A start or wait problem reported by runQuarnTask takes precedence over a nonzero exit status.
  // The messages gathered above are returned either way.
  if (!task.problem.empty())
    result.problem = task.problem;
  else if (task.exitStatus != 0)
    result.problem = "quarn ended with status " + std::to_string(task.exitStatus);
  return result;
}

}  // namespace quarn::shell
