#include "scene/backdrop_scene.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/constants.hpp>
#include <optional>

#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "platform/picture_file.h"
#include "scene/part_substitutes.h"

namespace quarn {

namespace {

// Tangent of the angle above the horizon per row from the centre of a 640 x 480 view whose
// half width at the front plane is front x 240 / 2^8 over 320 pixels.
constexpr float kSlopePerRow = 240.0f / (256.0f * 320.0f);
// Sides of the band per copy of the picture, so that a single copy still looks round.
constexpr int32_t kSidesPerTurn = 64;

Picture magentaPicture() {
  Picture p;
  p.width = p.height = 2;
  p.argb.assign(4, 0xFFFF00FFu);
  return p;
}

Picture backdropPicture(const BackdropInput& input) {
  std::string problem;
  if (std::optional<Picture> picture = readPicture(input.picture, &problem)) return std::move(*picture);
  warnTo(input.warn, "3D background picture " + input.picture + " cannot be read (" + problem + "); " +
                         input.errorPicture + " is shown instead");
  if (std::optional<Picture> error = readPicture(input.errorPicture)) return std::move(*error);
  return magentaPicture();
}

}  // namespace

HoodRows hoodRows(int32_t type) {
  switch (type) {
    case 1:
      return {0, 316};
    case 2:
      return {67, 316};
    case 3:
      return {0, 240};
    case 4:
      return {67, 240};
    default:
      return {0, 479};
  }
}

void buildBackdrop(SceneState& scene, const BackdropInput& input) {
  if (input.picture.empty() || scene.backdropRoot == nullptr) return;
  int32_t top = std::clamp(input.bandTop, 0, 479);
  int32_t bottom = std::clamp(input.bandBottom, 0, 479);
  if (bottom <= top) bottom = 479;  // as the project's view settings read it
  HoodRows rows = hoodRows(input.hoodType);
  int32_t first = std::max(top, rows.first);
  int32_t last = std::min(bottom, rows.last);
  if (last <= first) return;
  int32_t copies = std::max(input.repetitions, 1);
  if (copies > kMaxBackdropRepetitions) {
    warnTo(input.warn, "3D background: " + std::to_string(copies) + " repetitions are cut to " +
                           std::to_string(kMaxBackdropRepetitions));
    copies = kMaxBackdropRepetitions;
  }

  Picture picture = backdropPicture(input);
  std::string error;
  std::shared_ptr<gfx::Texture> texture = gfx::Texture::create(imageOfPicture(picture), error);
  if (!texture) {
    warnTo(input.warn, "3D background picture " + input.picture + " refused: " + error);
    return;
  }

  // The band's height at each row: straight lines from the camera through the rows meet the
  // band there, and the picture's v runs down the band from its top row to its bottom row.
  float radius = input.radius;
  auto heightOf = [&](int32_t row) { return radius * kSlopePerRow * (240.0f - static_cast<float>(row)); };
  auto vOf = [&](int32_t row) { return static_cast<float>(row - top) / static_cast<float>(bottom - top); };
  float upper = heightOf(first);
  float lower = heightOf(last);
  float vUpper = vOf(first);
  float vLower = vOf(last);

  int32_t perCopy = std::max(kSidesPerTurn / copies, 1);
  int32_t sides = perCopy * copies;
  std::vector<glm::vec3> vertices;
  vertices.reserve(static_cast<size_t>(sides) * 2);
  // The first copy's middle straight ahead: side 0 starts half a copy to the left.
  float start = -glm::pi<float>() / static_cast<float>(copies);
  for (int32_t i = 0; i < sides; ++i) {
    float a = start + glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(sides);
    vertices.push_back({radius * std::sin(a), upper, radius * std::cos(a)});
    vertices.push_back({radius * std::sin(a), lower, radius * std::cos(a)});
  }
  std::vector<gfx::Face> faces;
  faces.reserve(static_cast<size_t>(sides));
  for (int32_t i = 0; i < sides; ++i) {
    auto left = static_cast<uint32_t>(2 * i);
    auto right = static_cast<uint32_t>(2 * ((i + 1) % sides));
    float u0 = static_cast<float>(i % perCopy) / static_cast<float>(perCopy);
    float u1 = static_cast<float>(i % perCopy + 1) / static_cast<float>(perCopy);
    gfx::Face face;
    // Clockwise seen from the camera inside: top left, top right, bottom right, bottom left.
    face.corners = {left, right, right + 1, left + 1};
    face.uvs = {{u0, vUpper}, {u1, vUpper}, {u1, vLower}, {u0, vLower}};
    faces.push_back(std::move(face));
  }
  std::shared_ptr<gfx::Mesh> mesh = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
  if (!mesh) {
    warnTo(input.warn, "3D background: " + error);
    return;
  }
  mesh->setQuality(gfx::Quality::UnlitFlat);
  mesh->setTexture(std::move(texture));
  scene.backdropRoot->createChild()->addMesh(std::move(mesh));
}

}  // namespace quarn
