/*
 * Draws a frame tree in three passes. render empties the per-render lists, then collect walks the
 * tree once, summing ambient light, keeping up to kMaxLights other lights and turning each mesh
 * and decal into a DrawItem with its world matrix and view-space depth. The items are then sorted,
 * the per-render uniforms are set, and solid meshes, decals and translucent meshes are drawn in
 * that order. The cached state fields (shading_, cull_, boundTexture_ and the rest) let the set*
 * and bind helpers skip GL calls, and render resets them at its start. init must succeed on a
 * current context before any other call, because setTextureQuality and render use the sampler and
 * program it creates.
 */
#include "platform/gfx/renderer.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/type_ptr.hpp>

#include "platform/gfx/frame.h"
#include "platform/gfx/light.h"
#include "platform/gfx/mesh.h"
#include "platform/gfx/texture.h"
#include "platform/gfx/viewport.h"

namespace quarn::gfx {

namespace {

// Draw groups: everything drawn with one shading and texture binding goes together.
uint32_t groupOf(const Mesh& mesh) {
  // A mesh without a texture counts as name 0. Calling glName here also uploads a dirty texture
  // during collection.
  uint32_t texture = mesh.texture() ? mesh.texture()->glName() : 0;
  // Quality sits in bits 28 and up, chrome in bit 27, and the texture name is XORed into the low
  // bits, so sorting by this key keeps one quality together first. For example, quality value 1
  // with no chrome and texture 5 gives 0x10000005.
  return (static_cast<uint32_t>(mesh.quality()) << 28) ^ (mesh.chrome() ? 1u << 27 : 0u) ^ texture;
}

}  // namespace

// Only names that init created (non-zero) are deleted, so a Renderer whose init failed early still
// destructs without GL errors.
Renderer::~Renderer() {
  if (decalVbo_) glDeleteBuffers(1, &decalVbo_);
  if (decalVao_) glDeleteVertexArrays(1, &decalVao_);
  if (sampler_) glDeleteSamplers(1, &sampler_);
  shader_.destroy();
}

bool Renderer::init(std::string& error) {
  // When the shader fails, no sampler or decal buffers are made, and init leaves everything else
  // at zero.
  if (!shader_.build(error)) return false;
  glGenSamplers(1, &sampler_);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_S, GL_REPEAT);
  glSamplerParameteri(sampler_, GL_TEXTURE_WRAP_T, GL_REPEAT);
  // The new sampler starts with nearest filtering for both minification and magnification.
  setTextureQuality(0);
  // A decal is one quad whose corners are its texture coordinates.
  const float corners[] = {0, 0, 0, 1, 1, 1, 0, 0, 1, 1, 1, 0};
  glGenVertexArrays(1, &decalVao_);
  glGenBuffers(1, &decalVbo_);
  glBindVertexArray(decalVao_);
  glBindBuffer(GL_ARRAY_BUFFER, decalVbo_);
  glBufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  // Location 3 is aUv in the vertex shader, which the decal path reads as the quad corner.
  glEnableVertexAttribArray(3);
  glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  glUseProgram(shader_.program);
  // The sampler uniform points at unit 0, which matches glActiveTexture(GL_TEXTURE0) and
  // glBindSampler(0, ...) in render.
  glUniform1i(shader_.texture, 0);
  // Clockwise triangles are front faces, so setCull(true) drops counter-clockwise ones.
  glFrontFace(GL_CW);
  glCullFace(GL_BACK);
  return true;
}

void Renderer::setDither(bool on) { on ? glEnable(GL_DITHER) : glDisable(GL_DITHER); }

