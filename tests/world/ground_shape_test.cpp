// Ground from a 3D shape: the triangle grid built from a terrain's faces, and the height and
// colour queries on it.

#include "world/ground_shape.h"

#include <gtest/gtest.h>

namespace quarn {
namespace {

// A terrain of n x n cells of c millimetres centred on the origin, heights from `height`, each
// cell one four-sided face or two triangles cut along either diagonal, coloured by its cell.
std::vector<GroundShapeFace> terrain(int32_t n, int32_t c, int32_t (*height)(int32_t, int32_t), int cut) {
  std::vector<GroundShapeFace> faces;
  int32_t h = n * c / 2;
  for (int32_t row = 0; row < n; ++row)
    for (int32_t col = 0; col < n; ++col) {
      auto p = [&](int32_t r, int32_t k) {
        int32_t x = k * c - h, z = h - r * c;
        return std::array<int32_t, 3>{x, height(x, z), z};
      };
      auto tl = p(row, col), tr = p(row, col + 1), bl = p(row + 1, col), br = p(row + 1, col + 1);
      uint32_t colour = static_cast<uint32_t>(row * 100 + col);
      if (cut == 0) {
        faces.push_back({{tl, tr, br, bl}, colour});
      } else if (cut == 1) {
        faces.push_back({{tl, tr, bl}, colour});
        faces.push_back({{tr, br, bl}, colour + 50});
      } else {
        faces.push_back({{tl, tr, br}, colour});
        faces.push_back({{tl, br, bl}, colour});
      }
    }
  return faces;
}

int32_t slope(int32_t x, int32_t z) { return x / 2 + z / 4 + 1000; }  // a plane

TEST(GroundShape, BuildsTheGridWhateverTheFacesAndAnswersHeights) {
  for (int cut : {0, 1, 2}) {
    SCOPED_TRACE(cut);
    std::vector<GroundShapeFace> faces = terrain(4, 2000, slope, cut);
    std::string problem;
    std::optional<GroundShape> shape = buildGroundShape(faces, &problem);
    ASSERT_TRUE(shape) << problem;
    EXPECT_EQ(shape->cellSize, 2000);
    EXPECT_EQ(shape->cellsPerRow, 4);
    ASSERT_EQ(shape->triangles.size(), 32u);
    // On a plane every point's height is the plane's (position units = millimetres x 512).
    for (auto [x, z] : {std::pair{0, 0}, {-3999, 3999}, {1234, -2345}, {3999, -3999}, {-500, 700}})
      EXPECT_NEAR(groundShapeHeight(*shape, x * 512, z * 512), slope(x, z) * 512, 512 * 2) << x << "," << z;
    // Colours: cell (row 1, column 2) is 102; with cut 1 its second half is 152.
    EXPECT_EQ(groundShapeColour(*shape, 1500 * 512, 1500 * 512), 102u);  // near its low-x, high-z corner
    EXPECT_EQ(groundShapeColour(*shape, 1800 * 512, 200 * 512), cut == 1 ? 152u : 102u);  // far corner
    // Outside the grid (|x| or |z| at half its width or beyond): no triangle.
    EXPECT_EQ(groundShapeTriangle(*shape, 4000, 0), -1);
    EXPECT_EQ(groundShapeTriangle(*shape, 0, -4000), -1);
    EXPECT_EQ(groundShapeHeight(*shape, 4000 * 512, 0), 0);
  }
}

TEST(GroundShape, HeightsFollowEachCornerOfAnUnevenTerrain) {
  auto bumpy = [](int32_t x, int32_t z) { return (x == 0 && z == 0) ? 3000 : 0; };
  std::optional<GroundShape> shape = buildGroundShape(terrain(2, 1000, bumpy, 0));
  ASSERT_TRUE(shape);
  EXPECT_EQ(groundShapeHeight(*shape, 0, 0), 3000 * 512);
  EXPECT_EQ(groundShapeHeight(*shape, -999 * 512, 999 * 512), 0);
  EXPECT_NEAR(groundShapeHeight(*shape, -500 * 512, 0), 1500 * 512, 512);  // half way up the slope
}

TEST(GroundShape, RefusesWhatIsNoRegularGrid) {
  std::vector<GroundShapeFace> offGrid = terrain(2, 1000, slope, 1);
  offGrid[0].corners[0][0] += 300;
  std::vector<GroundShapeFace> holed = terrain(3, 1000, slope, 0);
  holed.erase(holed.begin() + 4);  // the middle cell: its four corners are still named by others
  holed.erase(holed.begin());      // a corner cell: its outer corner is named by nothing
  std::vector<GroundShapeFace> offCentre = terrain(2, 1000, slope, 0);
  for (auto& f : offCentre)
    for (auto& c : f.corners) c[0] += 1000;
  std::vector<GroundShapeFace> line = {{{{0, 0, 0}, {1000, 0, 0}}, 0}};
  std::vector<GroundShapeFace> fine = terrain(2, 1000, slope, 0);
  fine.push_back({{{-1000, 0, -1000}, {-999, 0, -1000}, {-999, 0, -999}}, 0});
  struct {
    const char* name;
    std::vector<GroundShapeFace> faces;
  } cases[] = {{"no faces", {}},          {"off grid", offGrid}, {"hole", holed},
               {"off centre", offCentre}, {"two corners", line}, {"too fine", fine}};
  for (const auto& c : cases) {
    std::string problem;
    EXPECT_FALSE(buildGroundShape(c.faces, &problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
  }
}

}  // namespace
}  // namespace quarn
