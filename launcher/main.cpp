// The launcher of a game folder: checks that an OpenGL context can be made (the 3D runtime the
// game needs), shows the main menu with notice.txt, and offers to play, to read readme.txt, to
// visit the ordering page; then shows the ordering dialog with order.txt. Programs it starts
// run on their own: it neither waits for them nor watches them. Any command-line argument
// leaves out the main menu.

#include <SDL2/SDL.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "launcher/launcher_screen.h"
#include "launcher/launcher_script.h"

extern char** environ;

namespace quarn::launcher {
namespace {

// The game program beside the launcher: "main" when the folder holds a program of that name
// (the name a launcher starts, which a renamed game program may take), else the "quarnexe" the
// executable compiler writes. And the desktop's opener for files and addresses.
constexpr const char* kMainProgram = "./main";
constexpr const char* kGameProgram = "./quarnexe";
constexpr const char* kOpener = "xdg-open";
constexpr const char* kOrderingPage = "https://quarn.example.com/kelp/orderfromgame.htm";
constexpr const char* kDriverPage = "https://docs.mesa3d.org/download.html";

enum ButtonId { kOk = 1, kCancel = 2, kOrderOnline = 1000, kOrderExit = 1032, kHelp = 1033 };

bool scriptedRun = false;

// Starts a program without waiting for it; a program that cannot be started is reported.
void start(const std::vector<std::string>& command) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::string line;
  for (const std::string& a : command) line += (line.empty() ? "" : " ") + a;
  pid_t pid = 0;
  int error = posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ);
  if (error != 0) {
    std::string text = "Couldn't start " + line + ": " + std::strerror(error);
    logLine(text);
    if (!scriptedRun) SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Quarn", text.c_str(), nullptr);
    return;
  }
  logLine("started " + line);
}

// Whether the 3D runtime is there: an OpenGL 3.3 core context can be made, as the game makes it.
bool openGlAvailable() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_Window* w = SDL_CreateWindow("", 0, 0, 16, 16, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
  if (!w) return false;
  SDL_GLContext context = SDL_GL_CreateContext(w);
  bool ok = context != nullptr;
  if (context) SDL_GL_DeleteContext(context);
  SDL_DestroyWindow(w);
  return ok;
}

int run(int argc) {
  std::vector<ScriptLine> script;
  const char* scriptFile = std::getenv("LAUNCHER_SCRIPT");
  scriptedRun = scriptFile && *scriptFile;
  if (scriptedRun) {
    std::string error;
    if (!readScript(scriptFile, script, error)) {
      logLine("LAUNCHER_SCRIPT: " + error);
      return 2;
    }
  }
  bool runtime = openGlAvailable();
  LauncherScreen screen(std::move(script), scriptedRun);
  if (!screen.open()) return 1;

  if (!runtime) {
    logLine("no OpenGL context can be made");
    Dialog missing{
        "runtime missing dialog",
        {"DirectX 8 or higher was not detected on this machine",
         "You need to download and install DirectX 8  or higher", "from Microsoft to play this game."},
        false,
        "",
        {{kOk, "Download DirectX Drivers"}, {kCancel, "Exit"}}};
    screen.show(missing, [](int id) {
      if (id == kOk) start({kOpener, kDriverPage});
      return id == kOk;
    });
  }

  bool quit = false;
  if (argc < 2) {
    Dialog menu{
        "main menu",
        {},
        true,
        "notice.txt",
        {{kOk, "PLAY GAME"}, {kOrderOnline, "Order Online"}, {kHelp, "Help/ReadMe"}, {kCancel, "Exit"}}};
    int answer = screen.show(menu, [](int id) {
      switch (id) {
        case kOk:
          start({access(kMainProgram, X_OK) == 0 ? kMainProgram : kGameProgram});
          return false;
        case kOrderOnline:
          start({kOpener, kOrderingPage});
          return true;
        case kHelp:
          start({kOpener, "readme.txt"});
          return true;
        default:
          return false;
      }
    });
    // Exit, like the window's close box, ends the launcher without the ordering dialog.
    quit = answer != kOk;
  }
  if (!quit) {
    Dialog ordering{
        "ordering dialog", {}, true, "order.txt", {{kOrderOnline, "Order Online"}, {kOrderExit, "Exit"}}};
    screen.show(ordering, [](int id) {
      if (id == kOrderOnline) start({kOpener, kOrderingPage});
      return id == kOrderOnline;
    });
  }
  return 0;
}

}  // namespace
}  // namespace quarn::launcher

int main(int argc, char** argv) {
  (void)argv;
  // Started programs are never waited for: the system reaps them.
  std::signal(SIGCHLD, SIG_IGN);
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    quarn::launcher::logLine(std::string("SDL cannot start: ") + SDL_GetError());
    return 1;
  }
  int status = quarn::launcher::run(argc);
  SDL_Quit();
  return status;
}
