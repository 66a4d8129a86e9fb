// The .3ds chunk reader on real model files and on damaged copies of them.

#include "project/model_3ds.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/test_support.h"

namespace quarn {
namespace {

// Reads a whole test model into a byte vector.
std::vector<uint8_t> modelBytes(const std::string& name) {
  std::string s = test::readFile(test::testdataDir() / "3ds" / name);
  return {s.begin(), s.end()};
}

// Counts faces over every mesh, not just the first.
size_t faceCount(const Model3ds& m) {
  size_t n = 0;
  for (const Mesh3ds& mesh : m.meshes) n += mesh.faces.size();
  return n;
}

// Vertex count and name come from the first mesh, while faces are summed over all meshes. A null
// name leaves only the mesh count checked, as for cubes_with_alpha.3DS.
TEST(Model3ds, ReadsTheMeshesOfRealFiles) {
  struct {
    const char* file;
    size_t meshes;
    size_t firstVertices;
    size_t faces;
    const char* firstName;
  } files[] = {
      {"cube_with_diffuse_texture.3DS", 1, 32, 12, "Quader01"},
      {"test1.3ds", 9, 32, 9 * 12, "Box01"},
      {"fels.3ds", 1, 386, 768, "Default"},
      {"CameraRollAnimWithChildObject.3ds", 2, 26, 24, "Box01"},  // the camera object has no mesh
      {"mp5_sil.3ds", 1, 256, 366, "Line06"},
      {"cubes_with_alpha.3DS", 5, 0, 0, nullptr},
  };
  for (const auto& f : files) {
    SCOPED_TRACE(f.file);
    std::vector<uint8_t> bytes = modelBytes(f.file);
    std::string problem;
    std::optional<Model3ds> model = parseModel3ds(bytes, &problem);
    ASSERT_TRUE(model) << problem;
    EXPECT_EQ(model->meshes.size(), f.meshes);
    if (f.firstName == nullptr) continue;
    EXPECT_EQ(model->meshes[0].name, f.firstName);
    EXPECT_EQ(model->meshes[0].vertices.size(), f.firstVertices);
    EXPECT_EQ(faceCount(*model), f.faces);
  }
}

TEST(Model3ds, VerticesAreThousandthsOfTheFileUnit) {
  // A hand-made file: one object "T" with one vertex (1.5, -2.25, 0.001) and no faces.
  std::vector<uint8_t> b;
  // Appends little-endian values to b. f32 copies a float's bits through memcpy.
  auto u16 = [&b](uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto u32 = [&b](uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto f32 = [&u32](float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    u32(v);
  };
  // Each chunk's length counts its own 6-byte header (2-byte id, 4-byte length). The sizes are
  // vertex list 6+2+12=20, mesh 26, object 6+2+26=34 (name "T" plus its terminator), editor 40,
  // main 46.
  const uint32_t vertexChunk = 6 + 2 + 12, mesh = 6 + vertexChunk, object = 6 + 2 + mesh, editor = 6 + object,
                 main = 6 + editor;
  // The chunks are written nested: main, editor, object and name, mesh, vertex list with a count
  // of 1 and three floats.
  u16(0x4D4D);
  u32(main);
  u16(0x3D3D);
  u32(editor);
  u16(0x4000);
  u32(object);
  b.push_back('T');
  b.push_back(0);
  u16(0x4100);
  u32(mesh);
  u16(0x4110);
  u32(vertexChunk);
  u16(1);
  f32(1.5f);
  f32(-2.25f);
  f32(0.001f);
  std::optional<Model3ds> model = parseModel3ds(b);
  ASSERT_TRUE(model);
  ASSERT_EQ(model->meshes.size(), 1u);
  ASSERT_EQ(model->meshes[0].vertices.size(), 1u);
  const Vertex3ds& v = model->meshes[0].vertices[0];
  // Coordinates become integer thousandths: 1.5 gives 1500, -2.25 gives -2250, 0.001 gives 1.
  EXPECT_EQ(v.x, 1500);
  EXPECT_EQ(v.y, -2250);
  EXPECT_EQ(v.z, 1);
  // engineAxes swaps the second and third coordinates, so (1500, -2250, 1) becomes (1500, 1,
  // -2250).
  EXPECT_EQ(engineAxes(v), (std::array<int32_t, 3>{1500, 1, -2250}));
}

// Overwrites bytes in place, little-endian. The vector must already hold them.
void put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Each chunk's length sits at its offset plus 2: object 269, mesh 284. The vertex count is at 294,
// and the first x coordinate at 296 gets a NaN bit pattern. The face count is at 1004 (12 faces,
// so 200 overclaims). The first face's first index is at 1008, and 32 equals the vertex count, so
// it is out of range.
TEST(Model3ds, RefusesDamagedFilesWithAReason) {
  // Offsets in cube_with_diffuse_texture.3DS: the editor chunk at 16, its object at 267 (name
  // "Quader01"), the mesh at 282, the vertex list at 288 and the face list at 998.
  const std::vector<uint8_t> good = modelBytes("cube_with_diffuse_texture.3DS");
  ASSERT_EQ(good.size(), 1423u);
  // Confirms the chunk ids at those offsets, so the damage below hits the intended fields.
  for (auto [at, id] : {std::pair{16, 0x3D3D}, {267, 0x4000}, {282, 0x4100}, {288, 0x4110}, {998, 0x4120}})
    ASSERT_EQ(good[static_cast<size_t>(at)] | good[static_cast<size_t>(at) + 1] << 8, id) << at;
  struct {
    const char* name;
    std::function<void(std::vector<uint8_t>&)> damage;
  } cases[] = {
      {"empty", [](std::vector<uint8_t>& b) { b.clear(); }},
      {"not a model", [](std::vector<uint8_t>& b) { put16(b, 0, 0x1234); }},
      {"main chunk longer than the file", [](std::vector<uint8_t>& b) { put32(b, 2, 5000); }},
      {"cut in the middle", [](std::vector<uint8_t>& b) { b.resize(700); }},
      {"object longer than the editor chunk", [](std::vector<uint8_t>& b) { put32(b, 269, 2000); }},
      {"mesh chunk shorter than its header", [](std::vector<uint8_t>& b) { put32(b, 284, 3); }},
      {"more vertices counted than held", [](std::vector<uint8_t>& b) { put16(b, 294, 33); }},
      {"more faces counted than held", [](std::vector<uint8_t>& b) { put16(b, 1004, 200); }},
      {"a face naming a vertex the mesh lacks", [](std::vector<uint8_t>& b) { put16(b, 1008, 32); }},
      {"a coordinate that is not a number", [](std::vector<uint8_t>& b) { put32(b, 296, 0x7FC00000); }},
      {"an unterminated object name",
       [](std::vector<uint8_t>& b) {
         // Ends the file 4 bytes into the object's name. The main length (offset 2) and editor
         // length (offset 18, size minus 16) are fixed up, and the object gets length 10 (header
         // plus the 4 name bytes). Only the missing name terminator is left wrong.
         b.resize(267 + 6 + 4);
         put32(b, 2, static_cast<uint32_t>(b.size()));
         put32(b, 18, static_cast<uint32_t>(b.size() - 16));
         put32(b, 269, 10);
       }},
  };
  for (const auto& c : cases) {
    std::vector<uint8_t> b = good;
    c.damage(b);
    std::string problem;
    EXPECT_FALSE(parseModel3ds(b, &problem)) << c.name;
    EXPECT_FALSE(problem.empty()) << c.name;
  }
  std::string problem;
  EXPECT_TRUE(parseModel3ds(good, &problem)) << problem;
  // readModel3ds also fails, for the empty model, a missing file, and a folder.
  EXPECT_FALSE(readModel3ds((test::testdataDir() / "3ds" / "empty.3ds").string(), &problem));
  EXPECT_FALSE(readModel3ds((test::testdataDir() / "3ds" / "no_such_model.3ds").string(), &problem));
  EXPECT_FALSE(readModel3ds(test::testdataDir().string(), &problem)) << "a folder";
}

}  // namespace
}  // namespace quarn
