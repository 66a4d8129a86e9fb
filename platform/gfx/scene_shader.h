#pragma once
// The one shader program the scene is drawn with: per-vertex lighting by up to kMaxLights
// lights (Gouraud, or one colour per face for flat quality), texture and chrome coordinates,
// decals, linear fog and texel transparency.

#include <epoxy/gl.h>

#include <string>

namespace quarn::gfx {

inline constexpr int kMaxLights = 8;

// What a draw sets, by uniform location.
struct SceneShader {
  GLuint program = 0;
  // Once per render.
  GLint view = -1, projection = -1, eye = -1, fogOn = -1, fogStart = -1, fogEnd = -1, fogColour = -1;
  GLint ambient = -1, lightCount = -1, specularOn = -1;
  GLint lightType = -1, lightColour = -1, lightPosition = -1, lightDirection = -1, lightAttenuation = -1,
        lightRange = -1, lightCone = -1;
  // Per draw.
  GLint model = -1, normalMatrix = -1, shading = -1, textured = -1, chrome = -1, emissive = -1,
        specularPower = -1, specularColour = -1, objectCentre = -1, decal = -1, decalCentre = -1,
        decalRect = -1, texture = -1;

  // Compiles and links; false with the driver's log in `error`.
  bool build(std::string& error);
  void destroy();
};

// Values of the `shading` uniform.
inline constexpr int kShadeGouraud = 0;
inline constexpr int kShadeFlat = 1;
inline constexpr int kShadeUnlit = 2;

}  // namespace quarn::gfx
