#pragma once
// Volumes: a ground map read as a closed shell, which tells whether points lie inside it, and
// the probes that push an element back out of (or along) its walls.

#include <cstdint>

#include "world/element_record.h"
#include "world/ground_map.h"

namespace quarn {

// Whether the point (x, y, z) (position units) lies inside the shell: of the triangles over and
// under the point, the nearest one above faces one way and the nearest one below the other.
// A triangle above within `up` counts as inside at once. `down` is taken for symmetry with the
// instruction and not used by the test. 0 outside the grid and over an empty cell.
int32_t volumeTest(const GroundMap& map, int32_t x, int32_t y, int32_t up, int32_t z, int32_t down);

struct VolumeProbes {
  int32_t hits = 0;       // how many of the eight probes lie inside
  int32_t meanAngle = 0;  // normalised mean angle of the hits (1/512 degree)
};

// The eight probes around e at 45-degree steps (radius r in position units; 0 takes the
// element's footprint, see volume_rebound), tested against the volume.
VolumeProbes probeVolume(const GroundMap& map, const int32_t* sine, const ElementRecord& e, int32_t up,
                         int32_t down, int32_t r);

// volume_rebound: when probes hit, the vertical velocity is negated and the horizontal speed
// is sent away from the mean hit angle. Answers -1 after a rebound, 0 when nothing hit.
int32_t volumeRebound(const GroundMap& map, const int32_t* sine, ElementRecord& e, int32_t up, int32_t down,
                      int32_t r);

// volume_slide: when probes hit, the part of the horizontal velocity that points into the wall
// (towards the mean hit angle) is removed and the part along the wall kept; the vertical
// velocity is left alone. `keep` is the share of the along-wall part kept, in 1/1024 (values
// outside 0..1024 are limited to it). Answers -1 after a slide, 0 when nothing hit.
int32_t volumeSlide(const GroundMap& map, const int32_t* sine, ElementRecord& e, int32_t up, int32_t down,
                    int32_t r, int32_t keep);

}  // namespace quarn
