#pragma once
// The art and sounds of the demo game (demo/projects/demo/): models, textures, sprites, a
// counter strip, loading pictures, the end screen, sounds, the rival's route and the ground
// maps of both levels. Every byte follows from the code (and the font file for the lettering),
// so two runs give the same files.
//
//   visuals/demo/*.3ds, *.v3d    the karts, the gem, the course and the hill arena with walls
//   grndmaps/demo/*.3ds, *.m3d   the ground of each level and its ground map
//   images/demo/*.bmp            ground textures and the loading pictures of both levels
//   sprites/demo/*.pcx           HUD icons: a gem, a chequered flag, a clock
//   counters/demo/digits.pcx     a glyph strip of lit-segment digits
//   sounds/demo/*.wav            the pickup chime, the engine hum (a seamless loop), a beep
//   tracks/demo/rival.i3d        the rival kart's route along the course, one record per step
//   data/end_.bmp, resume_.bmp   the end screen and the picture shown while a save is resumed

#include <optional>
#include <string>
#include <vector>

#include "tools/datagen/default_pictures.h"
#include "tools/datagen/mono_face.h"

namespace quarn::datagen {

// Every demo file, paths relative to the studio folder; nothing with `error` set when the face
// cannot letter the pictures or a ground map cannot be built.
std::optional<std::vector<StudioFile>> makeDemoArt(MonoFace& face, std::string& error);

}  // namespace quarn::datagen
