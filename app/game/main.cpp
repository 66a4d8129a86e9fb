// The game program of a game folder (`quarnexe`): it always plays the folder it lies in, from
// wherever it is started, so a game folder can be moved or renamed and still play.

#include <unistd.h>

#include <filesystem>
#include <string_view>

#include "app/startup.h"
#include "platform/box_process.h"

int main(int argc, char** argv) {
  if (argc == 2 && std::string_view(argv[1]) == quarn::kMessageBoxArgument)
    return quarn::runMessageBoxProcess();
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && chdir(self.parent_path().c_str()) != 0) {
    // The folder cannot be entered: the program plays the current folder instead.
  }
  return quarn::runProgram(argc, argv, quarn::ProgramRole::Game);
}
