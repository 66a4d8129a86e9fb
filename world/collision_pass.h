#pragma once
// Collisions between elements: the pair list built from the collision channel table, the
// channel colours, and the pass that runs once per frame before the tick and leaves in each
// element's `collision` word the `element_id` bits of everything touching it.
//
// Everything here is integer arithmetic on millimetres except the footprint crossing test of
// box collisions, which works in floating point.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "world/collision_contact.h"
#include "world/element_record.h"

namespace quarn {

// The pair list has room for 64738 bytes: 4045 entries of four words and the terminator.
inline constexpr int32_t kMaxCollisionPairs = 4045;
inline constexpr int32_t kCollisionChannels = 12;  // 0..11; 0 is also any value above 11
inline constexpr int32_t kChannelTableSide = 256;

// One entry of the pair list.
struct CollisionPair {
  int32_t larger;   // element number
  int32_t smaller;  // element number
  int32_t colour;   // palette index of the pair's channel colour
  int32_t hit;      // the colour when the pair touched in this frame's pass, else 0
};

struct CollisionState {
  std::vector<CollisionPair> pairs;
  // Pairs the table marks beyond the list's room; they never collide. Reported once per build.
  int32_t droppedPairs = 0;
  // The last contact of each element with a ground map's triangles (h_poly_collision).
  std::array<Contact, kElementCount> contacts{};
};

// The palette index of a channel's colour; a channel outside 0..11 has the colour of 0.
int32_t channelColour(int32_t channel);

// Rebuilds the list from the 256 x 256 channel table (byte i * 256 + j for i < j): pairs in order
// of the smaller element, then the larger. Answers the number of pairs the table marks; any
// beyond kMaxCollisionPairs are left out and counted in droppedPairs.
int32_t buildPairList(CollisionState& state, const uint8_t* channelTable);

// What a run reports when the table marks `dropped` pairs beyond the list's room.
std::string droppedPairsNotice(int32_t dropped);

// The distance in millimetres between two elements' positions, from each axis difference in
// millimetres and the table square root (about 8 significant bits). 0x7FFFFFFF when a square or
// the sum of squares leaves the 32-bit range.
int32_t elementDistance(const ElementRecord& a, const ElementRecord& b);

// The oriented box test of box collisions: the boxes overlap in y, and their x-z footprints,
// each turned by its element's y rotation, cross or one lies inside the other.
bool boxOverlap(const int32_t* sine, const ElementRecord& a, const ElementRecord& b);

// Whether two elements touch by their reach (radii, or the largest radii when both have box
// collisions), by distance and, with box collisions on both, by their boxes. Flags other than
// box collisions are not looked at.
bool elementsTouch(const int32_t* sine, const ElementRecord& a, const ElementRecord& b);

// The pass of one frame over the element table (256 records).
void collisionPass(CollisionState& state, ElementRecord* table, const int32_t* sine);

}  // namespace quarn
