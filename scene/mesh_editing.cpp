/*
 * Numbers a frame's vertices across all of its meshes through forFrameVertices, which skips whole
 * meshes until it reaches the first vertex wanted and then visits in order, so each position and
 * normal reader or writer is a callback over it. Normal writes take each touched mesh's current
 * normals once, change the ones given and store the whole set through usable, so no zero or
 * non-finite normal is kept. smoothFrameNormals groups a mesh's vertices that stand at exactly the
 * same place and sums the normals of nearby faces that lie within the smoothing angle.
 * joinFrameMeshes merges meshes that draw alike, and the slot helpers gather an element's slots
 * and move their frames between the world and sorted roots.
 */
#include "scene/mesh_editing.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

namespace quarn {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Calls visit(mesh, index, k) for the vertices first .. first + count - 1 that exist, k counting
// from 0; answers how many it visited.
template <typename Visit>
size_t forFrameVertices(const gfx::Frame& frame, int64_t first, size_t count, Visit visit) {
  if (first < 0) return 0;
  size_t done = 0;
  auto skip = static_cast<uint64_t>(first);
  for (const auto& mesh : frame.meshes()) {
    size_t n = mesh->vertices().size();
    if (skip >= n) {
      skip -= n;
      continue;
    }
    for (auto i = static_cast<size_t>(skip); i < n && done < count; ++i, ++done) visit(*mesh, i, done);
    skip = 0;
    if (done == count) break;
  }
  return done;
}

// Vertices of one mesh grouped by where they stand, exactly.
std::map<std::tuple<float, float, float>, std::vector<size_t>> byPlace(const gfx::Mesh& mesh) {
  std::map<std::tuple<float, float, float>, std::vector<size_t>> places;
  const auto& v = mesh.vertices();
  for (size_t i = 0; i < v.size(); ++i) places[{v[i].x, v[i].y, v[i].z}].push_back(i);
  return places;
}

// Starts from the mesh's current normals, so a vertex it cannot improve keeps the one it had. A
// vertex's own direction is the sum of its own faces' normals.
std::vector<glm::vec3> smoothNormals(const gfx::Mesh& mesh) {
  const auto& vertices = mesh.vertices();
  const auto& faces = mesh.faces();
  std::vector<glm::vec3> faceNormals(faces.size());
  std::vector<std::vector<size_t>> facesAt(vertices.size());
  for (size_t f = 0; f < faces.size(); ++f) {
    faceNormals[f] = mesh.faceNormal(f);
    for (uint32_t c : faces[f].corners) facesAt[c].push_back(f);
  }
  std::vector<glm::vec3> normals = mesh.vertexNormals();
  // cos 60° = 0.5: a face counts toward the blend when the dot product of its normal with the
  // vertex's own direction is at least 0.5, so a 90° edge stays hard.
  const float limit = std::cos(glm::radians(kSmoothingDegrees));
  for (const auto& [place, group] : byPlace(mesh)) {
    for (size_t v : group) {
      glm::vec3 own(0.0f);
      for (size_t f : facesAt[v]) own += faceNormals[f];
      if (glm::length(own) <= 0.0f) continue;  // no face, or only degenerate ones: as it was
      own = glm::normalize(own);
      // Each face counts once, however many of its corners stand here.
      std::vector<size_t> seen;
      glm::vec3 sum(0.0f);
      for (size_t w : group)
        for (size_t f : facesAt[w]) {
          if (std::find(seen.begin(), seen.end(), f) != seen.end()) continue;
          seen.push_back(f);
          if (glm::dot(faceNormals[f], own) >= limit) sum += faceNormals[f];
        }
      // When the counted faces cancel out, the vertex keeps its earlier normal.
      if (glm::length(sum) > 0.0f) normals[v] = glm::normalize(sum);
    }
  }
  return normals;
}

// Own normals for a mesh, where a vertex without a usable normal (no face around it) would
// otherwise refuse the whole set: such a vertex points up, which lights nothing it belongs to.
std::vector<glm::vec3> usable(std::vector<glm::vec3> normals) {
  for (glm::vec3& n : normals)
    if (!finite(n) || glm::length(n) <= 0.0f) n = glm::vec3(0.0f, 1.0f, 0.0f);
  return normals;
}

// Only emissive, specular and specularPower of the two materials are compared, yet the joined mesh
// takes the first mesh's whole material.
bool drawAlike(const gfx::Mesh& a, const gfx::Mesh& b) {
  const gfx::Material& m = a.material();
  const gfx::Material& n = b.material();
  return a.texture() == b.texture() && a.quality() == b.quality() && a.chrome() == b.chrome() &&
         a.translucent() == b.translucent() && m.emissive == n.emissive && m.specular == n.specular &&
         m.specularPower == n.specularPower;
}

std::shared_ptr<gfx::Mesh> join(const std::vector<std::shared_ptr<gfx::Mesh>>& group) {
  std::vector<glm::vec3> vertices;
  std::vector<gfx::Face> faces;
  std::vector<glm::vec3> normals;
  bool ownNormals = false;
  // Each mesh's face corners are moved past the vertices before it: with meshes of 4 and 6
  // vertices, the second mesh's corner 2 becomes 6. Normals are appended in the same order, so
  // they stay in line with the vertices.
  for (const auto& mesh : group) {
    auto base = static_cast<uint32_t>(vertices.size());
    vertices.insert(vertices.end(), mesh->vertices().begin(), mesh->vertices().end());
    for (gfx::Face face : mesh->faces()) {
      for (uint32_t& c : face.corners) c += base;
      faces.push_back(std::move(face));
    }
    std::vector<glm::vec3> n = mesh->vertexNormals();
    normals.insert(normals.end(), n.begin(), n.end());
    ownNormals = ownNormals || mesh->hasOwnNormals();
  }
  std::string error;
  std::shared_ptr<gfx::Mesh> joined = gfx::Mesh::build(std::move(vertices), std::move(faces), error);
  // A failed build gives null, and joinFrameMeshes then keeps the frame's meshes unchanged.
  if (!joined) return nullptr;
  const gfx::Mesh& first = *group.front();
  joined->setQuality(first.quality());
  joined->setMaterial(first.material());
  joined->setTexture(first.texture());
  joined->setChrome(first.chrome());
  // Normals computed from the faces stay so; only meshes that had their own pass them on.
  if (ownNormals) joined->setNormals(usable(std::move(normals)));
  return joined;
}

}  // namespace

