#pragma once
// Process entry: start-up, the main driver and shutdown, in that order.

namespace quarn {

// Which program runs: the studio's `quarn`, which performs the task runmode.ini names (or plays
// the folder as a game without one), or a game folder's `quarnexe`, which always plays its folder.
enum class ProgramRole { Studio, Game };

int runProgram(int argc, char** argv, ProgramRole role = ProgramRole::Studio);

}  // namespace quarn