bool Renderer::setTextureQuality(int32_t quality) {
  static const GLint kMin[] = {GL_NEAREST, GL_NEAREST_MIPMAP_NEAREST, GL_NEAREST_MIPMAP_LINEAR,
                               GL_LINEAR,  GL_LINEAR_MIPMAP_NEAREST,  GL_LINEAR_MIPMAP_LINEAR};
  bool ok = quality >= 0 && quality <= 5;
  // Out-of-range values fall back to 0 and still update the sampler, so the filter is never left
  // on an old setting.
  textureQuality_ = ok ? quality : 0;
  glSamplerParameteri(sampler_, GL_TEXTURE_MIN_FILTER, kMin[textureQuality_]);
  // Magnification cannot use mip levels, so it is only linear or nearest. Quality 4 gives
  // GL_LINEAR_MIPMAP_NEAREST for minification and GL_LINEAR for magnification, and 2 gives nearest
  // magnification.
  glSamplerParameteri(sampler_, GL_TEXTURE_MAG_FILTER, textureQuality_ >= 3 ? GL_LINEAR : GL_NEAREST);
  return ok;
}

// Only stored here. The test is applied at the next render, and the write flag is applied through
// setBlend's depth mask.
void Renderer::setDepthMode(bool test, bool write) {
  depthTest_ = test;
  depthWrite_ = write;
}

void Renderer::setViewportRect(const Viewport& v, int32_t surfaceHeight) {
  // GL counts rows from the bottom, while the viewport's y counts from the top. On a 600-high
  // surface, a viewport at y 100 with height 200 gets bottom = 600 - 300 = 300.
  int32_t bottom = surfaceHeight - (v.y() + v.height());
  glViewport(v.x(), bottom, v.width(), v.height());
  glScissor(v.x(), bottom, v.width(), v.height());
  // The scissor confines glClear to the rectangle, which glViewport alone does not.
  glEnable(GL_SCISSOR_TEST);
}

