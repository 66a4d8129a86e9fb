#include "scene/part_substitutes.h"

#include <array>
#include <utility>

namespace quarn {

namespace {

// Corners of a cube of half-width h, and its faces as two triangles per side.
constexpr std::array<std::array<int32_t, 3>, 8> kCorners = {
    {{-1, -1, -1}, {1, -1, -1}, {1, 1, -1}, {-1, 1, -1}, {-1, -1, 1}, {1, -1, 1}, {1, 1, 1}, {-1, 1, 1}}};
constexpr std::array<std::array<uint16_t, 3>, 12> kTriangles = {{{0, 2, 1},
                                                                 {0, 3, 2},
                                                                 {4, 5, 6},
                                                                 {4, 6, 7},
                                                                 {0, 1, 5},
                                                                 {0, 5, 4},
                                                                 {3, 7, 6},
                                                                 {3, 6, 2},
                                                                 {0, 4, 7},
                                                                 {0, 7, 3},
                                                                 {1, 2, 6},
                                                                 {1, 6, 5}}};

// The triangle turned so that its corners go clockwise seen from outside the cube in the
// engine's left-handed axes, where cross(b - a, c - a) then points outwards.
std::array<uint16_t, 3> outward(std::array<uint16_t, 3> t) {
  auto at = [](uint16_t i) { return kCorners[i]; };
  auto a = at(t[0]), b = at(t[1]), c = at(t[2]);
  int32_t u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
  int32_t w[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
  int32_t n[3] = {u[1] * w[2] - u[2] * w[1], u[2] * w[0] - u[0] * w[2], u[0] * w[1] - u[1] * w[0]};
  int32_t centre[3] = {a[0] + b[0] + c[0], a[1] + b[1] + c[1], a[2] + b[2] + c[2]};
  // centre is three times the triangle's centroid. Because the cube is centred on the origin, a
  // negative dot product means the normal points inwards, so two corners are swapped. E.g. {0, 2,
  // 1}: u = (2,2,0), w = (2,0,0), n = (0,0,-4), centre (1,-1,-3), dot 12, so it is kept.
  if (n[0] * centre[0] + n[1] * centre[1] + n[2] * centre[2] < 0) std::swap(t[1], t[2]);
  return t;
}

}  // namespace

std::shared_ptr<const Model3ds> substituteModel() {
  // The lambda runs only once; its result is held for every later call.
  static const std::shared_ptr<const Model3ds> model = [] {
    Mesh3ds mesh;
    mesh.name = "substitute";
    // Stored as a .3ds file would: file axes (the engine's with y and z swapped), each face
    // counter-clockwise from outside, which the mesh build reverses.
    for (const auto& c : kCorners) mesh.vertices.push_back({c[0] * 500, c[2] * 500, c[1] * 500});
    for (const auto& t : kTriangles) {
      auto o = outward(t);
      // Writing o[0], o[2], o[1] reverses the outward order. The corners above are scaled by 500,
      // giving ±500 thousandths, a cube 1 metre wide.
      mesh.faces.push_back({{o[0], o[2], o[1]}, 0});
    }
    auto m = std::make_shared<Model3ds>();
    m->meshes.push_back(std::move(mesh));
    return m;
  }();
  return model;
}

std::shared_ptr<const XModel> substituteXModel() {
  static const std::shared_ptr<const XModel> model = [] {
    XMesh mesh;
    // Unlike the .3ds cube, the positions stay in engine axes at ±0.5 m, and the triangles keep
    // the outward order unreversed.
    for (const auto& c : kCorners)
      mesh.positions.push_back({static_cast<float>(c[0]) * 0.5f, static_cast<float>(c[1]) * 0.5f,
                                static_cast<float>(c[2]) * 0.5f});
    for (const auto& t : kTriangles) {
      auto o = outward(t);
      mesh.triangles.push_back({o[0], o[1], o[2]});
    }
    auto m = std::make_shared<XModel>();
    // The model's single material is opaque magenta (RGBA 1, 0, 1, 1).
    XMaterial magenta;
    magenta.diffuse = {1.0f, 0.0f, 1.0f, 1.0f};
    m->materials.push_back(magenta);
    m->meshes.push_back(std::move(mesh));
    return m;
  }();
  return model;
}

std::shared_ptr<const Picture> substituteTexture() {
  static const std::shared_ptr<const Picture> picture = [] {
    auto p = std::make_shared<Picture>();
    p->width = p->height = 64;
    for (int32_t y = 0; y < 64; ++y)
      for (int32_t x = 0; x < 64; ++x) p->argb.push_back(((x / 8 + y / 8) % 2) ? 0xFF000000u : 0xFFFF00FFu);
    return p;
  }();
  return picture;
}

gfx::Image imageOfPicture(const Picture& picture) {
  // Non-indexed pictures hand over their ARGB words directly. Indexed ones go through a 256-entry
  // palette built from their own palette colours.
  if (!picture.indexed) return gfx::Image::fromArgb32(picture.width, picture.height, picture.argb.data());
  std::array<gfx::PaletteEntry, 256> palette{};
  for (size_t i = 0; i < 256; ++i) {
    PaletteColour c = picture.palette[i];
    // Bits 16-23, 8-15 and 0-7 of each palette colour become the entry's three components, in that
    // order; the casts drop any higher bits.
    palette[i] = {static_cast<uint8_t>(c >> 16), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c)};
  }
  return gfx::Image::fromPaletted(picture.width, picture.height, picture.indices.data(), palette);
}

}  // namespace quarn