size_t frameVertexCount(const gfx::Frame& frame) {
  size_t n = 0;
  for (const auto& mesh : frame.meshes()) n += mesh->vertices().size();
  return n;
}

FrameVertex frameVertex(const gfx::Frame& frame, int64_t n) {
  FrameVertex found;
  // When n is out of range the callback never runs, so the mesh stays null.
  forFrameVertices(frame, n, 1, [&](gfx::Mesh& mesh, size_t i, size_t) { found = {&mesh, i}; });
  return found;
}

size_t readFramePositions(const gfx::Frame& frame, int64_t first, std::span<glm::vec3> out) {
  return forFrameVertices(frame, first, out.size(),
                          [&](gfx::Mesh& mesh, size_t i, size_t k) { out[k] = mesh.vertices()[i]; });
}

size_t writeFramePositions(gfx::Frame& frame, int64_t first, std::span<const glm::vec3> in) {
  return forFrameVertices(frame, first, in.size(),
                          [&](gfx::Mesh& mesh, size_t i, size_t k) { mesh.setVertex(i, in[k]); });
}

size_t readFrameNormals(const gfx::Frame& frame, int64_t first, std::span<glm::vec3> out) {
  // Each mesh's normals are worked out once, not once per vertex.
  const gfx::Mesh* current = nullptr;
  std::vector<glm::vec3> normals;
  return forFrameVertices(frame, first, out.size(), [&](gfx::Mesh& mesh, size_t i, size_t k) {
    if (&mesh != current) {
      current = &mesh;
      normals = mesh.vertexNormals();
    }
    out[k] = normals[i];
  });
}

