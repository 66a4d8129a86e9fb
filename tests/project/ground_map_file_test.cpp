// Ground maps built from real .3ds models, their file form, the checks that refuse damaged maps,
// and the once-and-for-all preparation of a boundary.

#include "project/ground_map_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "project/boundary_builder.h"
#include "tests/support/test_support.h"

namespace quarn {
namespace {

// Builds the path of a model file in the test data's 3ds folder.
std::filesystem::path model(const std::string& name) { return test::testdataDir() / "3ds" / name; }

// Reinterprets the string's bytes as unsigned bytes without copying, so the span is valid only
// while s lives and stays unchanged.
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

// The 1234 passed to buildGroundMap is what later tests find in header[4]. If the read fails, the
// test is marked failed with the reader's reason and a default GroundMap comes back, so callers'
// assertions on extent fail rather than the build running on nothing.
GroundMap builtFrom(const std::string& name) {
  std::string problem;
  std::optional<Model3ds> m = readModel3ds(model(name).string(), &problem);
  EXPECT_TRUE(m) << problem;
  return m ? buildGroundMap(*m, 1234) : GroundMap{};
}

// cellStart holds one start offset per cell plus one past the end, so cell c's triangles are
// cellTriangles[cellStart[c]] up to but not including cellTriangles[cellStart[c+1]]. This scans
// that range linearly.
bool cellLists(const GroundMap& map, int32_t cell, int32_t t) {
  for (uint32_t i = map.cellStart[static_cast<size_t>(cell)];
       i < map.cellStart[static_cast<size_t>(cell) + 1]; ++i) {
    if (map.cellTriangles[i] == t) return true;
  }
  return false;
}

// Skips any triangle that is edge-on seen from above. Every other triangle must be listed in the
// cell under its centroid and under each corner that lands inside the grid. A height query at its
// centre must also pick some triangle.
TEST(GroundMapBuild, EveryTriangleIsInTheCellsUnderItsCornersAndCentre) {
  for (const char* name : {"fels.3ds", "test1.3ds", "mp5_sil.3ds", "cube_with_diffuse_texture.3DS",
                           "CameraRollAnimWithChildObject.3ds", "cubes_with_alpha.3DS"}) {
    SCOPED_TRACE(name);
    GroundMap map = builtFrom(name);
    ASSERT_GT(map.extent, 0);
    ASSERT_GT(map.triangleCount(), 0);
    int32_t placed = 0;
    for (int32_t t = 0; t < map.triangleCount(); ++t) {
      const int32_t* v = map.triangle(t);
      // triangle(t) gives nine ints: x, y, z for each corner. This is twice the signed area of the
      // triangle projected onto X and Z. Example: corners (0,0), (2,0), (0,2) in X,Z give
      // (2-0)*(2-0) - (0-0)*(0-0) = 4.
      int64_t area = (static_cast<int64_t>(v[3]) - v[0]) * (v[8] - v[2]) -
                     (static_cast<int64_t>(v[5]) - v[2]) * (v[6] - v[0]);
      // Zero area means the triangle covers no ground seen from above, so no cell is required to
      // list it.
      if (area == 0) continue;
      ++placed;
      // The integer centroid truncates toward zero. The int64 sums cannot overflow for any int32
      // corners.
      int64_t cx = (static_cast<int64_t>(v[0]) + v[3] + v[6]) / 3,
              cz = (static_cast<int64_t>(v[2]) + v[5] + v[8]) / 3;
      // groundCell gives a negative cell outside the grid. The centroid of a placed triangle must
      // always fall inside.
      int32_t cell = groundCell(map, cx, cz);
      ASSERT_GE(cell, 0);
      EXPECT_TRUE(cellLists(map, cell, t)) << "triangle " << t << " centre";
      for (int k = 0; k < 3; ++k) {
        int32_t corner = groundCell(map, v[3 * k], v[3 * k + 2]);
        // A corner outside the grid has no cell to check and is skipped.
        if (corner >= 0) {
          EXPECT_TRUE(cellLists(map, corner, t)) << "triangle " << t << " corner " << k;
        }
      }
      // A query at the triangle's own height over its centre finds ground there.
      int32_t y = static_cast<int32_t>(
                      trianglePlaneHeight(map, t, static_cast<double>(cx), static_cast<double>(cz))) *
                  512;
      // Starting at -1 lets the check tell whether groundHeight wrote a triangle index.
      int32_t picked = -1;
      // The query positions are the map's X and Z scaled by 512, the same factor applied to y
      // above.
      groundHeight(map, static_cast<int32_t>(cx * 512), static_cast<int32_t>(cz * 512), y, 1, &picked);
      EXPECT_GE(picked, 0) << "triangle " << t;
    }
    // Guards against a model whose triangles are all edge-on, which would make the loop above
    // check nothing.
    EXPECT_GT(placed, 0);
  }
}

// The extent is derived from X and Z alone and ignores Y. Example: if the farthest |x| or |z|
// among all corners is 10000, the extent is 20000.
TEST(GroundMapBuild, TheExtentIsTwiceTheFarthestCornerInXAndZ) {
  // The cube's corners lie at +-10, +-10, +-10 units... whatever they are, E/2 reaches the
  // farthest vertex and no vertex lies beyond.
  GroundMap map = builtFrom("test1.3ds");
  // Starting at 0 and taking abs means negative coordinates count by their distance from the
  // origin.
  int32_t farthest = 0;
  for (int32_t t = 0; t < map.triangleCount(); ++t) {
    const int32_t* v = map.triangle(t);
    for (int k = 0; k < 3; ++k) farthest = std::max({farthest, std::abs(v[3 * k]), std::abs(v[3 * k + 2])});
  }
  EXPECT_EQ(map.extent, 2 * farthest);
  EXPECT_EQ(map.header[4], 1234u);
}

// Parsing the written bytes must restore every stored field, and writing the parsed map again must
// give the same bytes.
TEST(GroundMapFile, RoundTripsAndKeepsItsHeader) {
  GroundMap map = builtFrom("fels.3ds");
  std::string bytes = groundMapBytes(map);
  std::string problem;
  std::optional<GroundMap> back = parseGroundMap(bytesOf(bytes), &problem);
  ASSERT_TRUE(back) << problem;
  EXPECT_EQ(back->extent, map.extent);
  EXPECT_EQ(back->triangles, map.triangles);
  EXPECT_EQ(back->cellStart, map.cellStart);
  EXPECT_EQ(back->cellTriangles, map.cellTriangles);
  EXPECT_EQ(back->header[4], 1234u);
  // header[1] and header[2] bound the triangle block in bytes, so each stored coordinate takes
  // four bytes.
  EXPECT_EQ(back->header[2] - back->header[1], map.triangles.size() * 4);
  EXPECT_EQ(groundMapBytes(*back), bytes);
}

// Writes v little-endian at byte offset at. The string must already hold at+4 bytes.
void put32(std::string& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<char>(v >> (8 * i));
}
// Reads a little-endian word at byte offset at, going through uint8_t so bytes above 0x7F are not
// sign-extended.
uint32_t get32(const std::string& b, size_t at) {
  uint32_t v = 0;
  for (int i = 0; i < 4; ++i)
    v |= static_cast<uint32_t>(static_cast<uint8_t>(b[at + static_cast<size_t>(i)])) << (8 * i);
  return v;
}

// Each case damages a fresh copy of a good file, and the parser must refuse it with a non-empty
// reason. The layout used here is a 64-byte header, then the triangle block, then the grid of cell
// offsets. Offsets count from byte 64, and a zero cell offset means an empty cell. Each list
// starts with a count word followed by triangle offsets.
TEST(GroundMapFile, RefusesMapsWhoseSizesOffsetsOrCountsLeaveTheFile) {
  const std::string good = groundMapBytes(builtFrom("cube_with_diffuse_texture.3DS"));
  // The word at byte 8 is the end of the triangle block. Since the block starts at 0 in this file,
  // it is also the block's size.
  const uint32_t triangleBytes = get32(good, 8);
  const size_t grid = 64 + triangleBytes;
  // The first non-empty cell and its list.
  size_t cell = 0;
  while (get32(good, grid + 4 * cell) == 0) ++cell;
  // The list offset counts from byte 64, like the grid itself.
  const size_t list = 64 + get32(good, grid + 4 * cell);
  struct {
    const char* name;
    std::function<void(std::string&)> damage;
  } cases[] = {
      {"shorter than the header", [](std::string& b) { b.resize(40); }},
      {"another kind tag", [](std::string& b) { put32(b, 0, 0x12345678); }},
      {"a negative extent", [](std::string& b) { put32(b, 12, 0xFFFFFF00); }},
      {"triangle block not whole triangles", [&](std::string& b) { put32(b, 8, triangleBytes + 4); }},
      {"triangle block beyond the file", [](std::string& b) { put32(b, 8, 0x7FFFFFF8u / 36 * 36); }},
      {"start after end",
       [](std::string& b) {
         // Offset 4 holds the block start and offset 8 its end, so a start of 36 and an end of 0
         // give a block ending before it begins.
         put32(b, 4, 36);
         put32(b, 8, 0);
       }},
      {"grid cut short", [&](std::string& b) { b.resize(grid + 1000); }},
      {"cell offset beyond the file", [&](std::string& b) { put32(b, grid + 4 * cell, 0x40000000); }},
      {"cell offset not a word",
       [&](std::string& b) { put32(b, grid + 4 * cell, get32(b, grid + 4 * cell) + 2); }},
      {"list count beyond the file", [&](std::string& b) { put32(b, list, 0x3FFFFFFF); }},
      {"triangle offset not a triangle", [&](std::string& b) { put32(b, list + 4, 4); }},
      {"triangle offset beyond the block", [&](std::string& b) { put32(b, list + 4, triangleBytes); }},
      // Lists sharing bytes let a small file claim 16384 times its entries.
      {"every cell naming one list",
       [&](std::string& b) {
         // 16384 grid words are overwritten, the whole grid as the cases above lay it out.
         const uint32_t offset = get32(b, grid + 4 * cell);
         for (size_t c = 0; c < 16384; ++c) put32(b, grid + 4 * c, offset);
       }},
  };
  for (const auto& c : cases) {
    // Each case starts from an undamaged copy, so no case depends on damage left by an earlier
    // one.
    std::string b = good;
    c.damage(b);
    std::string problem;
    EXPECT_FALSE(parseGroundMap(bytesOf(b), &problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
  }
  // The undamaged file parses, so each refusal above comes from its own damage.
  EXPECT_TRUE(parseGroundMap(bytesOf(good)));
}

// Sums whole 32-bit little-endian words modulo 2^32 and drops a tail shorter than a word. "abc"
// sums to 0. 0xFFFFFFFF + 2 wraps to 1, and the trailing 7 adds nothing.
TEST(FileChecksum, SumsWholeLittleEndianWordsWrapping) {
  EXPECT_EQ(fileChecksum(bytesOf("")), 0u);
  EXPECT_EQ(fileChecksum(bytesOf("abc")), 0u);
  std::string b(9, '\0');
  put32(b, 0, 0xFFFFFFFF);
  put32(b, 4, 2);
  b[8] = 7;  // a trailing part shorter than a word is left out
  EXPECT_EQ(fileChecksum(bytesOf(b)), 1u);
  // Given a string_view, the argument names a file, and a file that is not there sums to 0.
  EXPECT_EQ(fileChecksum(std::string_view("/no/such/file.3ds")), 0u);
}

// Collects message and warn notices into vectors so each test can check what prepareBoundary
// reported. The map hill.m3d and its model hill.3ds sit together in a scratch grndmaps folder.
class BoundaryPreparation : public ::testing::Test {
 protected:
  BoundaryPreparation() {
    notices.message = [this](std::string_view t) { messages.emplace_back(t); };
    notices.warn = [this](std::string_view t) { warnings.emplace_back(t); };
  }
  std::string aspect() const { return (dir / "grndmaps" / "hill.m3d").string(); }
  std::filesystem::path modelPath() const { return dir / "grndmaps" / "hill.3ds"; }
  std::filesystem::path mapPath() const { return dir / "grndmaps" / "hill.m3d"; }

  test::ScratchDir dir;
  BoundaryNotices notices;
  std::vector<std::string> messages, warnings;
};

// Takes one model through every state in turn, so each step depends on the files the steps before
// it left.
TEST_F(BoundaryPreparation, BuildsOnceRebuildsAChangedModelAndKeepsTheMapOtherwise) {
  std::filesystem::create_directories(dir / "grndmaps");
  // The real empty model: nothing to build from, and no map is written.
  test::writeFile(modelPath(), test::readFile(model("empty.3ds")));
  // The empty model fails with exactly one warning and leaves no map behind.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Failed);
  EXPECT_FALSE(std::filesystem::exists(mapPath()));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("hill.3ds cannot be read"), std::string::npos) << warnings[0];
  messages.clear();
  warnings.clear();

  std::string fels = test::readFile(model("fels.3ds"));
  test::writeFile(modelPath(), fels);

  // A first build reports two progress messages. It stores the model's checksum in header[4],
  // which later calls compare to decide whether to rebuild.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Rebuilt);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Initializing boundary element " + modelPath().string() +
                             "|This is a once-and-for-all operation, please wait...");
  EXPECT_EQ(messages[1], "Loading data, please wait...");
  std::string first = test::readFile(mapPath());
  std::optional<GroundMap> map = parseGroundMap(bytesOf(first));
  ASSERT_TRUE(map);
  EXPECT_EQ(map->header[4], fileChecksum(bytesOf(fels)));

  messages.clear();
  // An unchanged model keeps the map and reports nothing.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Kept);
  EXPECT_TRUE(messages.empty());

  // Four bytes after the main chunk change the checksum, not the model.
  test::writeFile(modelPath(), fels + "QRNM");
  // Trailing bytes change only the checksum. The rebuilt map differs from the first only in its
  // 64-byte header.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Rebuilt);
  std::string second = test::readFile(mapPath());
  EXPECT_NE(second, first);
  EXPECT_EQ(second.substr(64), first.substr(64));

  // A model that cannot be read leaves the map as it was.
  test::writeFile(modelPath(), fels.substr(0, 5000));
  // A truncated model fails, leaves the previous map byte for byte, and adds one warning. The list
  // was cleared earlier and nothing has been warned since.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Failed);
  EXPECT_EQ(test::readFile(mapPath()), second);
  EXPECT_EQ(warnings.size(), 1u);

  // Without a model the stored map is used as it is.
  std::filesystem::remove(modelPath());
  // With no model to compare against, the stored map is kept unchanged.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Kept);
  EXPECT_EQ(test::readFile(mapPath()), second);

  // A folder where the map belongs cannot be replaced: the build says so and the folder stays.
  test::writeFile(modelPath(), fels);
  std::filesystem::remove(mapPath());
  std::filesystem::create_directories(mapPath() / "inside");
  warnings.clear();
  // The model is present but no map exists, so a build is attempted. The folder in its place makes
  // it fail with a warning, and the folder stays where it was.
  EXPECT_EQ(prepareBoundary(aspect(), notices), BoundaryOutcome::Failed);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("cannot write ground map"), std::string::npos) << warnings[0];
  EXPECT_TRUE(std::filesystem::is_directory(mapPath() / "inside"));
}

}  // namespace
}  // namespace quarn
