#pragma once
// The project's shared list: the global variables that a network session keeps the same on
// every copy. The list is written in the project's trailer as entries separated by ",", each a
// global's number N (taken modulo 2048) or N(M), M the player number that owns it; a plain N
// belongs to player 0. As with elements, a copy owns the entries of its own player number, and
// the host also those of player 0. The owner sends its entries' values in its state packets;
// the other copies copy what arrives into their globals before the brains run.
//
// Entries are numbered in list order; an entry's place in the shared-list table (what packets
// name) is its number times the record size, 8 bytes ({key, value}).
//
// Example: "12,40(2),7(3)" shares global 12 (kept by the host), global 40 (kept by player 2)
// and global 7 (kept by player 3).

#include <cstdint>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr int32_t kSharedGlobalCount = 2048;  // globals that can be shared, and entries

struct SharedGlobal {
  int32_t index = 0;  // 0..2047
  int32_t owner = 0;  // player number
};

// Entries that are not a number, or whose owner is not a number in parentheses, are left out
// and reported through `skipped` (when given); at most 2048 entries are kept.
std::vector<SharedGlobal> parseSharedList(std::string_view text, int* skipped = nullptr);

}  // namespace quarn
