// A visual part as a scene-layer mesh: the .3ds model (morphed towards its target), with the
// part's texture mode, quality, material, faces flip, translucency and transparency.

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>

#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "scene/part_files.h"
#include "scene/part_substitutes.h"
#include "scene/visual_resources.h"

namespace quarn {

namespace {

// Texture pixels per metre at the part's texture scale (25000, the default, gives 250).
float pixelsPerMetre(int32_t textureScale) {
  return static_cast<float>(textureScale > 0 ? textureScale : 25000) / 100.0f;
}

// How one side of the part is seen from outside: the picture's right and down directions.
struct View {
  glm::vec3 right, down, outward;
};

// The six sides in the order of the wrap directions (and of the six views' anchors): back (-z),
// right (+x), front (+z), left (-x), top (+y), bottom (-y).
View viewOf(int32_t side) {
  switch (side) {
    case 1:
      return {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
    case 2:
      return {{-1, 0, 0}, {0, -1, 0}, {0, 0, 1}};
    case 3:
      return {{0, 0, -1}, {0, -1, 0}, {-1, 0, 0}};
    case 4:
      return {{1, 0, 0}, {0, 0, -1}, {0, 1, 0}};
    case 5:
      return {{-1, 0, 0}, {0, 0, -1}, {0, -1, 0}};
    default:
      return {{1, 0, 0}, {0, -1, 0}, {0, 0, -1}};
  }
}

// The side (0..5) a face normal points to most.
int32_t sideOf(const glm::vec3& n) {
  int32_t best = 0;
  float bestDot = -2.0f;
  for (int32_t side = 0; side < 6; ++side) {
    float d = glm::dot(n, viewOf(side).outward);
    if (d > bestDot) {
      bestDot = d;
      best = side;
    }
  }
  return best;
}

glm::vec2 projected(const glm::vec3& p, int32_t side, const VisualPart& settings, const glm::vec2& size) {
  View v = viewOf(side);
  float k = pixelsPerMetre(settings.textureScale);
  glm::vec2 anchor(settings.anchors[static_cast<size_t>(side) * 2],
                   settings.anchors[static_cast<size_t>(side) * 2 + 1]);
  return (glm::vec2(glm::dot(p, v.right), glm::dot(p, v.down)) * k + anchor) / size;
}

// Round the axis of the wrap direction's cylinder: y for the four sides, z for top and bottom;
// u runs once round from the wrap direction's side, v down the axis.
glm::vec2 cylindrical(const glm::vec3& p, int32_t side, const VisualPart& settings, const glm::vec2& size) {
  View v = viewOf(side);
  glm::vec3 axis = (side >= 4) ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
  glm::vec3 start = v.outward;
  glm::vec3 across = glm::cross(axis, start);
  float angle = std::atan2(glm::dot(p, across), glm::dot(p, start));
  float k = pixelsPerMetre(settings.textureScale);
  glm::vec2 anchor(settings.anchors[static_cast<size_t>(side) * 2],
                   settings.anchors[static_cast<size_t>(side) * 2 + 1]);
  return {angle / glm::two_pi<float>() + 0.5f + anchor.x / size.x,
          (-glm::dot(p, axis) * k + anchor.y) / size.y};
}

// The part's vertices in metres, engine axes, morphed by the percentage when the target's
// meshes match the model's vertex for vertex.
std::vector<glm::vec3> partVertices(const VisualPartResource& part, std::string& problem) {
  auto collect = [](const Model3ds& m) {
    std::vector<glm::vec3> out;
    for (const Mesh3ds& mesh : m.meshes)
      for (const Vertex3ds& v : mesh.vertices) {
        std::array<int32_t, 3> e = engineAxes(v);
        out.emplace_back(static_cast<float>(e[0]) / 1000.0f, static_cast<float>(e[1]) / 1000.0f,
                         static_cast<float>(e[2]) / 1000.0f);
      }
    return out;
  };
  std::vector<glm::vec3> vertices = collect(*part.model);
  int32_t percent = part.settings.morphPercent;
  if (part.target && percent > 0) {
    bool matches = part.target->meshes.size() == part.model->meshes.size();
    for (size_t m = 0; matches && m < part.model->meshes.size(); ++m)
      matches = part.target->meshes[m].vertices.size() == part.model->meshes[m].vertices.size();
    if (matches) {
      std::vector<glm::vec3> target = collect(*part.target);
      float t = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
      for (size_t i = 0; i < vertices.size(); ++i) vertices[i] = glm::mix(vertices[i], target[i], t);
    } else {
      addProblem(problem, "morph target " + part.settings.target + " does not match the vertices of " +
                              part.settings.model + "; not morphed");
    }
  }
  return vertices;
}

}  // namespace

std::shared_ptr<gfx::Mesh> buildVisualPartMesh(const VisualPartResource& part, std::string& problem) {
  if (!part.model) {
    problem = "visual part has no model";
    return nullptr;
  }
  const VisualPart& s = part.settings;
  std::vector<glm::vec3> vertices = partVertices(part, problem);
  bool coloured = s.textureMode == TextureMode::ColourOnly;
  glm::vec4 colour =
      coloured ? glm::vec4(glm::vec3(s.colour[0], s.colour[1], s.colour[2]) / 255.0f, 1.0f) : glm::vec4(1.0f);
  if (s.translucent) colour.a = 0.5f;

  std::shared_ptr<gfx::Texture> texture;
  glm::vec2 size(1.0f);
  if (!coloured) {
    std::shared_ptr<const Picture> picture = part.texture ? part.texture : substituteTexture();
    std::string error;
    texture = gfx::Texture::create(imageOfPicture(*picture), error);
    if (!texture) {
      addProblem(problem, "texture " + s.texture + ": " + error + ", shown as a checkerboard");
      texture = gfx::Texture::create(imageOfPicture(*substituteTexture()), error);
    }
    if (texture) {
      texture->setTransparency(s.transparent);
      size = glm::vec2(static_cast<float>(texture->width()), static_cast<float>(texture->height()));
    }
  }

  std::vector<gfx::Face> faces;
  uint32_t base = 0;
  for (const Mesh3ds& mesh : part.model->meshes) {
    for (const Face3ds& f : mesh.faces) {
      gfx::Face face;
      // A .3ds face goes counter-clockwise seen from outside in the file's right-handed axes;
      // with y and z swapped its corners are taken in reverse to go clockwise from outside, the
      // engine's front. Flipping keeps the file's order, which turns the face inside out.
      face.corners = {base + f.v[0], base + f.v[2], base + f.v[1]};
      if (s.flipFaces) std::swap(face.corners[1], face.corners[2]);
      face.colour = colour;
      if (texture) {
        const glm::vec3 &a = vertices[face.corners[0]], &b = vertices[face.corners[1]],
                        &c = vertices[face.corners[2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        int32_t side = static_cast<int32_t>(s.wrapDirection) - 1;
        for (uint32_t corner : face.corners) {
          const glm::vec3& p = vertices[corner];
          switch (s.textureMode) {
            case TextureMode::SixViews:
              face.uvs.push_back(
                  projected(p, glm::length(n) > 0.0f ? sideOf(glm::normalize(n)) : 0, s, size));
              break;
            case TextureMode::FlatProjection:
              face.uvs.push_back(projected(p, side, s, size));
              break;
            default:
              face.uvs.push_back(cylindrical(p, side, s, size));
              break;
          }
        }
        if (s.textureMode == TextureMode::CylindricalWrap) {
          // A face across the seam would otherwise stretch the whole picture over itself.
          float hi = std::max({face.uvs[0].x, face.uvs[1].x, face.uvs[2].x});
          for (glm::vec2& uv : face.uvs)
            if (hi - uv.x > 0.5f) uv.x += 1.0f;
        }
      }
      faces.push_back(std::move(face));
    }
    base += static_cast<uint32_t>(mesh.vertices.size());
  }
  if (faces.empty()) {
    addProblem(problem, "model " + s.model + " has no faces");
    return nullptr;
  }
  std::string error;
  std::shared_ptr<gfx::Mesh> mesh = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
  if (!mesh) {
    addProblem(problem, "model " + s.model + ": " + error);
    return nullptr;
  }
  mesh->setQuality(static_cast<gfx::Quality>(static_cast<int32_t>(s.quality)));
  gfx::Material material;
  if (s.metal) {
    material.specularPower = 16.0f;
    material.specular = glm::vec3(1.0f);
  }
  mesh->setMaterial(material);
  mesh->setTexture(texture);
  return mesh;
}

}  // namespace quarn
