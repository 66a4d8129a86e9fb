#pragma once
// A mesh: vertices and faces with a colour per face and texture coordinates per face corner,
// drawn at a quality, with a material and optionally a texture. Built only from valid data:
// every face names vertices that exist, and every coordinate is a finite number; the editing
// calls below refuse what would break that.

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace quarn::gfx {

class Texture;

enum class Quality {
  Wireframe,  // the face edges only, unlit
  UnlitFlat,  // face colours as they are
  Flat,       // lit once per face
  Gouraud     // lit at the vertices, blended across the face
};

struct Material {
  glm::vec3 emissive{0.0f};    // light the surface gives off itself
  float specularPower = 0.0f;  // 0: no highlight
  glm::vec3 specular{1.0f};
};

// A convex polygon, its corners in clockwise order seen from the front.
struct Face {
  std::vector<uint32_t> corners;
  glm::vec4 colour{1.0f};      // alpha below 1 makes the face translucent
  std::vector<glm::vec2> uvs;  // one per corner, or none
};

class Mesh {
 public:
  // Null with `error` set for no faces, a face of fewer than three corners, a corner naming a
  // vertex that does not exist, uvs that do not match the corners, or a coordinate, colour or
  // uv that is not a finite number.
  static std::shared_ptr<Mesh> build(std::vector<glm::vec3> vertices, std::vector<Face> faces,
                                     std::string& error);
  ~Mesh();
  Mesh(const Mesh&) = delete;
  Mesh& operator=(const Mesh&) = delete;

  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<Face>& faces() const { return faces_; }

  // Moves vertex i. False, changing nothing, for an index out of range or a coordinate that
  // is not a finite number.
  bool setVertex(size_t i, const glm::vec3& position);
  // The outward unit normal of a face (zero for a degenerate one or an index out of range).
  glm::vec3 faceNormal(size_t face) const;
  // The normal each vertex is lit with in Gouraud quality: its own when setNormals gave them,
  // otherwise the normals of the faces around it, averaged (which follow the vertices as they
  // move). Flat qualities light each face by its face normal whatever these are.
  std::vector<glm::vec3> vertexNormals() const;
  // Gives every vertex its own normal, kept as the vertices move until clearNormals. Each is
  // made unit length. False, changing nothing, when the count is not the vertex count or a
  // normal is zero or not a finite number.
  bool setNormals(std::vector<glm::vec3> normals);
  void clearNormals();
  bool hasOwnNormals() const { return !normals_.empty(); }
  // A vertex's texture coordinates: those of the first face corner at it, (0, 0) when no face
  // corner at it has any.
  glm::vec2 vertexUv(size_t i) const;
  // Gives every face corner at vertex i the coordinates; a face that had none gets (0, 0) at
  // its other corners. False, changing nothing, for an index out of range or a coordinate
  // that is not a finite number.
  bool setVertexUv(size_t i, const glm::vec2& uv);

  void setQuality(Quality q) { quality_ = q; }
  Quality quality() const { return quality_; }
  void setMaterial(const Material& m) { material_ = m; }
  const Material& material() const { return material_; }
  void setTexture(std::shared_ptr<Texture> texture) { texture_ = std::move(texture); }
  const std::shared_ptr<Texture>& texture() const { return texture_; }
  void setFaceColour(size_t face, const glm::vec4& colour);
  // Chrome: texture coordinates come from the view direction of each normal while drawing.
  void setChrome(bool on) { chrome_ = on; }
  bool chrome() const { return chrome_; }
  // Replaces every face's texture coordinates (what a wrap produces).
  void setUvs(std::vector<std::vector<glm::vec2>> perFace);

  bool translucent() const { return translucent_; }
  // Centre and radius of a sphere holding every vertex (in the mesh's own space), measured
  // again after vertices moved.
  glm::vec3 centre() const;
  float radius() const;

  // The vertex array ready to draw: one vertex per triangle corner (positions, normals,
  // colours, uvs), rebuilt when faces or quality changed.
  GLuint vertexArray();
  GLsizei vertexCount() const { return vertexCount_; }
  size_t triangleCount() const;
  // Whether the vertex array is built and up to date, so that drawing builds nothing.
  bool ready() const { return vao_ != 0 && !dirty_ && builtQuality_ == quality_; }

 private:
  Mesh() = default;
  void measure();
  void measureBounds() const;
  std::vector<glm::vec3> vertices_;
  std::vector<Face> faces_;
  std::vector<glm::vec3> normals_;  // one per vertex, or none: the faces decide
  Quality quality_ = Quality::Gouraud;
  Material material_;
  std::shared_ptr<Texture> texture_;
  bool chrome_ = false;
  bool translucent_ = false;
  // Bounds are measured when asked for, so that moving many vertices costs one measure.
  mutable glm::vec3 centre_{0.0f};
  mutable float radius_ = 0.0f;
  mutable bool boundsDirty_ = true;
  GLuint vao_ = 0;
  GLuint vbo_ = 0;
  GLsizei vertexCount_ = 0;
  bool dirty_ = true;
  Quality builtQuality_ = Quality::Gouraud;
};

}  // namespace quarn::gfx