size_t writeFrameNormals(gfx::Frame& frame, int64_t first, std::span<const glm::vec3> in) {
  std::map<gfx::Mesh*, std::vector<glm::vec3>> changed;
  // Meshes the range does not reach are left alone. A rejected normal still counts in the number
  // answered, and its vertex keeps its current normal.
  size_t done = forFrameVertices(frame, first, in.size(), [&](gfx::Mesh& mesh, size_t i, size_t k) {
    auto it = changed.find(&mesh);
    if (it == changed.end()) it = changed.emplace(&mesh, mesh.vertexNormals()).first;
    if (finite(in[k]) && glm::length(in[k]) > 0.0f) it->second[i] = in[k];
  });
  // Each changed mesh is set once, after every vertex has been visited.
  for (auto& [mesh, normals] : changed) mesh->setNormals(usable(std::move(normals)));
  return done;
}

// Each mesh is smoothed on its own: vertices in different meshes at the same place are not
// blended.
void smoothFrameNormals(gfx::Frame& frame) {
  for (const auto& mesh : frame.meshes()) {
    mesh->clearNormals();  // the faces as they are now, not normals given before
    mesh->setNormals(usable(smoothNormals(*mesh)));
  }
}

void clearSceneNormals(SceneState& scene) {
  // Only the slots' frames are covered; loose frames are not.
  for (SlotScene& ss : scene.slots)
    if (ss.frame != nullptr)
      for (const auto& mesh : ss.frame->meshes()) mesh->clearNormals();
}

std::vector<std::shared_ptr<gfx::Mesh>> joinFrameMeshes(gfx::Frame& frame) {
  std::vector<std::vector<std::shared_ptr<gfx::Mesh>>> groups;
  for (const auto& mesh : frame.meshes()) {
    // Each mesh is compared with the first mesh of each group, so the groups keep the order in
    // which their first meshes appear.
    auto same = std::find_if(groups.begin(), groups.end(),
                             [&](const auto& group) { return drawAlike(*group.front(), *mesh); });
    if (same == groups.end())
      groups.push_back({mesh});
    else
      same->push_back(mesh);
  }
  // When every mesh forms its own group, the frame is left exactly as it was.
  if (groups.size() == frame.meshes().size()) return frame.meshes();  // nothing to join
  std::vector<std::shared_ptr<gfx::Mesh>> meshes;
  for (const auto& group : groups) {
    std::shared_ptr<gfx::Mesh> joined = group.size() == 1 ? group.front() : join(group);
    if (!joined) return frame.meshes();  // cannot happen with meshes that were valid; keep them
    meshes.push_back(std::move(joined));
  }
  // The frame changes only after every group has joined.
  frame.setMeshes(meshes);
  return meshes;
}

std::vector<int32_t> elementVisualSlots(const SceneState& scene, int32_t index, int32_t current) {
  std::vector<int32_t> slots;
  for (const auto& [slot, part] : scene.visuals.visualParts)
    if (part.element == index) slots.push_back(slot);
  for (const auto& [slot, part] : scene.visuals.xParts)
    if (part.element == index) slots.push_back(slot);
  // current is added only when it is a valid slot. Sorting and unique then drop it when it is
  // already one of the parts.
  if (current >= 0 && current < kSlotCount) slots.push_back(current);
  std::sort(slots.begin(), slots.end());
  slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
  return slots;
}

void setSlotsSorted(SceneState& scene, std::span<const int32_t> slots, bool sorted) {
  gfx::Frame* root = sorted ? scene.sortedRoot.get() : scene.worldRoot.get();
  gfx::Frame* other = sorted ? scene.worldRoot.get() : scene.sortedRoot.get();
  // With no target root, nothing moves.
  if (root == nullptr) return;
  for (int32_t s : slots) {
    if (s < 0 || s >= kSlotCount) continue;
    SlotScene& ss = scene.slots[static_cast<size_t>(s)];
    // Only frames standing directly under a root move: a frame hung under another keeps its place.
    if (ss.frame == nullptr || ss.frame->parent() != other) continue;
    ss.frame->setParent(*root);
    ss.sorted = sorted;
  }
}

}  // namespace quarn
