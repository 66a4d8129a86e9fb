#pragma once
// The command-line form of the shell: one command a call, for scripts and CI.

#include <ostream>
#include <string>
#include <vector>

namespace quarn::shell {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;  // refused, or the checked brains hold errors
inline constexpr int kUsage = 2;   // the command line itself is wrong

// args: the command and its arguments (the options before the command already taken off);
// baseDirectory: the studio folder with a trailing "/".
int runCommand(const std::vector<std::string>& args, const std::string& baseDirectory, std::ostream& out,
               std::ostream& err);

// The help of one command, or of the whole program when `command` is empty or unknown.
std::string helpText(const std::string& command);

}  // namespace quarn::shell
