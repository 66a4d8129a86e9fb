#pragma once
// The ground map file (.m3d), little-endian: a 64-byte header (the boundary's resource slot:
// kind tag, the triangle block's start and end as build-time addresses, the grid extent E in
// millimetres, the checksum of the source .3ds file), the triangle block (nine signed words per
// triangle), the grid (16384 words, rows of z, cells of x: 0 for an empty cell, else the byte
// offset of the cell's list from the start of the triangle block) and the cell lists (a count,
// then that many byte offsets of triangles, multiples of 36).
//
// Reading checks every size, offset and count against the file, so a map that was read can be
// queried without further checks.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "world/ground_map.h"

namespace quarn {

inline constexpr uint32_t kGroundMapHeaderBytes = 64;
inline constexpr uint32_t kGroundGridBytes = kGroundCells * 4;
inline constexpr uint32_t kGroundTriangleBytes = kTriangleWords * 4;
inline constexpr int32_t kGroundMapChecksumWord = 4;
inline constexpr int32_t kGroundMapExtentWord = 3;

// The sum, wrapping at 32 bits, of the little-endian words of `bytes` (a last part shorter
// than four bytes is left out).
uint32_t fileChecksum(std::span<const uint8_t> bytes);
// The checksum of a file; 0 when it is missing, unreadable or shorter than four bytes.
uint32_t fileChecksum(std::string_view path);

// The map held in `bytes`, or nullopt with the reason in *problem.
std::optional<GroundMap> parseGroundMap(std::span<const uint8_t> bytes, std::string* problem = nullptr);
std::optional<GroundMap> readGroundMap(std::string_view path, std::string* problem = nullptr);

// The checksum word of a ground map file's header; 0 when the file is missing or shorter than
// its header.
uint32_t storedSourceChecksum(std::string_view path);

// The file form of a map (header words 1 and 2 are rewritten as 0 and the triangle block's size).
std::string groundMapBytes(const GroundMap& map);

// A map without ground: no triangles, extent 0. What a boundary gets when neither its own map
// nor the default one can be read.
GroundMap emptyGroundMap();

}  // namespace quarn
