#include "tools/datagen/default_resources.h"

#include <array>
#include <cstring>

#include "project/boundary_builder.h"
#include "project/ground_map_file.h"
#include "project/model_3ds.h"
#include "project/visual_file.h"
#include "tools/datagen/bmp_writer.h"
#include "tools/datagen/indexed_image.h"
#include "tools/datagen/pcx_writer.h"

namespace quarn::datagen {

namespace {

void appendU32(Bytes& out, uint32_t v) { appendI32(out, static_cast<int32_t>(v)); }

void appendFloat(Bytes& out, float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, 4);
  appendU32(out, bits);
}

// A .3ds chunk: id, length including its own six bytes, payload.
Bytes chunk(uint16_t id, const Bytes& payload) {
  Bytes out;
  appendU16(out, id);
  appendU32(out, static_cast<uint32_t>(payload.size() + 6));
  out.insert(out.end(), payload.begin(), payload.end());
  return out;
}

struct Shape {
  std::vector<std::array<float, 3>> vertices;  // file axes: x right, y depth, z up; metres
  std::vector<std::array<uint16_t, 3>> faces;  // counter-clockwise seen from outside
};

Bytes modelFile(const Shape& shape, std::string_view name) {
  Bytes vertices, faces, object;
  appendU16(vertices, static_cast<uint16_t>(shape.vertices.size()));
  for (const auto& v : shape.vertices)
    for (float c : v) appendFloat(vertices, c);
  appendU16(faces, static_cast<uint16_t>(shape.faces.size()));
  for (const auto& f : shape.faces) {
    for (uint16_t i : f) appendU16(faces, i);
    appendU16(faces, 7);  // all three edges visible
  }
  Bytes mesh = chunk(0x4110, vertices);
  Bytes faceChunk = chunk(0x4120, faces);
  mesh.insert(mesh.end(), faceChunk.begin(), faceChunk.end());
  object.insert(object.end(), name.begin(), name.end());
  object.push_back(0);
  Bytes meshChunk = chunk(0x4100, mesh);
  object.insert(object.end(), meshChunk.begin(), meshChunk.end());
  return chunk(0x4D4D, chunk(0x3D3D, chunk(0x4000, object)));
}

// A box of half sizes (hx, hy, hz) in file axes, each face two triangles turned to go
// counter-clockwise seen from outside (their cross product points outwards in right-handed axes).
Shape box(float hx, float hy, float hz) {
  Shape s;
  for (int i = 0; i < 8; ++i)
    s.vertices.push_back({(i & 1) ? hx : -hx, (i & 2) ? hy : -hy, (i & 4) ? hz : -hz});
  const std::array<std::array<uint16_t, 4>, 6> sides = {
      {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4}, {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}}};
  for (const auto& q : sides) {
    for (std::array<uint16_t, 3> t : {std::array<uint16_t, 3>{q[0], q[1], q[2]}, {q[0], q[2], q[3]}}) {
      const auto &a = s.vertices[t[0]], &b = s.vertices[t[1]], &c = s.vertices[t[2]];
      float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]}, w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      float n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
      float centre[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
      if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0) std::swap(t[1], t[2]);
      s.faces.push_back(t);
    }
  }
  return s;
}

}  // namespace

Bytes makeDefaultCamera() {
  Bytes out;
  appendU32(out, 0x2E303364u);                     // ".03d" read backwards: 'd', '3', '0', '.'
  for (int w = 1; w < 16; ++w) appendU32(out, 0);  // word 1 becomes the camera data's address
  std::array<int32_t, 28> data{};
  data[kCameraDataWidth] = 640;
  data[kCameraDataHeight] = 480;
  data[kCameraDataFieldFactor] = -128;  // a field of front x 240 / 128: about 124 degrees across
  data[kCameraDataFov] = 128;
  for (int32_t w : data) appendI32(out, w);
  return out;
}

Bytes makeDefaultVisual() {
  std::string line = defaultPartLine(1) + "\r\n";
  return Bytes(line.begin(), line.end());
}

Bytes makeDefaultModel() { return modelFile(box(0.5f, 0.5f, 0.5f), "Default"); }

Bytes makeDefaultTexture() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    uint8_t v = static_cast<uint8_t>(i);
    palette[static_cast<size_t>(i)] = {v, v, v};
  }
  IndexedImage image(64, 64);
  image.fillRect(0, 0, 63, 63, 208);
  for (int k = 0; k < 64; k += 16) {
    image.fillRect(k, 0, k, 63, 128);
    image.fillRect(0, k, 63, k, 128);
  }
  return encodeBmp8(image, palette);
}

Bytes makeDefaultBackground() {
  Palette palette{};
  for (int i = 0; i < 256; ++i) {
    // From a deep blue at index 0 to a pale horizon at 255.
    palette[static_cast<size_t>(i)] = {static_cast<uint8_t>(40 + i * 150 / 255),
                                       static_cast<uint8_t>(70 + i * 150 / 255),
                                       static_cast<uint8_t>(150 + i * 100 / 255)};
  }
  IndexedImage image(640, 480);
  for (int y = 0; y < 480; ++y) image.fillRect(0, y, 639, y, static_cast<uint8_t>(y * 255 / 479));
  return encodePcx(image, palette);
}

std::optional<Bytes> makeDefaultGroundMap(std::string& error) {
  // A floor 1000 metres square at height 0 (two triangles), through the engine's own reader
  // and map builder, as a boundary model would go.
  Shape floor;
  floor.vertices = {{-500, -500, 0}, {500, -500, 0}, {500, 500, 0}, {-500, 500, 0}};
  floor.faces = {{0, 1, 2}, {0, 2, 3}};
  Bytes file = modelFile(floor, "Ground");
  std::string problem;
  std::optional<Model3ds> model = parseModel3ds(file, &problem);
  if (!model) {
    error = "default ground model: " + problem;
    return std::nullopt;
  }
  std::string bytes = groundMapBytes(buildGroundMap(*model, 0));
  return Bytes(bytes.begin(), bytes.end());
}

Bytes makeErrorPicture() {
  IndexedImage image(64, 64);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      image.set(x, y, ((x / 8 + y / 8) % 2) ? index332(0, 0, 0) : index332(7, 0, 3));
  return encodePcx(image, palette332());
}

}  // namespace quarn::datagen
