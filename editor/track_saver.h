#pragma once
// "Save Recorded Track As": after a test run that recorded the camera's path, the recording
// (BaseDirectory + "data/currtrck.i3d") is copied to a named track file in the tracks folder.

#include <string>

namespace quarn {

struct Engine;

// Whether `name` may name a track file in the tracks folder: not empty, no folder part.
bool isTrackName(const std::string& name);

// Asks for the name (proposing the current track's), asks again before replacing an existing
// track, and copies the recording, crash-safe. Answers the track file written, or "" when
// nothing was saved.
std::string saveRecordedTrackAs(Engine& engine);

}  // namespace quarn
