/*
 * Holds the GLSL 3.30 source of the scene's vertex and fragment stages and builds them into one
 * program. build compiles both stages, links them, frees the stage objects, and stores each
 * uniform's location in a SceneShader field. Renderer later sets the uniforms through those
 * fields. Lighting runs per vertex in world space. Decal quads are built directly in view space.
 * The fragment stage chooses the flat or smooth colour, drops texels below half alpha, and applies
 * fog by view depth.
 */
#include "platform/gfx/scene_shader.h"

#include <vector>

namespace quarn::gfx {

namespace {

// Attenuation is 0 beyond the light's range, and full when the denominator is 1 or less. For (1,
// 0.1, 0) at d 10 the denominator is 2, giving 0.5. A spot fades linearly between its two cone
// cosines. A parallel point light aims from the object centre, so a whole mesh is lit from one
// direction. Lit colour is clamped to 1. Chrome maps the view-space normal into 0..1 texture
// coordinates, with y flipped. Shading 2 passes the vertex colour through unlit.
const char* kVertexSource = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUv;

uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uView;
uniform mat4 uProjection;
uniform vec3 uEye;
uniform int uShading;
uniform bool uChrome;
uniform vec3 uEmissive;
uniform float uSpecularPower;
uniform vec3 uSpecularColour;
uniform bool uSpecularOn;
uniform vec3 uObjectCentre;
uniform bool uDecal;
uniform vec3 uDecalCentre;  // view space
uniform vec4 uDecalRect;    // left, top, right, bottom offsets in view space

uniform vec3 uAmbient;
uniform int uLightCount;
uniform int uLightType[8];
uniform vec3 uLightColour[8];
uniform vec3 uLightPosition[8];
uniform vec3 uLightDirection[8];
uniform vec3 uLightAttenuation[8];
uniform float uLightRange[8];
uniform vec2 uLightCone[8];  // cosines of the half umbra and half penumbra angles

out vec4 vColour;
flat out vec4 vFlatColour;
out vec2 vUv;
out float vDepth;

const int kPoint = 1;
const int kSpot = 2;
const int kDirectional = 3;
const int kParallelPoint = 4;

float attenuation(int i, float d) {
  if (d > uLightRange[i]) return 0.0;
  vec3 a = uLightAttenuation[i];
  float denominator = a.x + a.y * d + a.z * d * d;
  return denominator > 1.0 ? 1.0 / denominator : 1.0;
}

vec4 lit(vec3 p, vec3 n, vec4 colour) {
  vec3 diffuse = uAmbient;
  vec3 specular = vec3(0.0);
  vec3 toEye = normalize(uEye - p);
  for (int i = 0; i < uLightCount; ++i) {
    vec3 l;
    float strength;
    if (uLightType[i] == kDirectional) {
      l = -uLightDirection[i];
      strength = 1.0;
    } else if (uLightType[i] == kParallelPoint) {
      vec3 toLight = uLightPosition[i] - uObjectCentre;
      float d = length(toLight);
      l = d > 0.0 ? toLight / d : vec3(0.0, 1.0, 0.0);
      strength = attenuation(i, d);
    } else {
      vec3 toLight = uLightPosition[i] - p;
      float d = length(toLight);
      l = d > 0.0 ? toLight / d : n;
      strength = attenuation(i, d);
      if (uLightType[i] == kSpot) {
        float c = dot(-l, uLightDirection[i]);
        vec2 cone = uLightCone[i];
        strength *= c >= cone.x ? 1.0 : (c <= cone.y ? 0.0 : (c - cone.y) / (cone.x - cone.y));
      }
    }
    float facing = max(dot(n, l), 0.0);
    diffuse += uLightColour[i] * facing * strength;
    if (uSpecularOn && uSpecularPower > 0.0 && facing > 0.0) {
      vec3 h = normalize(l + toEye);
      specular += uLightColour[i] * uSpecularColour * pow(max(dot(n, h), 0.0), uSpecularPower) * strength;
    }
  }
  return vec4(min(colour.rgb * diffuse + uEmissive + specular, vec3(1.0)), colour.a);
}

void main() {
  vec4 viewPosition;
  if (uDecal) {
    viewPosition = vec4(uDecalCentre + vec3(mix(uDecalRect.x, uDecalRect.z, aUv.x),
                                            mix(uDecalRect.y, uDecalRect.w, aUv.y), 0.0), 1.0);
    vColour = vec4(1.0);
    vFlatColour = vColour;
    vUv = aUv;
  } else {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vec3 n = normalize(uNormalMatrix * aNormal);
    viewPosition = uView * world;
    vColour = uShading == 2 ? aColour : lit(world.xyz, n, aColour);
    vFlatColour = vColour;
    if (uChrome) {
      vec3 viewNormal = normalize(mat3(uView) * n);
      vUv = vec2(viewNormal.x * 0.5 + 0.5, 0.5 - viewNormal.y * 0.5);
    } else {
      vUv = aUv;
    }
  }
  vDepth = viewPosition.z;
  gl_Position = uProjection * viewPosition;
}
)";

// Flat quality takes the flat-interpolated colour, which is one vertex's colour for the whole
// face. Fog weight f is 1 at fogStart and 0 at fogEnd; start 10, end 30 and depth 20 give f 0.5,
// an even mix. When end is not beyond start, fog is all or nothing at fogEnd.
const char* kFragmentSource = R"(#version 330 core
in vec4 vColour;
flat in vec4 vFlatColour;
in vec2 vUv;
in float vDepth;

uniform int uShading;
uniform bool uTextured;
uniform sampler2D uTexture;
uniform bool uFogOn;
uniform float uFogStart;
uniform float uFogEnd;
uniform vec3 uFogColour;

out vec4 fragColour;

void main() {
  vec4 colour = uShading == 1 ? vFlatColour : vColour;
  if (uTextured) {
    vec4 texel = texture(uTexture, vUv);
    if (texel.a < 0.5) discard;
    colour.rgb *= texel.rgb;
  }
  if (uFogOn) {
    float f = uFogEnd > uFogStart ? clamp((uFogEnd - vDepth) / (uFogEnd - uFogStart), 0.0, 1.0)
                                  : (vDepth < uFogEnd ? 1.0 : 0.0);
    colour.rgb = mix(uFogColour, colour.rgb, f);
  }
  fragColour = colour;
}
)";