void Renderer::clearDepth(const Viewport& viewport, int32_t surfaceHeight) {
  setViewportRect(viewport, surfaceHeight);
  // glClear writes no depth while the mask is off, which setBlend can leave it.
  glDepthMask(GL_TRUE);
  glClearDepth(1.0);
  glClear(GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::fill(const Viewport& viewport, int32_t surfaceHeight, const glm::vec3& colour) {
  setViewportRect(viewport, surfaceHeight);
  glDepthMask(GL_TRUE);
  glClearColor(colour.r, colour.g, colour.b, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glDisable(GL_SCISSOR_TEST);
}

void Renderer::collect(const Frame& frame, const glm::mat4& parentWorld, const glm::mat4& view) {
  // A frame without the render bit is skipped together with its whole subtree, lights and meshes
  // included.
  if (!(frame.traversal() & kTraverseRender)) return;
  // World matrices build down the tree as parent times local.
  glm::mat4 world = parentWorld * frame.localMatrix();
  for (const auto& light : frame.lights()) {
    if (light->type == LightType::Ambient) {
      // Ambient lights are summed into one colour and do not count against kMaxLights.
      ambient_ += light->colour;
      continue;
    }
    // Once eight lights are gathered, later ones in tree order are dropped.
    if (lights_.size() >= static_cast<size_t>(kMaxLights)) continue;
    Gathered g;
    // The shader compares this number against its kPoint, kSpot, kDirectional and kParallelPoint
    // constants (1 to 4), so the enum values must match them.
    g.type = static_cast<int>(light->type);
    g.colour = light->colour;
    g.position = glm::vec3(world[3]);
    // The light shines along the frame's z axis, with +z used when that axis has zero length.
    glm::vec3 forward(world[2]);
    g.direction = glm::length(forward) > 0.0f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    g.attenuation = {light->constant, light->linear, light->quadratic};
    g.range = light->range;
    // Both angles are halved and turned into cosines, and the penumbra is taken as at least the
    // umbra, so cone.x >= cone.y. Umbra 1.0 and penumbra 1.5 give (cos 0.5, cos 0.75) = (0.878,
    // 0.732).
    g.cone = {std::cos(light->umbra * 0.5f), std::cos(std::max(light->penumbra, light->umbra) * 0.5f)};
    lights_.push_back(g);
  }
  for (const auto& mesh : frame.meshes()) {
    DrawItem item;
    item.mesh = mesh.get();
    item.world = world;
    // View-space z of the mesh centre. Under the left-handed projection, a larger z is farther
    // from the camera.
    item.depth = (view * world * glm::vec4(mesh->centre(), 1.0f)).z;
    item.group = groupOf(*mesh);
    (mesh->translucent() ? translucent_ : solid_).push_back(item);
  }
  for (const auto& texture : frame.decals()) {
    DrawItem item;
    item.decal = texture.get();
    item.world = world;
    // A decal's depth is that of its frame's origin, since the decal is drawn there.
    item.depth = (view * world[3]).z;
    decals_.push_back(item);
  }
  for (const auto& child : frame.children()) collect(*child, world, view);
}

void Renderer::uploadLights() {
  // collect's cap keeps count at or below kMaxLights, so the fixed arrays cannot overflow.
  int count = static_cast<int>(lights_.size());
  int types[kMaxLights] = {};
  glm::vec3 colours[kMaxLights], positions[kMaxLights], directions[kMaxLights], attenuations[kMaxLights];
  float ranges[kMaxLights] = {};
  glm::vec2 cones[kMaxLights];
  for (int i = 0; i < count; ++i) {
    const Gathered& g = lights_[static_cast<size_t>(i)];
    types[i] = g.type;
    colours[i] = g.colour;
    positions[i] = g.position;
    directions[i] = g.direction;
    attenuations[i] = g.attenuation;
    ranges[i] = g.range;
    cones[i] = g.cone;
  }
  // Ambient and count are sent even with no lights, so the shader's loop runs zero times rather
  // than reading stale entries.
  glUniform3fv(shader_.ambient, 1, glm::value_ptr(ambient_));
  glUniform1i(shader_.lightCount, count);
  if (count == 0) return;
  glUniform1iv(shader_.lightType, count, types);
  glUniform3fv(shader_.lightColour, count, glm::value_ptr(colours[0]));
  glUniform3fv(shader_.lightPosition, count, glm::value_ptr(positions[0]));
  glUniform3fv(shader_.lightDirection, count, glm::value_ptr(directions[0]));
  glUniform3fv(shader_.lightAttenuation, count, glm::value_ptr(attenuations[0]));
  glUniform1fv(shader_.lightRange, count, ranges);
  glUniform2fv(shader_.lightCone, count, glm::value_ptr(cones[0]));
}

void Renderer::setShading(int shading) {
  if (shading == shading_) return;
  glUniform1i(shader_.shading, shading);
  shading_ = shading;
  ++stats_.stateChanges;
}

void Renderer::setCull(bool on) {
  // The caches are ints, so the reset value -1 matches neither 0 nor 1 and the first call always
  // reaches GL.
  if (static_cast<int>(on) == cull_) return;
  on ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
  cull_ = on;
  ++stats_.stateChanges;
}

void Renderer::setWireframe(bool on) {
  if (static_cast<int>(on) == wireframe_) return;
  glPolygonMode(GL_FRONT_AND_BACK, on ? GL_LINE : GL_FILL);
  wireframe_ = on;
  ++stats_.stateChanges;
}

void Renderer::setBlend(bool on) {
  if (static_cast<int>(on) == blend_) return;
  if (on) {
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  } else {
    glDisable(GL_BLEND);
  }
  // Depth writing is off while blending, so translucent faces never hide what is drawn after them.
  // With setDepthMode(_, false) it stays off for solid faces too.
  glDepthMask(on || !depthWrite_ ? GL_FALSE : GL_TRUE);
  blend_ = on;
  ++stats_.stateChanges;
}

void Renderer::bindTexture(Texture* texture) {
  // A null texture only turns sampling off in the shader and leaves the last GL binding in place.
  int textured = texture != nullptr;
  if (textured != textured_) {
    glUniform1i(shader_.textured, textured);
    textured_ = textured;
  }
  if (!texture) return;
  GLuint name = texture->glName();
  // boundTexture_ is reset to 0 each render, and glName never returns 0 for a live texture, so the
  // first textured draw always binds.
  if (name == boundTexture_) return;
  glBindTexture(GL_TEXTURE_2D, name);
  boundTexture_ = name;
  ++stats_.textureBinds;
}

void Renderer::drawMesh(const DrawItem& item) {
  Mesh& mesh = *item.mesh;
  Quality q = mesh.quality();
  // Gouraud maps to 0 and Flat to 1. Every other quality, Wireframe included, is drawn unlit with
  // its vertex colours.
  setShading(q == Quality::Gouraud ? kShadeGouraud : q == Quality::Flat ? kShadeFlat : kShadeUnlit);
  setWireframe(q == Quality::Wireframe);
  // Leaves decal mode that an earlier drawDecal switched on.
  if (decalMode_ != 0) {
    glUniform1i(shader_.decal, 0);
    decalMode_ = 0;
  }
  int chrome = mesh.chrome();
  if (chrome != chrome_) {
    glUniform1i(shader_.chrome, chrome);
    chrome_ = chrome;
  }
  const Material& m = mesh.material();
  if (m.emissive != emissive_) {
    glUniform3fv(shader_.emissive, 1, glm::value_ptr(m.emissive));
    emissive_ = m.emissive;
  }
  if (m.specularPower != specularPower_) {
    glUniform1f(shader_.specularPower, m.specularPower);
    glUniform3fv(shader_.specularColour, 1, glm::value_ptr(m.specular));
    specularPower_ = m.specularPower;
  }
  bindTexture(mesh.texture().get());
  // The inverse transpose keeps normals perpendicular to the faces under non-uniform scale.
  glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.world)));
  glUniformMatrix4fv(shader_.model, 1, GL_FALSE, glm::value_ptr(item.world));
  glUniformMatrix3fv(shader_.normalMatrix, 1, GL_FALSE, glm::value_ptr(normal));
  // The frame origin in world space, which parallel point lights use as the single point they
  // light from.
  glm::vec3 centre(item.world[3]);
  glUniform3fv(shader_.objectCentre, 1, glm::value_ptr(centre));
  glBindVertexArray(mesh.vertexArray());
  glDrawArrays(GL_TRIANGLES, 0, mesh.vertexCount());
  ++stats_.drawCalls;
}

