#pragma once
// The finished game: a folder without runmode.ini holding level001.prj, level002.prj ... The
// player runs sub-project 1, then whichever sub-project the brains ask for with `exit`, until
// they ask for the end screen (-2, 0 or a sub-project that is missing) or to leave (-3). Between
// sub-projects it shows the loading image or cut-scene video of multilev.ini and carries the
// globals over in globvars.dat; a brain's `resume` brings back a saved world.

#include <cstdint>
#include <string>

namespace quarn {

struct Engine;

// Plays the game folder, then shows the end screen and waits for any input, unless the game
// ended with exit -3 or the program was asked to leave.
void playGame(Engine& engine);

// "level" + n in three digits + ".prj".
std::string subProjectFileName(int32_t n);

// The loading and load-complete images of sub-project n from the text of multilev.ini: line n,
// fields 1 and 2 separated by "|". A missing line or field gives an empty name.
struct LevelImages {
  std::string loading;
  std::string complete;
};
LevelImages levelImages(std::string_view multilev, int32_t n);

// Whether a load-complete image name means "no pause after loading": black_.bmp in any case,
// in any folder.
bool skipsLoadComplete(std::string_view path);

}  // namespace quarn
