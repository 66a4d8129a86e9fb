#pragma once
// Our reader of .3ds model files: the chunks that carry geometry, nothing else. A chunk is a
// 16-bit id and a 32-bit length (its own 6 bytes included); the reader follows
//   0x4D4D main > 0x3D3D editor data > 0x4000 object (a NUL-terminated name, then chunks)
//   > 0x4100 triangle mesh > 0x4110 vertex list (count, then x y z as floats)
//                          > 0x4120 face list (count, then a b c and a flags word per face)
// and skips every other chunk by its length. Each length is checked against the chunk that
// holds it, every count against the bytes it claims, and every face index against its mesh's
// vertices; a file that breaks any of these is refused with a message, never half read.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

// A vertex in thousandths of the file's unit, in the file's own axes (z up).
struct Vertex3ds {
  int32_t x, y, z;
};

struct Face3ds {
  std::array<uint16_t, 3> v;  // indices into the mesh's vertices
  uint16_t flags;
};

struct Mesh3ds {
  std::string name;  // the name of the object chunk that holds the mesh
  std::vector<Vertex3ds> vertices;
  std::vector<Face3ds> faces;
};

struct Model3ds {
  std::vector<Mesh3ds> meshes;  // in file order; objects without a mesh (cameras, lights) are left out
};

// Coordinates beyond this many thousandths (a million units) are refused: no scene is that large,
// and it keeps every later product of two coordinates far inside 64 bits.
inline constexpr double kMaxModelThousandths = 1.0e9;

// The model in `bytes`, or nullopt with the reason in *problem.
std::optional<Model3ds> parseModel3ds(std::span<const uint8_t> bytes, std::string* problem = nullptr);
// The model in a file (found case-insensitively); files above 64 MB are refused.
std::optional<Model3ds> readModel3ds(std::string_view path, std::string* problem = nullptr);

// A file vertex in the engine's axes, in millimetres (one file unit is one metre): the file's z
// (up) becomes y and its y (depth) becomes z, which also turns the file's right-handed axes into
// the engine's left-handed ones.
constexpr std::array<int32_t, 3> engineAxes(const Vertex3ds& v) { return {v.x, v.z, v.y}; }

}  // namespace quarn