void Renderer::drawDecal(const DrawItem& item, const Viewport& viewport, const glm::mat4& view) {
  Texture& t = *item.decal;
  // The decal's anchor in view space; z is its distance along the view direction.
  glm::vec3 centre(view * item.world[3]);
  // Anchors on or in front of the front plane are not drawn.
  if (centre.z <= viewport.front()) return;
  glm::vec2 size = t.decalSize();
  if (!t.decalScale()) {
    // The image's own pixels: one texel per back-surface pixel at whatever depth.
    float perPixel =
        2.0f * viewport.halfExtent().x * (centre.z / viewport.front()) / static_cast<float>(viewport.width());
    size = glm::vec2(static_cast<float>(t.width()), static_cast<float>(t.height())) * perPixel;
  }
  float ox = static_cast<float>(t.decalOrigin().x) / static_cast<float>(t.width());
  float oy = static_cast<float>(t.decalOrigin().y) / static_cast<float>(t.height());
  // Left, top, right and bottom offsets from the anchor, with view-space y going up. For a 64x64
  // image with origin (32, 0) and size 1: ox 0.5, oy 0, rect (-0.5, 0, 0.5, -1), so the image
  // hangs below the anchor, centred on it.
  glm::vec4 rect(-ox * size.x, oy * size.y, (1.0f - ox) * size.x, (oy - 1.0f) * size.y);
  setShading(kShadeUnlit);
  setWireframe(false);
  if (decalMode_ != 1) {
    glUniform1i(shader_.decal, 1);
    decalMode_ = 1;
  }
  bindTexture(&t);
  glUniform3fv(shader_.decalCentre, 1, glm::value_ptr(centre));
  glUniform4fv(shader_.decalRect, 1, glm::value_ptr(rect));
  glBindVertexArray(decalVao_);
  // The six corners of the quad that init stored.
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++stats_.drawCalls;
}

