// .x models through the X importer: the real test files load or are refused with a reason, and
// what comes out is checked before use.

#include "project/model_x.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

std::string xPath(const std::string& name) { return (test::testdataDir() / "x" / name).string(); }

size_t triangleCount(const XModel& m) {
  size_t n = 0;
  for (const XMesh& mesh : m.meshes) n += mesh.triangles.size();
  return n;
}

TEST(ModelX, RealFilesLoadWithTheirGeometry) {
  struct {
    const char* file;
    size_t triangles;
    const char* texture;  // of the first material
  } files[] = {
      {"tiger.x", 602, "tiger.bmp"},  // 599 faces, three of them four-sided
      {"test_cube_text.x", 12, nullptr},
      {"test_cube_binary.x", 12, nullptr},
      {"test_cube_compressed.x", 12, nullptr},
      {"fromtruespace_bin32.x", 6656, nullptr},
      {"kwxport_test_cubewithvcolors.x", 12, nullptr},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    std::string problem;
    std::optional<XModel> m = readModelX(xPath(f.file), &problem);
    ASSERT_TRUE(m) << problem;
    EXPECT_EQ(triangleCount(*m), f.triangles);
    if (f.texture) {
      EXPECT_EQ(m->materials.at(m->meshes[0].material).texture, f.texture);
    }
    for (const XMesh& mesh : m->meshes) {
      EXPECT_TRUE(mesh.uvs.empty() || mesh.uvs.size() == mesh.positions.size());
      for (const auto& t : mesh.triangles)
        for (uint32_t i : t) EXPECT_LT(i, mesh.positions.size());
    }
  }
  // The three cubes are one model: the same corners whatever the encoding.
  auto text = readModelX(xPath("test_cube_text.x"));
  auto binary = readModelX(xPath("test_cube_binary.x"));
  auto packed = readModelX(xPath("test_cube_compressed.x"));
  ASSERT_TRUE(text && binary && packed);
  EXPECT_EQ(text->meshes[0].positions, binary->meshes[0].positions);
  EXPECT_EQ(text->meshes[0].positions, packed->meshes[0].positions);
  EXPECT_FALSE(readModelX(xPath("kwxport_test_cubewithvcolors.x"))->meshes[0].colours.empty());
}

TEST(ModelX, BadFilesAreRefusedNamingTheFile) {
  test::ScratchDir dir;
  std::string big = (dir / "big.x").string();
  std::string huge(kMaxXFileBytes + 1, ' ');
  huge.replace(0, 16, "xof 0303txt 0032");
  test::writeFile(big, huge);
  std::string notX = (dir / "cube.obj").string();
  test::writeFile(notX, test::readFile(xPath("test_cube_text.x")));
  std::string empty = (dir / "empty.x").string();
  test::writeFile(empty, "");
  std::string headerOnly = (dir / "header.x").string();
  test::writeFile(headerOnly, "xof 0303txt 0032\r\n");
  std::string other = (dir / "other.x").string();  // a .3ds model given an .x name
  test::writeFile(other, test::readFile(test::testdataDir() / "3ds" / "fels.3ds"));
  // Many tiny compressed blocks: the importer would reserve 32 KB for each.
  std::string bomb = "xof 0303bzip0032" + std::string(6, '\0');
  for (int i = 0; i < 5000; ++i)
    bomb += std::string(
        "\x02\x00"
        "CK\x03\x00",
        6);
  std::string bombPath = (dir / "bomb.x").string();
  test::writeFile(bombPath, bomb);

  for (const std::string& path :
       {xPath("malformed_skinweights_oob.x"), xPath("OV_GetNextToken.x"), big, notX, empty, headerOnly, other,
        bombPath, (dir / "missing.x").string(), dir.str() + "."}) {
    SCOPED_TRACE(path);
    std::string problem;
    std::optional<XModel> m = readModelX(path, &problem);
    if (path == xPath("malformed_skinweights_oob.x") && m) {
      // A newer importer drops the stray weight and keeps the cube; what it keeps must be sound.
      EXPECT_EQ(triangleCount(*m), 12u);
      continue;
    }
    EXPECT_FALSE(m);
    EXPECT_NE(problem.find(path), std::string::npos) << problem;
  }
  std::string problem;
  EXPECT_FALSE(readModelX(big, &problem));
  EXPECT_NE(problem.find("larger than"), std::string::npos);
  EXPECT_FALSE(readModelX(bombPath, &problem));
  EXPECT_NE(problem.find("64 MB"), std::string::npos);
}

}  // namespace
}  // namespace quarn
