#pragma once
// DirectX .x models (text, binary and compressed), read through Assimp's X importer alone: the
// extension is checked first, the file is size-capped and read whole by our own reader, and
// only the X importer sees the bytes. The result is checked before anything uses it: every
// number finite, every index inside its mesh, the counts capped. Node transforms are applied,
// so a model is a flat list of meshes in the file's own (left-handed, y up) axes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quarn {

inline constexpr size_t kMaxXFileBytes = 32u << 20;
inline constexpr size_t kMaxXVertices = 1u << 20;  // in all meshes together
inline constexpr size_t kMaxXFaces = 1u << 20;
inline constexpr size_t kMaxXMeshes = 4096;
// Coordinates beyond this are refused, as for .3ds models.
inline constexpr float kMaxXCoordinate = 1.0e6f;

struct XMaterial {
  std::array<float, 4> diffuse{1.0f, 1.0f, 1.0f, 1.0f};  // r, g, b, a in 0..1
  std::array<float, 3> emissive{0.0f, 0.0f, 0.0f};
  float specularPower = 0.0f;
  std::string texture;  // file name as the model gives it, "\" turned into "/"; empty for none
};

struct XMesh {
  std::vector<std::array<float, 3>> positions;
  std::vector<std::array<float, 2>> uvs;      // one per position, or none
  std::vector<std::array<float, 4>> colours;  // one per position, or none
  std::vector<std::array<uint32_t, 3>> triangles;
  uint32_t material = 0;  // index into XModel::materials
};

struct XModel {
  std::vector<XMesh> meshes;
  std::vector<XMaterial> materials;  // at least one
};

// The model in `bytes`, or nullopt with the reason in *problem.
std::optional<XModel> parseModelX(std::span<const uint8_t> bytes, std::string* problem = nullptr);
// The model in a file (found case-insensitively) whose name ends in ".x" (any case); other
// names, missing files and files above kMaxXFileBytes are refused.
std::optional<XModel> readModelX(std::string_view path, std::string* problem = nullptr);

}  // namespace quarn
