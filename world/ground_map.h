#pragma once
// Ground maps: the triangles of a BOUNDARY element sorted into a 128 x 128 grid of cells over
// -E/2..E/2 in x and z, and the ground height query on them. The file form (.m3d) is read and
// written by the project layer; here the map is held in checked, ready-to-query form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace quarn {

inline constexpr int32_t kGroundGridSide = 128;
inline constexpr int32_t kGroundCells = kGroundGridSide * kGroundGridSide;
inline constexpr int32_t kGroundMapHeaderWords = 16;
inline constexpr int32_t kTriangleWords = 9;  // x, y, z of three vertices, millimetres

struct GroundMap {
  // The file's header as the element's resource slot keeps it (kind tag, triangle block
  // bounds, extent, source checksum, ...).
  std::array<uint32_t, kGroundMapHeaderWords> header{};
  int32_t extent = 0;              // E in millimetres; 0 for a map without ground
  std::vector<int32_t> triangles;  // kTriangleWords per triangle
  // The triangles of cell c are cellTriangles[cellStart[c] .. cellStart[c + 1]), in file order.
  std::vector<uint32_t> cellStart = std::vector<uint32_t>(kGroundCells + 1, 0);
  std::vector<int32_t> cellTriangles;
  // The triangles standing on edge (no x-z area): no cell lists them, as they hold no ground, but
  // an element can still run into them (see collision_contact.h). Filled by listUprightTriangles.
  std::vector<int32_t> upright;

  int32_t triangleCount() const { return static_cast<int32_t>(triangles.size() / kTriangleWords); }
  const int32_t* triangle(int32_t t) const {
    return triangles.data() + static_cast<size_t>(t) * kTriangleWords;
  }
};

// Fills map.upright from its triangles.
void listUprightTriangles(GroundMap& map);

// The cell under a point in millimetres: row * 128 + column, or -1 outside the grid (x or z at
// E/2 or beyond, or below -E/2) and for a map without ground.
int32_t groundCell(const GroundMap& map, int64_t xMillimetres, int64_t zMillimetres);

// The ground under (x, z) near height y (x, y, z in position units, margin in millimetres), in
// position units: the one triangle of the cell whose x-z projection holds the point, or among
// several the nearest one below y + margin (a floor above y counts by how far it is above, one
// below by how far it lies under y + margin). 0 when there is none. `picked` receives the
// chosen triangle, -1 for none.
int32_t groundHeight(const GroundMap& map, int32_t x, int32_t z, int32_t y, int32_t margin,
                     int32_t* picked = nullptr);

// The plane of triangle t at (x, z) in millimetres (double precision); a flat triangle gives
// its vertices' height.
double trianglePlaneHeight(const GroundMap& map, int32_t t, double x, double z);

// Whether the x-z projection of triangle t holds the point (borders included); a triangle
// whose projection has no area holds nothing.
bool triangleHolds(const GroundMap& map, int32_t t, int64_t x, int64_t z);

// The upward unit normal of triangle t, each component x 65536; (0, 65536, 0) for a triangle
// that stands on edge or is degenerate.
std::array<int32_t, 3> triangleNormal(const GroundMap& map, int32_t t);

}  // namespace quarn