// Returns 0 on failure, with the driver log in `error` and the shader object deleted.
GLuint compile(GLenum kind, const char* source, std::string& error) {
  GLuint shader = glCreateShader(kind);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // At least one byte, so data() is a valid empty string when the driver reports no log.
    std::vector<char> log(static_cast<size_t>(length > 0 ? length : 1));
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    error = std::string("The scene shader does not compile: ") + log.data();
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

}  // namespace

bool SceneShader::build(std::string& error) {
  // Rebuilding first frees the previous program, so repeated builds do not leak.
  destroy();
  GLuint vs = compile(GL_VERTEX_SHADER, kVertexSource, error);
  if (!vs) return false;
  GLuint fs = compile(GL_FRAGMENT_SHADER, kFragmentSource, error);
  if (!fs) {
    // The compiled vertex stage must be freed when the fragment stage fails.
    glDeleteShader(vs);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Deleting the stages after linking only flags them. The program keeps using them until it is
  // deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[1024] = {};
    // The link log is cut to 1023 characters and always ends with a terminator.
    glGetProgramInfoLog(program, sizeof log, nullptr, log);
    error = std::string("The scene shader does not link: ") + log;
    // Leaves program at 0 after a failed link.
    destroy();
    return false;
  }
  // Uniforms the linker removed get location -1, which glUniform* ignores. Array names without [0]
  // give the first element's location.
  auto at = [this](const char* name) { return glGetUniformLocation(program, name); };
  view = at("uView");
  projection = at("uProjection");
  eye = at("uEye");
  fogOn = at("uFogOn");
  fogStart = at("uFogStart");
  fogEnd = at("uFogEnd");
  fogColour = at("uFogColour");
  ambient = at("uAmbient");
  lightCount = at("uLightCount");
  specularOn = at("uSpecularOn");
  lightType = at("uLightType");
  lightColour = at("uLightColour");
  lightPosition = at("uLightPosition");
  lightDirection = at("uLightDirection");
  lightAttenuation = at("uLightAttenuation");
  lightRange = at("uLightRange");
  lightCone = at("uLightCone");
  model = at("uModel");
  normalMatrix = at("uNormalMatrix");
  shading = at("uShading");
  textured = at("uTextured");
  chrome = at("uChrome");
  emissive = at("uEmissive");
  specularPower = at("uSpecularPower");
  specularColour = at("uSpecularColour");
  objectCentre = at("uObjectCentre");
  decal = at("uDecal");
  decalCentre = at("uDecalCentre");
  decalRect = at("uDecalRect");
  texture = at("uTexture");
  return true;
}

// Zeroing program makes a second call harmless. The uniform locations keep their old values.
void SceneShader::destroy() {
  if (program) glDeleteProgram(program);
  program = 0;
}

}  // namespace quarn::gfx
