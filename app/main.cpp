#include <string_view>

#include "app/startup.h"
#include "platform/box_process.h"

int main(int argc, char** argv) {
  // The program started again only to show a message box for the program (see box_process.h).
  if (argc == 2 && std::string_view(argv[1]) == quarn::kMessageBoxArgument)
    return quarn::runMessageBoxProcess();
  return quarn::runProgram(argc, argv);
}
