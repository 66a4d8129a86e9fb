// An .x part as scene-layer meshes: one mesh per mesh of the model, each with its material's
// colour, emissive light, highlight and texture.

#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "scene/part_files.h"
#include "scene/part_substitutes.h"
#include "scene/visual_resources.h"

namespace quarn {

// Makes one mesh per XMesh, in model order. A mesh that fails to build is skipped and its reason
// appended to problem, so the result can hold fewer meshes than the model.
std::vector<std::shared_ptr<gfx::Mesh>> buildXPartMeshes(const XPartResource& part, std::string& problem) {
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  if (!part.model) {
    problem = "x visual part has no model";
    return meshes;
  }
  for (const XMesh& in : part.model->meshes) {
    // A material index past the model's list falls back to a default XMaterial, so that mesh is
    // still built rather than dropped.
    const XMaterial& material =
        in.material < part.model->materials.size() ? part.model->materials[in.material] : XMaterial{};
    glm::vec4 diffuse(material.diffuse[0], material.diffuse[1], material.diffuse[2], material.diffuse[3]);
    std::shared_ptr<const Picture> picture =
        in.material < part.textures.size() ? part.textures[in.material] : nullptr;
    std::shared_ptr<gfx::Texture> texture;
    // A texture is made only when the mesh has texture coordinates. A picture for a mesh without
    // uvs is ignored, and a failed texture leaves the mesh untextured with the reason noted.
    if (picture && !in.uvs.empty()) {
      std::string error;
      texture = gfx::Texture::create(imageOfPicture(*picture), error);
      if (!texture) addProblem(problem, part.path + ": texture " + material.texture + ": " + error);
    }
    std::vector<glm::vec3> vertices;
    vertices.reserve(in.positions.size());
    for (const auto& p : in.positions) vertices.emplace_back(p[0], p[1], p[2]);
    std::vector<gfx::Face> faces;
    faces.reserve(in.triangles.size());
    for (const auto& t : in.triangles) {
      gfx::Face face;
      face.corners = {t[0], t[1], t[2]};
      face.colour = diffuse;
      if (!in.colours.empty()) {
        // One colour per face: the mean of its corners' colours, times the material's.
        glm::vec4 sum(0.0f);
        for (uint32_t c : t)
          sum += glm::vec4(in.colours[c][0], in.colours[c][1], in.colours[c][2], in.colours[c][3]);
        // The product is component-wise. Red, green and blue corners, each with alpha 1, average
        // to (0.33, 0.33, 0.33, 1), so a white diffuse face turns grey.
        face.colour *= sum / 3.0f;
      }
      if (texture)
        for (uint32_t c : t) face.uvs.emplace_back(in.uvs[c][0], in.uvs[c][1]);
      faces.push_back(std::move(face));
    }
    std::string error;
    std::shared_ptr<gfx::Mesh> mesh = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
    if (!mesh) {
      addProblem(problem, part.path + ": " + error);
      continue;
    }
    gfx::Material m;
    m.emissive = glm::vec3(material.emissive[0], material.emissive[1], material.emissive[2]);
    m.specularPower = material.specularPower;
    mesh->setMaterial(m);
    mesh->setTexture(texture);
    meshes.push_back(std::move(mesh));
  }
  // This is also reported for a model with no meshes at all.
  if (meshes.empty()) addProblem(problem, part.path + ": no mesh could be made");
  return meshes;
}

}  // namespace quarn
