#pragma once
// File names of animation frames. A picture's frame n (n >= 2) is its name with the last three
// characters replaced by n in three digits ("walk.pcx", "walk.002", "walk.003"); an .x model's
// frame n is its name without ".x" + "_" + three digits + ".x" ("ship.x", "ship_002.x").
// Loaders take frames until the first missing number, even when later ones exist.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// The highest frame number that fits three digits.
inline constexpr int32_t kMaxAnimationFrame = 999;

// The name of frame n (2..999) of a picture or an .x model; empty for a name too short to carry
// the numbering or n out of range.
std::string pictureFramePath(std::string_view first, int32_t n);
std::string xModelFramePath(std::string_view first, int32_t n);

// The first file and every following frame that exists, in order, stopping at the first gap.
// The first file itself is listed whether or not it exists.
std::vector<std::string> pictureFrames(std::string_view first);
std::vector<std::string> xModelFrames(std::string_view first);

}  // namespace quarn
