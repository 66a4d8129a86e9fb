/*
 * Lists an animation's frame files from its first one. A picture's frame n swaps the name's last
 * three characters for n in three digits, while an X model's adds "_nnn" before ".x". Collecting
 * stops at the first name that is empty or not present.
 */
#include "project/animation_frames.h"

#include <cstdio>

#include "core/file_bytes.h"

namespace quarn {

namespace {

std::string threeDigits(int32_t n) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%03d", static_cast<int>(n));
  return digits;
}

bool endsWithX(std::string_view name) {
  return name.size() > 2 && name[name.size() - 2] == '.' && (name.back() == 'x' || name.back() == 'X');
}

template <typename NameOf>
std::vector<std::string> framesFrom(std::string_view first, NameOf nameOf) {
  std::vector<std::string> frames{std::string(first)};
  // The first name is always kept, even if absent; checking starts at frame 2.
  for (int32_t n = 2; n <= kMaxAnimationFrame; ++n) {
    std::string next = nameOf(first, n);
    if (next.empty() || !fileIsPresent(next)) break;
    frames.push_back(std::move(next));
  }
  return frames;
}

}  // namespace

std::string pictureFramePath(std::string_view first, int32_t n) {
  if (n < 2 || n > kMaxAnimationFrame || first.size() < 4) return {};
  // "walk.bmp" with n 2 gives "walk.002".
  return std::string(first.substr(0, first.size() - 3)) + threeDigits(n);
}

std::string xModelFramePath(std::string_view first, int32_t n) {
  if (n < 2 || n > kMaxAnimationFrame || !endsWithX(first)) return {};
  // "tree.x" with n 3 gives "tree_003.x".
  return std::string(first.substr(0, first.size() - 2)) + "_" + threeDigits(n) + ".x";
}

std::vector<std::string> pictureFrames(std::string_view first) { return framesFrom(first, pictureFramePath); }
std::vector<std::string> xModelFrames(std::string_view first) { return framesFrom(first, xModelFramePath); }

}  // namespace quarn
