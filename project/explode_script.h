#pragma once
// Explode scripts (.exp): the settings of the explode generator as text lines
// "key=minimum/maximum", keys compared without letter case:
//   velocity     speed of a face at the start, thousandths of a model unit per frame
//   air density  damping: each frame speed and spin keep (50000 - value) / 50000 of themselves
//   spin         turn of a face about its own centre, thousandths of a degree per frame
//   dummy        read and kept; it plays no part in the simulation
//   gravity      pull downwards (the model's -z), thousandths of a unit per frame per frame
//   x angle      tilt of a face's flight out of its outward direction about the x axis, degrees
//   z angle      turn of it about the z axis, degrees
//   frames       the first and last simulated frame written (frame 1 is the model at rest)
// Each face draws its own value from every range. Blank lines and lines starting with ";" are
// skipped; a key given twice takes its last line.

#include <cstdint>
#include <string>
#include <string_view>

namespace quarn {

struct ExplodeRange {
  int32_t min = 0;
  int32_t max = 0;
};

struct ExplodeSettings {
  ExplodeRange velocity{500, 500};
  ExplodeRange airDensity{50000 - 480, 50000 - 480};  // stored as 50000 minus the value read
  ExplodeRange spin{3000, 3000};
  ExplodeRange dummy{510, 510};
  ExplodeRange gravity{0, 0};
  ExplodeRange xAngle{-90, 90};
  ExplodeRange zAngle{-90, 90};
  ExplodeRange frames{1, 30};
};

// The script a new current script starts as: every key with its default.
std::string defaultExplodeScript();

// Reads a script over the defaults. A line that is no "key=min/max" with a known key, or a
// value outside its key's limits, makes the whole script refused: false, with `problem`
// naming the first such line. A minimum above its maximum is refused likewise.
bool parseExplodeScript(std::string_view text, ExplodeSettings& settings, std::string& problem);

}  // namespace quarn
