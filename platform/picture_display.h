#pragma once
// Showing a picture file full screen: the loading and load-complete images of a game and its
// end screen.

#include <string>

namespace quarn {

struct Engine;

// Shows the BMP file at `path` scaled over the whole display. A missing or unreadable picture
// shows black (and says why in the log), so a game without its pictures still goes on.
void showFullScreenPicture(Engine& engine, const std::string& path);

}  // namespace quarn
