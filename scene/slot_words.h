#pragma once
// The words of the 3D kinds' resource slots that the loaders fill and the scene reads
// (word 0 is the kind tag; words are counted from it).

#include <cstdint>

namespace quarn {

namespace flat_slot {
inline constexpr int32_t kSide = 1;     // the square picture's side w
inline constexpr int32_t kSizeLog = 2;  // k: the decal is made 2^k / 5 wide
inline constexpr int32_t kOption = 3;   // the element's start-flags bit 2
}  // namespace flat_slot

namespace light_slot {
inline constexpr int32_t kType = 1;       // 0 ambient, 1 point, 2 spot, 3 directional, 4 parallel point
inline constexpr int32_t kColour = 2;     // 0xRRGGBB
inline constexpr int32_t kIntensity = 3;  // a: linear attenuation 1 - (a & 1023) / 1024
}  // namespace light_slot

// Word n of a slot (1..15) as words[n - 1] of ResourceSlot.
constexpr int32_t slotWordIndex(int32_t n) { return n - 1; }

}  // namespace quarn
