#pragma once
// The 3D background: the project's background picture on the inside of a band round the
// camera (the hood), drawn behind everything in background mode 1. The picture goes round
// `repetitions` times, its first copy centred straight ahead (+z), and is stretched between
// two rows of the 640 x 480 view of a level camera with the standard lens (2^8), so that
// looking up and down shows what lies above and below; the hood type blanks rows of it:
//
//   type   rows the hood may cover
//   0      0..479
//   1      0..316    (blank below, where the ground is)
//   2      67..316   (blank above and below)
//   3      0..240    (the upper half)
//   4      67..240
//
// The band is fixed to the world's axes, so turning a camera pans round it; the draw moves it
// to each camera's position.
//
//   buildBackdrop(scene, input);  // after buildScene

#include <cstdint>
#include <string>

#include "scene/scene_state.h"
#include "world/warning_sink.h"

namespace quarn {

struct BackdropInput {
  std::string picture;      // absolute path; empty for no 3D background
  int32_t repetitions = 1;  // copies round the band
  int32_t bandTop = 0;      // rows of the 640 x 480 view the picture is stretched between
  int32_t bandBottom = 479;
  int32_t hoodType = 0;
  std::string errorPicture;  // shown when the picture cannot be read ("data/error.pcx")
  float radius = 2.0f;       // metres from the camera: between every camera's clip planes
  WarningSink warn;
};

// The most copies of the picture round the band; more are cut to this with a warning.
inline constexpr int32_t kMaxBackdropRepetitions = 256;

// The rows a hood type lets the picture cover; a type outside 0..4 is type 0.
struct HoodRows {
  int32_t first = 0;
  int32_t last = 479;
};
HoodRows hoodRows(int32_t type);

// Fills the backdrop root with the hood (nothing without a picture path, or when the band and
// the hood type leave no row). A picture that cannot be read shows `errorPicture` instead
// (a magenta one without it), and the warning names the file.
void buildBackdrop(SceneState& scene, const BackdropInput& input);

}  // namespace quarn
