#pragma once
// The ground of a project without a BOUNDARY element: a 3D shape marked for ground use, whose
// faces form a regular grid of square cells centred on the origin, two triangles per cell. The
// first triangle of a cell holds the half nearer its low-x, high-z corner.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace quarn {

struct GroundShapeTriangle {
  std::array<int32_t, 9> vertices;  // x, y, z of three corners, millimetres
  uint32_t colour;
};

struct GroundShape {
  int32_t cellSize = 0;                        // c, millimetres
  int32_t cellsPerRow = 0;                     // n; rows run from high z (row 0) to low z
  std::vector<GroundShapeTriangle> triangles;  // 2 per cell, row by row
};

// A face of the shape: three or four corners (x, y, z in millimetres, the engine's axes) and its
// colour word.
struct GroundShapeFace {
  std::vector<std::array<int32_t, 3>> corners;
  uint32_t colour = 0;
};

// Grids with more cells a row than this are refused (a million triangles).
inline constexpr int32_t kMaxGroundShapeCells = 724;

// The triangle grid of a shape whose faces cover a regular grid of square cells centred on the
// origin (a terrain), whatever diagonal each cell was cut along and whether its faces are
// triangles or four-sided. The grid's cell size is the smallest step between the corners' x or z
// values; every corner must lie on the grid. Each cell's two triangles take the heights of the
// shape's corners at the cell's corners and the colour of the face over each half. Nullopt with
// *problem set for no faces, a face of other than three or four corners, corners off a regular
// grid, or a grid that is not square about the origin or too fine.
std::optional<GroundShape> buildGroundShape(std::span<const GroundShapeFace> faces,
                                            std::string* problem = nullptr);

// The triangle under (x, z) millimetres, or -1 outside the grid (|x| or |z| at half the grid's
// width or beyond) and for a shape whose triangle list is shorter than its grid.
int32_t groundShapeTriangle(const GroundShape& shape, int64_t x, int64_t z);

// The colour word of the triangle under a point (position units); 0 outside the grid.
uint32_t groundShapeColour(const GroundShape& shape, int32_t x, int32_t z);

// The height of the triangle's plane under a point (position units), in position units; 0
// outside the grid.
int32_t groundShapeHeight(const GroundShape& shape, int32_t x, int32_t z);

}  // namespace quarn
