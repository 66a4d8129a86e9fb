/*
 * Holds a polygon mesh and turns it into an OpenGL vertex array. build checks vertices and faces
 * once, so later code can index vertices by face corner without checks, and the editing methods
 * refuse input that would break that. Edits set boundsDirty_, so centre and radius are measured
 * again on the next read, and dirty_, so vertexArray rebuilds its buffer. vertexArray also
 * rebuilds when the quality changed since the last build.
 */
#include "platform/gfx/mesh.h"

#include <cmath>
#include <cstddef>

namespace quarn::gfx {

namespace {

bool finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
bool finite(const glm::vec2& v) { return std::isfinite(v.x) && std::isfinite(v.y); }
bool finite(const glm::vec4& v) { return finite(glm::vec3(v)) && std::isfinite(v.w); }

// The outward normal of a clockwise face in left-handed space; zero for a degenerate face.
glm::vec3 normalOf(const std::vector<glm::vec3>& v, const Face& f) {
  // Sums the cross products of the fan triangles from corner 0. For a=(0,0,0), b=(0,1,0),
  // c=(1,0,0), clockwise seen from -z, cross(b-a, c-a) = (0,0,-1), which points back toward the
  // viewer.
  glm::vec3 n(0.0f);
  const glm::vec3& a = v[f.corners[0]];
  for (size_t i = 1; i + 1 < f.corners.size(); ++i)
    n += glm::cross(v[f.corners[i]] - a, v[f.corners[i + 1]] - a);
  float len = glm::length(n);
  return len > 0.0f ? n / len : glm::vec3(0.0f);
}

// Interleaved layout, read by attributes 0 to 3 in vertexArray; the colour is four normalised
// bytes.
struct GpuVertex {
  float position[3];
  float normal[3];
  uint8_t colour[4];
  float uv[2];
};

// Clamps to 0..1 and rounds: 0.5 gives lround(127.5) = 128.
uint8_t channel(float c) { return static_cast<uint8_t>(std::lround(glm::clamp(c, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

std::shared_ptr<Mesh> Mesh::build(std::vector<glm::vec3> vertices, std::vector<Face> faces,
                                  std::string& error) {
  // Every vertex is checked before any face, so a non-finite vertex fails even when no face uses
  // it.
  if (faces.empty()) {
    error = "A mesh needs at least one face";
    return nullptr;
  }
  for (size_t i = 0; i < vertices.size(); ++i)
    if (!finite(vertices[i])) {
      error = "Mesh vertex " + std::to_string(i) + " has a coordinate that is not a number";
      return nullptr;
    }
  for (size_t f = 0; f < faces.size(); ++f) {
    const Face& face = faces[f];
    if (face.corners.size() < 3) {
      error = "Mesh face " + std::to_string(f) + " has fewer than three corners";
      return nullptr;
    }
    for (uint32_t c : face.corners)
      if (c >= vertices.size()) {
        error = "Mesh face " + std::to_string(f) + " names vertex " + std::to_string(c) + " of " +
                std::to_string(vertices.size());
        return nullptr;
      }
    if (!face.uvs.empty() && face.uvs.size() != face.corners.size()) {
      error = "Mesh face " + std::to_string(f) + " has texture coordinates for another number of corners";
      return nullptr;
    }
    bool uvsOk = true;
    for (const glm::vec2& uv : face.uvs) uvsOk = uvsOk && finite(uv);
    if (!uvsOk || !finite(face.colour)) {
      error = "Mesh face " + std::to_string(f) + " has a colour or texture coordinate that is not a number";
      return nullptr;
    }
  }
  // The constructor is private, so the mesh is made with new rather than std::make_shared.
  std::shared_ptr<Mesh> m(new Mesh());
  m->vertices_ = std::move(vertices);
  m->faces_ = std::move(faces);
  m->measure();
  return m;
}

Mesh::~Mesh() {
  // The names stay zero until vertexArray first builds, so a mesh that was never drawn deletes
  // nothing.
  if (vbo_) glDeleteBuffers(1, &vbo_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void Mesh::measure() {
  translucent_ = false;
  // A single face with alpha below 1 makes the whole mesh translucent.
  for (const Face& f : faces_) translucent_ = translucent_ || f.colour.a < 1.0f;
  boundsDirty_ = true;
}

glm::vec3 Mesh::centre() const {
  if (boundsDirty_) measureBounds();
  return centre_;
}

float Mesh::radius() const {
  if (boundsDirty_) measureBounds();
  return radius_;
}

void Mesh::measureBounds() const {
  // Only vertices named by a face count. The centre is the middle of their axis-aligned box: x
  // from -1 to 3 gives a centre x of 1. The radius is the farthest of those vertices from it.
  // build guarantees a face, so lo and hi come from real vertices.
  glm::vec3 lo(0.0f), hi(0.0f);
  bool first = true;
  for (const Face& f : faces_)
    for (uint32_t c : f.corners) {
      lo = first ? vertices_[c] : glm::min(lo, vertices_[c]);
      hi = first ? vertices_[c] : glm::max(hi, vertices_[c]);
      first = false;
    }
  centre_ = (lo + hi) * 0.5f;
  radius_ = 0.0f;
  for (const Face& f : faces_)
    for (uint32_t c : f.corners) radius_ = std::max(radius_, glm::length(vertices_[c] - centre_));
  boundsDirty_ = false;
}

bool Mesh::setVertex(size_t i, const glm::vec3& position) {
  if (i >= vertices_.size() || !finite(position)) return false;
  vertices_[i] = position;
  boundsDirty_ = true;
  dirty_ = true;
  return true;
}

glm::vec3 Mesh::faceNormal(size_t face) const {
  return face < faces_.size() ? normalOf(vertices_, faces_[face]) : glm::vec3(0.0f);
}

std::vector<glm::vec3> Mesh::vertexNormals() const {
  if (!normals_.empty()) return normals_;
  std::vector<glm::vec3> normals(vertices_.size(), glm::vec3(0.0f));
  for (const Face& f : faces_) {
    glm::vec3 n = normalOf(vertices_, f);
    // Each face adds its unit normal, so faces count alike whatever their area. A vertex in no
    // face keeps a zero normal.
    for (uint32_t c : f.corners) normals[c] += n;
  }
  for (glm::vec3& n : normals) n = glm::length(n) > 0.0f ? glm::normalize(n) : n;
  return normals;
}

bool Mesh::setNormals(std::vector<glm::vec3> normals) {
  if (normals.size() != vertices_.size()) return false;
  // Normalises the by-value copy while checking, so a failure part-way through leaves normals_ as
  // it was.
  for (glm::vec3& n : normals) {
    if (!finite(n) || glm::length(n) <= 0.0f) return false;
    n = glm::normalize(n);
  }
  normals_ = std::move(normals);
  dirty_ = true;
  return true;
}

void Mesh::clearNormals() {
  if (normals_.empty()) return;
  normals_.clear();
  dirty_ = true;
}

glm::vec2 Mesh::vertexUv(size_t i) const {
  for (const Face& f : faces_) {
    if (f.uvs.empty()) continue;
    for (size_t c = 0; c < f.corners.size(); ++c)
      if (f.corners[c] == i) return f.uvs[c];
  }
  return glm::vec2(0.0f);
}

bool Mesh::setVertexUv(size_t i, const glm::vec2& uv) {
  if (i >= vertices_.size() || !finite(uv)) return false;
  for (Face& f : faces_) {
    for (size_t c = 0; c < f.corners.size(); ++c) {
      if (f.corners[c] != i) continue;
      if (f.uvs.empty()) f.uvs.assign(f.corners.size(), glm::vec2(0.0f));
      f.uvs[c] = uv;
    }
  }
  // Succeeds even when no face uses vertex i; the buffer is then rebuilt with nothing changed.
  dirty_ = true;
  return true;
}

void Mesh::setFaceColour(size_t face, const glm::vec4& colour) {
  if (face >= faces_.size() || !finite(colour)) return;
  faces_[face].colour = colour;
  // Recomputes translucency over every face, since this face may have been the only translucent
  // one or may have just become one.
  measure();
  dirty_ = true;
}

void Mesh::setUvs(std::vector<std::vector<glm::vec2>> perFace) {
  if (perFace.size() != faces_.size()) return;
  // Every size is checked before any face changes, so a mismatch anywhere leaves all uvs as they
  // were.
  for (size_t f = 0; f < faces_.size(); ++f)
    if (perFace[f].size() != faces_[f].corners.size()) return;
  for (size_t f = 0; f < faces_.size(); ++f) faces_[f].uvs = std::move(perFace[f]);
  dirty_ = true;
}

size_t Mesh::triangleCount() const {
  size_t n = 0;
  // build guarantees at least three corners per face, so this never underflows. A quad adds 2.
  for (const Face& f : faces_) n += f.corners.size() - 2;
  return n;
}

GLuint Mesh::vertexArray() {
  // Reuses the buffer only when nothing changed since it was built and the quality is the one it
  // was built for.
  if (!dirty_ && vao_ && builtQuality_ == quality_) return vao_;
  std::vector<glm::vec3> faceNormals(faces_.size());
  for (size_t f = 0; f < faces_.size(); ++f) faceNormals[f] = normalOf(vertices_, faces_[f]);
  // Gouraud shading blends the normals at the vertices across each face.
  std::vector<glm::vec3> smooth;
  if (quality_ == Quality::Gouraud) smooth = vertexNormals();
  std::vector<GpuVertex> out;
  out.reserve(triangleCount() * 3);
  for (size_t f = 0; f < faces_.size(); ++f) {
    const Face& face = faces_[f];
    auto corner = [&](size_t i) {
      GpuVertex v{};
      const glm::vec3& p = vertices_[face.corners[i]];
      glm::vec3 n = quality_ == Quality::Gouraud ? smooth[face.corners[i]] : faceNormals[f];
      glm::vec2 uv = face.uvs.empty() ? glm::vec2(0.0f) : face.uvs[i];
      v.position[0] = p.x, v.position[1] = p.y, v.position[2] = p.z;
      v.normal[0] = n.x, v.normal[1] = n.y, v.normal[2] = n.z;
      v.colour[0] = channel(face.colour.r), v.colour[1] = channel(face.colour.g);
      v.colour[2] = channel(face.colour.b), v.colour[3] = channel(face.colour.a);
      v.uv[0] = uv.x, v.uv[1] = uv.y;
      out.push_back(v);
    };
    // Splits each convex face into a fan around corner 0. A pentagon gives (0,1,2), (0,2,3) and
    // (0,3,4): nine vertices.
    for (size_t i = 1; i + 1 < face.corners.size(); ++i) {
      corner(0);
      corner(i);
      corner(i + 1);
    }
  }
  // The array and buffer names are made once; later rebuilds refill the same buffer through
  // glBufferData.
  if (!vao_) {
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
  }
  glBindVertexArray(vao_);
  glBindBuffer(GL_ARRAY_BUFFER, vbo_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(out.size() * sizeof(GpuVertex)), out.data(),
               GL_STATIC_DRAW);
  const GLsizei stride = sizeof(GpuVertex);
  // The attribute setup is recorded in the bound vertex array, so drawing only needs to bind vao_.
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                        reinterpret_cast<void*>(offsetof(GpuVertex, colour)));
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  vertexCount_ = static_cast<GLsizei>(out.size());
  dirty_ = false;
  builtQuality_ = quality_;
  return vao_;
}

}  // namespace quarn::gfx
