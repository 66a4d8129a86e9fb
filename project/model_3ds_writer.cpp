/*
 * Serialises a Model3ds as nested .3ds chunks, building each payload before wrapping it, so that
 * every length is known when its header is written. Any limit broken in any mesh discards the
 * whole output and returns an empty string.
 */
#include "project/model_3ds_writer.h"

#include <cstdint>
#include <cstring>

namespace quarn {

namespace {

void appendU16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xFF));
  out.push_back(static_cast<char>(v >> 8));
}

void appendU32(std::string& out, uint32_t v) {
  for (int k = 0; k < 4; ++k) out.push_back(static_cast<char>((v >> (8 * k)) & 0xFF));
}

void appendFloat(std::string& out, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  appendU32(out, bits);
}

// A chunk: id, length including its own six bytes, payload.
std::string chunk(uint16_t id, const std::string& payload) {
  std::string out;
  appendU16(out, id);
  // The length counts its own 6-byte header, so an empty vertex list (just its count) makes an
  // 8-byte chunk.
  appendU32(out, static_cast<uint32_t>(payload.size() + 6));
  return out + payload;
}

}  // namespace

std::string model3dsBytes(const Model3ds& model) {
  std::string editor;
  for (const Mesh3ds& mesh : model.meshes) {
    // Checked before the counts are narrowed to 16 bits below, so no count can wrap.
    if (mesh.vertices.size() > kMaxMeshItems3ds || mesh.faces.size() > kMaxMeshItems3ds) return {};
    std::string vertices, faces;
    appendU16(vertices, static_cast<uint16_t>(mesh.vertices.size()));
    // Vertices are held in thousandths of the file's unit.
    for (const Vertex3ds& v : mesh.vertices) {
      // Thousandths go back to file units: 1250 becomes 1.25f.
      appendFloat(vertices, static_cast<float>(v.x / 1000.0));
      appendFloat(vertices, static_cast<float>(v.y / 1000.0));
      appendFloat(vertices, static_cast<float>(v.z / 1000.0));
    }
    appendU16(faces, static_cast<uint16_t>(mesh.faces.size()));
    for (const Face3ds& f : mesh.faces) {
      for (uint16_t i : f.v) {
        // A single bad index drops the whole file, not just that mesh.
        if (i >= mesh.vertices.size()) return {};
        appendU16(faces, i);
      }
      appendU16(faces, f.flags);
    }
    std::string object = mesh.name;
    // The reader takes the name up to this NUL and reads the chunks after it.
    object.push_back('\0');
    object += chunk(0x4100, chunk(0x4110, vertices) + chunk(0x4120, faces));
    editor += chunk(0x4000, object);
  }
  return chunk(0x4D4D, chunk(0x3D3D, editor));
}

}  // namespace quarn
