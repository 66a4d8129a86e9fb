#pragma once
// Runs the real quarn binary in a folder, headless, as the end-to-end tests do.

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace quarn::test {

struct ProcessResult {
  int exitCode = -1;  // -1 when it did not end normally (signal or timeout)
  bool timedOut = false;
};

// A started program that the test can signal while it runs.
class RunningProgram {
 public:
  // Starts `program` with `args` in `folder`, with SDL_VIDEODRIVER=offscreen, the audio muted
  // and `env` added to the environment. A quiet run sends the program's standard error to
  // /dev/null.
  RunningProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                 const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                 bool quiet = false);
  // Kills a program still running, so that no test leaves one behind.
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  bool started() const { return pid_ > 0; }
  void signal(int sig);
  // Waits up to `timeoutMs` until the program has its own handler for `sig` in place (a signal
  // sent before that would end it the default way, which tests of leaving must not mistake).
  bool catches(int sig, int timeoutMs);
  // Waits for the end up to `timeoutMs`; a program still running then is killed (timedOut).
  ProcessResult wait(int timeoutMs);

 private:
  int pid_ = -1;
};

// Starts the program as RunningProgram does and waits up to `timeoutSeconds` for its end.
ProcessResult runProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                         const std::vector<std::string>& args,
                         const std::map<std::string, std::string>& env = {}, int timeoutSeconds = 60,
                         bool quiet = false);

// Waits up to `timeoutMs` until no copy of the program holds `folder`: a running copy keeps
// the folder's lock file locked until it has ended. False when one still holds it.
bool folderReleased(const std::filesystem::path& folder, int timeoutMs);

// A copy of the built studio folder (binary, data, demo projects) in `target`, without what
// a run leaves there.
void copyStudio(const std::filesystem::path& target);

}  // namespace quarn::test
