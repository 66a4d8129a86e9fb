#pragma once
// The hood editor: the layout of the 3D view's hood for hood types 0..4 and the band of rows
// the hood picture is stretched over. F1 and F2 step the type, a click moves the nearer band
// line, Esc stores both into the project's view settings.

#include <cstdint>

namespace quarn {

struct Engine;
struct ProjectViewSettings;

inline constexpr int32_t kHoodTypes = 5;
// The band's bottom line stays at least this many rows below its top line.
inline constexpr int32_t kHoodBandMinimum = 7;

struct HoodBand {
  int32_t top = 0;
  int32_t bottom = 479;
};

// The type stepped by `delta` with wrap-around (0 - 1 is 4, 4 + 1 is 0).
int32_t steppedHoodType(int32_t type, int32_t delta);
// The band with the line nearer to `row` (the top one on a tie) moved to it, within the
// screen and keeping the minimum gap.
HoodBand movedHoodBand(HoodBand band, int32_t row);

// Edits `view`'s hood type and band lines; they are stored only when the user leaves with Esc.
void hoodEditor(Engine& engine, ProjectViewSettings& view);

}  // namespace quarn
