// quarn-shell: the editor shell. With a command it does that one thing (shell_commands.h);
// without one, or with only a project file, it opens its window (shell_window.h).

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "shell/shell_commands.h"
#include "shell/shell_window.h"

namespace {

namespace fs = std::filesystem;

// --studio DIR, else $QUARN_STUDIO, else the folder quarn-shell lies in; with a trailing "/".
std::string studioFolder(const std::string& given) {
  std::string folder = given;
  if (folder.empty()) {
    if (const char* env = std::getenv("QUARN_STUDIO"); env != nullptr && *env != '\0') folder = env;
  }
  std::error_code ec;
  if (folder.empty()) folder = fs::read_symlink("/proc/self/exe", ec).parent_path().string();
  fs::path canonical = fs::weakly_canonical(fs::absolute(folder, ec), ec);
  std::string text = canonical.string();
  if (!text.ends_with("/")) text += "/";
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string studio;
  if (!args.empty() && args[0] == "--studio") {
    if (args.size() < 2) {
      std::cerr << "quarn-shell: --studio needs a folder\n";
      return quarn::shell::kUsage;
    }
    studio = args[1];
    args.erase(args.begin(), args.begin() + 2);
  }
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h" || args[0] == "help")) {
    std::cout << quarn::shell::helpText(args.size() > 1 ? args[1] : "");
    return quarn::shell::kOk;
  }
  std::string base = studioFolder(studio);
  std::error_code ec;
  if (!fs::is_directory(base, ec)) {
    std::cerr << "quarn-shell: " << base << ": the studio folder does not exist\n";
    return quarn::shell::kFailed;
  }
  // No command, or only a project: the window.
  if (args.empty() || (args.size() == 1 && args[0].ends_with(".prj"))) {
    std::string project;
    if (!args.empty()) project = fs::absolute(args[0], ec).lexically_normal().string();
    return quarn::shell::runShellWindow(base, project);
  }
  return quarn::shell::runCommand(args, base, std::cout, std::cerr);
}
