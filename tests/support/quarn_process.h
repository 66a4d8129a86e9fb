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

// Starts `program` with `args` in `folder`, with SDL_VIDEODRIVER=offscreen, the audio muted and
// `env` added to the environment; waits up to `timeoutSeconds`. A quiet run sends the
// program's standard error to /dev/null.
ProcessResult runProgram(const std::filesystem::path& program, const std::filesystem::path& folder,
                         const std::vector<std::string>& args, const std::map<std::string, std::string>& env = {},
                         int timeoutSeconds = 60, bool quiet = false);

// A copy of the built studio folder (binary, data, demo projects) in `target`, without what
// a run leaves there.
void copyStudio(const std::filesystem::path& target);

}  // namespace quarn::test
