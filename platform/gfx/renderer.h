#pragma once
// The device: draws frame trees through viewports into the current back surface.
//
// A render walks the tree once: frames whose render option is off are skipped with all
// under them, lights are gathered, and each mesh and decal becomes a draw item. Solid items
// go first, grouped by what they need from GL (shading, texture) and, within a group, by
// the root's sort mode; translucent faces follow, farthest first, without writing depth.
// Uniforms and bindings go through a small cache, so an unchanged state costs no GL call.

#include <epoxy/gl.h>

#include <cstdint>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "platform/gfx/scene_shader.h"

namespace quarn::gfx {

class Frame;
class Mesh;
class Texture;
class Viewport;

struct RenderStats {
  uint32_t drawCalls = 0;
  uint32_t textureBinds = 0;
  uint32_t stateChanges = 0;  // shading, culling, blending and polygon mode switches
};

class Renderer {
 public:
  Renderer() = default;
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current OpenGL 3.3 context. False with `error` set when the shader is refused.
  bool init(std::string& error);

  void setDither(bool on);
  // Texture filtering 0..5: nearest, nearest in the nearest mip level, nearest blended
  // between levels, linear, linear in the nearest level, linear blended between levels.
  // Anything else is refused (false) and nearest is used.
  bool setTextureQuality(int32_t quality);
  int32_t textureQuality() const { return textureQuality_; }
  // Highlights from materials with a specular power.
  void setSpecular(bool on) { specular_ = on; }
  bool specular() const { return specular_; }

  // Depth: whether nearer surfaces hide farther ones drawn after them (test), and whether
  // solid surfaces hide what is drawn after them (write). Both on at first.
  void setDepthMode(bool test, bool write);
  bool depthTest() const { return depthTest_; }
  bool depthWrite() const { return depthWrite_; }
  // Smoothed edges where the target keeps more than one sample per pixel; on a target of one
  // sample (the back surface) it changes nothing.
  void setAntialias(bool on) { antialias_ = on; }
  bool antialias() const { return antialias_; }

  // Clears the viewport's depth only: what is already drawn stays as background.
  void clearDepth(const Viewport& viewport, int32_t surfaceHeight);
  // Fills the viewport with a colour, and clears its depth.
  void fill(const Viewport& viewport, int32_t surfaceHeight, const glm::vec3& colour);
  // Draws the tree under `root` (the root's fog applies) through the viewport, into the
  // bound back surface of height `surfaceHeight`.
  void render(const Viewport& viewport, const Frame& root, int32_t surfaceHeight);

  const RenderStats& stats() const { return stats_; }
  void resetStats() { stats_ = {}; }
  const SceneShader& shader() const { return shader_; }

 private:
  struct DrawItem {
    Mesh* mesh = nullptr;
    Texture* decal = nullptr;
    glm::mat4 world{1.0f};
    float depth = 0.0f;
    uint32_t group = 0;
  };
  void collect(const Frame& frame, const glm::mat4& parentWorld, const glm::mat4& view);
  void setViewportRect(const Viewport& viewport, int32_t surfaceHeight);
  void uploadLights();
  void drawMesh(const DrawItem& item);
  void drawDecal(const DrawItem& item, const Viewport& viewport, const glm::mat4& view);
  void bindTexture(Texture* texture);
  void setShading(int shading);
  void setCull(bool on);
  void setWireframe(bool on);
  void setBlend(bool on);

  SceneShader shader_;
  GLuint sampler_ = 0;
  GLuint decalVao_ = 0;
  GLuint decalVbo_ = 0;
  int32_t textureQuality_ = 0;
  bool specular_ = false;
  bool depthTest_ = true;
  bool depthWrite_ = true;
  bool antialias_ = false;
  RenderStats stats_;
  std::vector<DrawItem> solid_;
  std::vector<DrawItem> translucent_;
  std::vector<DrawItem> decals_;
  struct Gathered {
    int type;
    glm::vec3 colour, position, direction, attenuation;
    float range;
    glm::vec2 cone;
  };
  std::vector<Gathered> lights_;
  glm::vec3 ambient_{0.0f};
  // The GL state as last set, to skip calls that change nothing.
  int shading_ = -1;
  int cull_ = -1;
  int wireframe_ = -1;
  int blend_ = -1;
  int textured_ = -1;
  GLuint boundTexture_ = 0;
  glm::vec3 emissive_{-1.0f};
  float specularPower_ = -1.0f;
  int chrome_ = -1;
  int decalMode_ = -1;
};

}  // namespace quarn::gfx