void Renderer::render(const Viewport& viewport, const Frame& root, int32_t surfaceHeight) {
  solid_.clear();
  translucent_.clear();
  decals_.clear();
  lights_.clear();
  ambient_ = glm::vec3(0.0f);
  glm::mat4 view = viewport.view();
  glm::mat4 projection = viewport.projection();
  collect(root, glm::mat4(1.0f), view);

  SortMode mode = root.sortMode();
  auto byDepth = [mode](const DrawItem& a, const DrawItem& b) {
    return mode == SortMode::BackToFront ? a.depth > b.depth : a.depth < b.depth;
  };
  // With no sort mode, solid items are grouped only, and the stable sort keeps tree order inside
  // each group. Otherwise depth orders items within a group, near or far first as the mode says.
  if (mode == SortMode::None)
    std::stable_sort(solid_.begin(), solid_.end(),
                     [](const DrawItem& a, const DrawItem& b) { return a.group < b.group; });
  else
    std::stable_sort(solid_.begin(), solid_.end(), [&](const DrawItem& a, const DrawItem& b) {
      return a.group != b.group ? a.group < b.group : byDepth(a, b);
    });
  // Decals keep tree order under SortMode::None.
  if (mode != SortMode::None) std::stable_sort(decals_.begin(), decals_.end(), byDepth);
  // Translucent items are always farthest first, whatever the root's mode, so blending layers
  // correctly.
  std::stable_sort(translucent_.begin(), translucent_.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });

  setViewportRect(viewport, surfaceHeight);
  depthTest_ ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
  // LEQUAL lets a surface redrawn at the same depth pass the test.
  glDepthFunc(GL_LEQUAL);
  antialias_ ? glEnable(GL_MULTISAMPLE) : glDisable(GL_MULTISAMPLE);
  glUseProgram(shader_.program);
  glBindSampler(0, sampler_);
  glActiveTexture(GL_TEXTURE0);
  // Uniform values survive between renders, but other code may have touched GL state.
  shading_ = cull_ = wireframe_ = blend_ = textured_ = chrome_ = decalMode_ = -1;
  // Together with the -1 values, every cached uniform and binding is sent again on its first use
  // in this render.
  boundTexture_ = 0;
  emissive_ = glm::vec3(-1.0f);
  specularPower_ = -1.0f;

  glUniformMatrix4fv(shader_.view, 1, GL_FALSE, glm::value_ptr(view));
  glUniformMatrix4fv(shader_.projection, 1, GL_FALSE, glm::value_ptr(projection));
  // The camera position is the translation of the inverse view.
  glm::vec3 eye(glm::inverse(view)[3]);
  glUniform3fv(shader_.eye, 1, glm::value_ptr(eye));
  glUniform1i(shader_.specularOn, specular_);
  const Fog& fog = root.fog();
  glUniform1i(shader_.fogOn, fog.enabled);
  glUniform1f(shader_.fogStart, fog.start);
  glUniform1f(shader_.fogEnd, fog.end);
  glUniform3fv(shader_.fogColour, 1, glm::value_ptr(fog.colour));
  // Uniforms go to the program bound just above.
  uploadLights();

  // blend_ is -1 here, so this call always runs and sets the depth mask from depthWrite_.
  setBlend(false);
  setCull(true);
  for (const DrawItem& item : solid_) drawMesh(item);
  // Decals are drawn without culling, whatever the winding of their quad.
  setCull(false);
  for (const DrawItem& item : decals_) drawDecal(item, viewport, view);
  setBlend(true);
  setCull(true);
  for (const DrawItem& item : translucent_) drawMesh(item);
  setBlend(false);
  setWireframe(false);
  // Unbinding the vertex array keeps later GL code from editing a mesh's vertex array by accident.
  glBindVertexArray(0);
  glDisable(GL_SCISSOR_TEST);
  // What draws next (the 2D layers, another root) finds the depth state as it always was.
  glEnable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace quarn::gfx
