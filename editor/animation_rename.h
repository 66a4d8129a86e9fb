#pragma once
// The animation rename tools (RunMode 9): renaming a picture animation (its first frame
// "walk.pcx" and the frames "walk.002", "walk.003" ... that follow it) and turning a numbered
// list of pictures ("walk01.pcx", "walk02.pcx" ...) into such an animation.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace quarn {

struct Engine;

// The files to move, each from its old path to its new one, in frame order.
using RenameMoves = std::vector<std::pair<std::string, std::string>>;

// The moves that rename the animation whose first frame is `oldFirst` to `newFirst`.
RenameMoves animationRenameMoves(const std::string& oldFirst, const std::string& newFirst);

// The moves that turn the numbered list starting near `listItem` ("walk01.pcx") into an
// animation ("walk.pcx", "walk.002" ...). On a name that is no list item, answers no moves
// and sets `error` to the text the user is shown.
RenameMoves pcxListMoves(const std::string& listItem, std::string& error);

// Moves the files: every new file is written (crash-safe) before any old one is removed, so a
// failure part-way removes nothing. Frames of an existing animation at the target beyond the
// new last frame are removed too, so the target holds exactly the renamed frames. Answers the
// number of files renamed, or -1 with `error` set.
int32_t applyRenameMoves(const RenameMoves& moves, std::string& error);

// RunMode 9: the tool's menu, until the user chooses neither tool.
bool animationRenameTask(Engine& engine);

}  // namespace quarn
