#pragma once
// The executable compiler: the switched-on entries of the working multi-project list become a
// game folder, base + "quarnexe/", that plays them in order on another machine (app/game_player).
//
// The folder is emptied first (its files only: links are removed, never followed, and
// sub-folders stay). Each level is loaded, its boundaries prepared and its brains compiled; a
// level whose project cannot be read or whose brains fail is left out with a message and the
// others go on. Every file a level uses is copied in under its hash name, scrambled; the level
// itself is saved as levelNNN.prj (NNN its list position + 1) and scrambled. Then come the game
// program with the game's title, the data files, multilev.ini, the loading images, the
// launcher and its texts.

#include <string>

namespace quarn {

struct Engine;

inline constexpr const char* kGameFolderName = "quarnexe/";
// Where the build puts the programs a game folder gets: the game program and the launcher.
inline constexpr const char* kRuntimeFolderName = "runtime/";
inline constexpr const char* kGameProgramName = "quarnexe";
inline constexpr const char* kLauncherName = "launcher";

enum class CompileOutcome {
  Aborted,        // the user did not confirm
  NothingToDo,    // no entry is switched on: the folder stays empty
  FolderRefused,  // the game folder could not be emptied or is not a folder of its own
  WriteFailed,    // a file could not be written: the game is incomplete (said so)
  Compiled,
};

CompileOutcome compileExecutable(Engine& engine);

}  // namespace quarn
