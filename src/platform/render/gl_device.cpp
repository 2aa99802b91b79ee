/*
 * Draws a frame with OpenGL: shadow map, 3D view, sky, transparent items and the 2D layer, then
 * copies it to the window. The calls run BeginFrame, DrawCamera for each camera, Draw2D, then
 * Present; the 3D view is resolved into the frame once, by the first Draw2D. GPU copies of meshes
 * and textures are made when first drawn, found again by the address of their source and dropped
 * after a spell without use. Frame flags, caches and targets live in Impl, and the GL context must
 * be current for the device's whole life.
 */
#include "platform/render/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/quality_settings.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace eng {

namespace {

// The mesh shaders come in variants, one per set of features a draw needs: the
// header defines TEXTURED, LIT, SHADOW_TAPS (0, 1, 4 or 9), SPECULAR, RIM and FOG. The
// hemisphere ambient, the same across a flat face, is worked out per vertex; a pixel
// pays only for the features its draw shows.
const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uBaseMapST;
uniform vec3 uCameraPos;
out vec3 vWorld;
out vec2 vUV;
out vec4 vColor;
#if LIT
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
out vec3 vNormal;
out vec3 vAmbient;      // seen from the front
out vec3 vAmbientBack;  // seen from behind (two-sided materials)
vec3 Hemisphere(float up) {
  return up >= 0.0 ? mix(uAmbEquator, uAmbSky, up) : mix(uAmbEquator, uAmbGround, -up);
}
#endif
#if SHADOW_TAPS > 0
uniform mat4 uLightViewProj;
uniform float uNormalBias;
out vec4 vShadow;
#endif
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vUV = aUV * uBaseMapST.xy + uBaseMapST.zw;
  vColor = aColor;
#if LIT
  vec3 n = normalize(uNormalMatrix * aNormal);
  vNormal = n;
  vAmbient = Hemisphere(n.y);
  vAmbientBack = Hemisphere(-n.y);
#if SHADOW_TAPS > 0
  vShadow = uLightViewProj * vec4(world.xyz + n * uNormalBias, 1.0);
#endif
#endif
  gl_Position = uViewProj * world;
}
)";

// The shadow factor scales the sun's share only, so shaded areas keep their ambient light, and
// points outside the shadow map count as lit. The shoulder turns 0.5 into about 0.56, leaves 1 at
// 1 and brings 2 down to about 1.67. Fog is mixed in after it, so full fog gives exactly the fog
// colour: with start 10 and end 50, a point 30 away is half fogged.
const char* kMeshFragment = R"(
in vec3 vWorld;
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform vec3 uCameraPos;
#if LIT
in vec3 vNormal;
in vec3 vAmbient;
in vec3 vAmbientBack;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform float uSmoothness;
#endif
#if SHADOW_TAPS > 0
in vec4 vShadow;
uniform sampler2DShadow uShadowMap;
uniform float uShadowStrength;
uniform float uShadowTexel;
float ShadowFactor() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
#if SHADOW_TAPS == 1
  float s = texture(uShadowMap, p);
#elif SHADOW_TAPS == 4
  vec2 o = vec2(0.5 * uShadowTexel, 0.5 * uShadowTexel);
  float s = (texture(uShadowMap, vec3(p.xy + vec2(-o.x, -o.y), p.z)) +
             texture(uShadowMap, vec3(p.xy + vec2(o.x, -o.y), p.z)) +
             texture(uShadowMap, vec3(p.xy + vec2(-o.x, o.y), p.z)) +
             texture(uShadowMap, vec3(p.xy + vec2(o.x, o.y), p.z))) * 0.25;
#else
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
  s /= 9.0;
#endif
  return mix(1.0, s, uShadowStrength);
}
#endif
#if FOG
uniform vec3 uFogColor;
uniform vec3 uFog;
#endif

void main() {
#if TEXTURED
  vec4 albedo = uBaseColor * texture(uBaseMap, vUV) * vColor;
#else
  vec4 albedo = uBaseColor * vColor;
#endif
  vec3 color = albedo.rgb;
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  float diffuse = max(dot(n, uLightDir), 0.0);
#if SHADOW_TAPS > 0
  if (diffuse > 0.0) diffuse *= ShadowFactor();
#endif
  vec3 ambient = gl_FrontFacing ? vAmbient : vAmbientBack;
#if SPECULAR || RIM
  vec3 toCamera = normalize(uCameraPos - vWorld);
#endif
#if RIM
  float edge = 1.0 - max(dot(n, toCamera), 0.0);
  edge *= edge;
  ambient *= 1.0 + edge * edge * 0.3;
#endif
  color = albedo.rgb * (ambient + uLightColor * diffuse);
#if SPECULAR
  if (diffuse > 0.0) {
    vec3 halfway = normalize(uLightDir + toCamera);
    float spec = pow(max(dot(n, halfway), 0.0), mix(8.0, 128.0, uSmoothness)) * uSmoothness * diffuse;
    color += uLightColor * spec * 0.5;
  }
#endif
  // Soft shoulder: bright colours roll off instead of clipping.
  color = color / (1.0 + 0.25 * color) * 1.25;
#endif
#if FOG
  float d = length(vWorld - uCameraPos);
  float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  color = mix(color, uFogColor, f);
#endif
  fragColor = vec4(color, albedo.a);
}
)";

// Reads only the position, at the same location 0 that Mesh() sets up, so the shadow pass can draw
// from the same vertex arrays as the scene.
const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

// The colour written here goes nowhere, because the shadow frame buffer has its draw buffer set to
// none; only depth is kept.
const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

// The sky is drawn after the opaque part, behind everything (at the far end of the
// depth range), so only pixels nothing else covers pay for it. The view ray of a
// screen point is linear across the screen: worked out at the corners.
const char* kSkyVertex = R"(
uniform mat4 uInvViewProj;
out vec3 vRay;
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(p, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(p, 1.0, 1.0);
  vRay = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

// The exponents below 1 make the colour leave the horizon quickly: at d.y = 0.5 the upper half is
// already about 68% of the way to the top colour, and at -0.5 the lower half about 62% of the way
// to the bottom one.
const char* kSkyFragment = R"(
in vec3 vRay;
out vec4 fragColor;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
  vec3 d = normalize(vRay);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.55)) : mix(uHorizon, uBottom, pow(-d.y, 0.7));
  float sun = dot(d, uSunDir);
  // The glow is below a 255th of the sun colour further than about 60 degrees out.
  if (sun > 0.5) c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

// Maps pixels to clip space: on an 800 pixel wide screen x = 0 gives -1, 400 gives 0 and 800 gives
// 1. Both spaces have y up, so nothing is flipped.
const char* k2DVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
void main() {
  vUV = aUV;
  vColor = aColor;
  gl_Position = vec4(aPosition / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* k2DFragment = R"(
in vec2 vUV;
in vec4 vColor;
out vec4 fragColor;
uniform sampler2D uTexture;
void main() { fragColor = texture(uTexture, vUV) * vColor; }
)";

// A value that matches no case, such as a stray number cast to BlendFactor, ends as GL_ONE.
GLenum BlendEnum(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero:
      return GL_ZERO;
    case BlendFactor::One:
      return GL_ONE;
    case BlendFactor::DstColor:
      return GL_DST_COLOR;
    case BlendFactor::SrcColor:
      return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor:
      return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha:
      return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor:
      return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha:
      return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha:
      return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate:
      return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha:
      return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

// A linked program that remembers its uniform locations by name. A name the program lacks is
// remembered too, as -1, which the Set helpers skip. The id has to be set before the first lookup,
// since a remembered location is not asked for again.
struct Program {
  GLuint id = 0;
  std::unordered_map<std::string, GLint> locations;
  GLint operator[](const char* name) {
    auto it = locations.find(name);
    if (it != locations.end()) return it->second;
    const GLint loc = glGetUniformLocation(id, name);
    locations.emplace(name, loc);
    return loc;
  }
};

// One variant of the mesh shader with its uniform locations, looked up once.
struct MeshProgram {
  GLuint id = 0;
  // A location stays -1 when the variant has no such uniform, for instance the fog values with FOG
  // 0, so code that sets one must put up with -1.
  GLint model = -1, normalMatrix = -1, viewProj = -1, lightViewProj = -1, baseMapST = -1;
  GLint normalBias = -1, cameraPos = -1, ambSky = -1, ambEquator = -1, ambGround = -1;
  GLint baseColor = -1, lightDir = -1, lightColor = -1, smoothness = -1;
  GLint shadowStrength = -1, shadowTexel = -1, fogColor = -1, fog = -1;
  // Starts at -1, which no pass uses: the device's counter starts at 0 and is raised before each
  // pass, so a new variant gets its pass uniforms on first use.
  long passStamp = -1;  // the pass whose uniforms it holds
};

// Which variant a draw needs.
struct MeshFeatures {
  bool textured = true;  // false: the base map is plain white
  bool lit = true;
  // Keep to these four values. key() puts the numbers between them into the same group, while
  // defines() hands the number itself to the shader.
  int shadowTaps = 0;  // 0 none, 1, 4, 9
  bool specular = false;
  bool rim = false;
  bool fog = false;
  // Packs the features into seven bits, with two for the tap group. Lit, 4 taps, fog and textured
  // give 1 + (2 << 1) + 32 + 64 = 101. A new feature needs a bit of its own here as well as a
  // define, or two different shaders would share one cache entry.
  uint32_t key() const {
    const uint32_t taps = shadowTaps >= 9 ? 3 : shadowTaps >= 4 ? 2 : shadowTaps >= 1 ? 1 : 0;
    return uint32_t(lit) | taps << 1 | uint32_t(specular) << 3 | uint32_t(rim) << 4 |
           uint32_t(fog) << 5 | uint32_t(textured) << 6;
  }
  std::string defines() const {
    return "#define TEXTURED " + std::to_string(int(textured)) + "\n#define LIT " +
           std::to_string(int(lit)) + "\n#define SHADOW_TAPS " + std::to_string(shadowTaps) +
           "\n#define SPECULAR " + std::to_string(int(specular)) + "\n#define RIM " +
           std::to_string(int(rim)) + "\n#define FOG " + std::to_string(int(fog)) + "\n";
  }
};

// FNV-1a over raw bytes, for telling whether the shadow map's inputs changed.
void HashBytes(uint64_t& h, const void* data, size_t n) {
  // The hash carries on from the value already in h, so several calls chain into one result that
  // depends on their order.
  const auto* b = static_cast<const uint8_t*>(data);
  for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 0x100000001b3ull;
}

// The GPU copy of one MeshData. Revision, data address and counts record what was uploaded, so
// that Mesh() can tell whether the source has changed. The byte sizes are the room allocated in
// the buffers, which may be more than the present contents fill.
struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t revision = 0;
  const void* positionsData = nullptr;
  size_t vertexCount = 0, indexCount = 0;
  size_t vboBytes = 0, iboBytes = 0;
  long lastUsed = 0;
};

// The GPU copy of one Texture, with the properties it was uploaded with; a difference in one that
// TextureId() compares leads to a new upload under the same GL name.
struct GpuTexture {
  GLuint id = 0;
  uint32_t revision = 0;
  const void* pixelsData = nullptr;
  int width = 0, height = 0;
  PixelFormat format = PixelFormat::Rgba8;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Repeat;
  // Holds the limit as asked for, before it is clamped to the levels the picture has. Comparing
  // like with like keeps a tiny picture from being updated on each use.
  int baseLevel = 0;  // the global texture limit as applied
  long lastUsed = 0;
};

// Where the bound texture's channels are read from (one at a time: OpenGL ES has no
// four-at-once form).
void SetSwizzle(GLint r, GLint g, GLint b, GLint a) {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, r);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, g);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, b);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, a);
}

// The matrix goes up untransposed, because glm stores columns one after another just as GL
// expects. A location of -1 is skipped, so callers need not know which uniforms a variant has.
void SetMat4(GLint loc, const Mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const Vec3& v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
// Alpha is left out; k scales the colour, which is how light and ambient intensity are applied.
void SetColor3(GLint loc, const Color& c, float k = 1.f) {
  if (loc >= 0) glUniform3f(loc, c.r * k, c.g * k, c.b * k);
}

}  // namespace

// All GL objects and per-frame state behind GLDevice. Entries of the program and mesh maps are
// handed out as pointers, which stay good while others are added, since unordered_map does not
// move its elements; only erasing an entry ends them.
struct GLDevice::Impl {
  GLDeviceSettings settings;
  bool ok = false;
  std::string error;
  std::string description;
  Program shadow, sky, ui;
  std::unordered_map<uint32_t, MeshProgram> meshPrograms;
  // Has no attributes. The core profile needs some vertex array bound for a draw, even when the
  // shader makes up its own vertices as the sky does.
  GLuint emptyVao = 0;
  // Frame targets: the 3D view (multisampled, and at the render scale) and the frame
  // the interface goes on, at the window's size.
  int width = 0, height = 0, samples = 1;
  // The window's size times the render scale; equal to width and height at scale 1.
  int sceneWidth = 0, sceneHeight = 0;
  // Which of these targets exist depends on the settings. A name of 0 means the step is not used,
  // and both sceneFbo() and Resolve() choose their path by that.
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint scaledFbo = 0, scaledColor = 0, scaledDepth = 0;
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  // Set by Resolve() and reset by BeginFrame, so the 3D view is copied under the interface once
  // and later 2D calls do not wipe earlier ones.
  bool resolved = false;
  bool clearPending = false;  // nothing drew into the frame yet
  bool sceneDrawn = false;    // a camera drew into the 3D view this frame
  // Shadows.
  GLuint shadowFbo = 0, shadowDepth = 0;
  int shadowSize = 0;
  uint64_t shadowHash = 0;  // what the shadow map holds
  bool shadowValid = false;
  // 2D streaming buffers.
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  // Kept between frames so that the memory is reused; Draw2D clears and refills both lists.
  std::vector<Vertex2D> uiVertices;
  std::vector<uint32_t> uiIndices;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  // Counts BeginFrame calls; lastUsed in the caches is measured against it.
  long frame = 0;
  // Goes up once per camera pass. A mesh program whose own stamp differs still holds the uniforms
  // of an earlier pass.
  long passStamp = 0;
  std::vector<float> scratch;
  // Pass timing.
  bool timing = false;
  // The first is filled during the frame; the second is the last frame presented, so readers don't
  // see half a frame.
  GLPassTimes times, lastTimes;
  std::chrono::steady_clock::time_point mark;

  // Adds the time since the last mark to a part of the frame, once the GPU is done.
  void Mark(double& part) {
    // Returning before glFinish matters: waiting for the GPU at each part would slow down frames
    // that are not being measured.
    if (!timing) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    part += std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
  }

  GLuint Compile(GLenum type, const char* body, const std::string& defines = {}) {
    const std::string header =
        settings.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                      : "#version 330 core\n";
    // The header comes first because GLSL wants #version ahead of everything else, and the defines
    // come before the body that tests them.
    const std::string source = header + defines + body;
    const char* src = source.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      // On failure the log is kept in error and 0 is returned, which is never a valid shader name.
      error = std::string("shader compile failed: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  // Builds a program from two shader bodies compiled with the same defines, so both stages agree
  // on the values passed between them. Returns 0 with the reason in error when a step fails.
  GLuint LinkProgram(const char* vs, const char* fs, const std::string& defines = {}) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs, defines);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs, defines);
    // Both stages were compiled before the check, so one may have succeeded and has to be deleted
    // here.
    if (!v || !f) {
      if (v) glDeleteShader(v);
      if (f) glDeleteShader(f);
      return 0;
    }
    GLuint id = glCreateProgram();
    glAttachShader(id, v);
    glAttachShader(id, f);
    glLinkProgram(id);
    // Still attached, the shaders are only marked for deletion; GL frees them together with the
    // program.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint okFlag = 0;
    glGetProgramiv(id, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
      char log[2048] = {};
      glGetProgramInfoLog(id, sizeof log, nullptr, log);
      error = std::string("shader link failed: ") + log;
      glDeleteProgram(id);
      return 0;
    }
    return id;
  }

  bool Link(Program& p, const char* vs, const char* fs) {
    p.id = LinkProgram(vs, fs);
    return p.id != 0;
  }

  // The mesh shader variant for a set of features, built the first time it is asked
  // for. nullptr (logged once) when it does not build.
  MeshProgram* MeshVariant(const MeshFeatures& f) {
    // The entry is made before the build, so a variant that fails stays in the map with id 0 and
    // is not compiled again, or logged again, for each later draw.
    auto [it, added] = meshPrograms.try_emplace(f.key());
    MeshProgram& p = it->second;
    if (added) {
      p.id = LinkProgram(kMeshVertex, kMeshFragment, f.defines());
      if (!p.id) {
        Log::Error("render", "mesh shader variant ", f.key(), ": ", error);
        return nullptr;
      }
      auto loc = [&](const char* n) { return glGetUniformLocation(p.id, n); };
      p.model = loc("uModel");
      p.normalMatrix = loc("uNormalMatrix");
      p.viewProj = loc("uViewProj");
      p.lightViewProj = loc("uLightViewProj");
      p.baseMapST = loc("uBaseMapST");
      p.normalBias = loc("uNormalBias");
      p.cameraPos = loc("uCameraPos");
      p.ambSky = loc("uAmbSky");
      p.ambEquator = loc("uAmbEquator");
      p.ambGround = loc("uAmbGround");
      p.baseColor = loc("uBaseColor");
      p.lightDir = loc("uLightDir");
      p.lightColor = loc("uLightColor");
      p.smoothness = loc("uSmoothness");
      p.shadowStrength = loc("uShadowStrength");
      p.shadowTexel = loc("uShadowTexel");
      p.fogColor = loc("uFogColor");
      p.fog = loc("uFog");
      // Texture units are part of the program's state and need setting just once: 0 for the base
      // map, 1 for the shadow map. This changes the current program, so a caller has to bind the
      // variant it wants afterwards, as DrawCamera does.
      glUseProgram(p.id);
      glUniform1i(loc("uBaseMap"), 0);
      glUniform1i(loc("uShadowMap"), 1);
    }
    return p.id ? &p : nullptr;
  }

  // The values every draw of a camera shares, set once per variant and pass.
  void SetPassUniforms(MeshProgram& p, const CameraPass& pass, bool shadows) {
    p.passStamp = passStamp;
    const Mat4 viewProj = pass.projection * pass.view;
    SetMat4(p.viewProj, viewProj);
    SetMat4(p.lightViewProj, pass.light.lightViewProj);
    SetVec3(p.cameraPos, pass.position);
    const float amb = RenderSettings::ambientIntensity;
    SetColor3(p.ambSky, RenderSettings::ambientSkyColor, amb);
    SetColor3(p.ambEquator, RenderSettings::ambientEquatorColor, amb);
    SetColor3(p.ambGround, RenderSettings::ambientGroundColor, amb);
    if (pass.light.enabled) {
      // Turned round because the shader wants the direction towards the light, while the pass
      // gives the way the light travels.
      SetVec3(p.lightDir, -Normalized(pass.light.direction));
      SetColor3(p.lightColor, pass.light.color, pass.light.intensity);
    } else {
      // Without a light the colour is black and adds nothing; the direction is still a proper unit
      // vector, so the shader's arithmetic stays defined.
      SetVec3(p.lightDir, Vec3(0, 1, 0));
      SetColor3(p.lightColor, Color::Black());
    }
    if (p.shadowStrength >= 0) glUniform1f(p.shadowStrength, pass.light.shadowStrength);
    // The spacing of the shadow taps in map coordinates. With a 2048 map, soft shadows step by
    // 1/2048 and hard ones by half that, which draws the taps closer together.
    if (p.shadowTexel >= 0)
      glUniform1f(p.shadowTexel,
                  (pass.light.softShadows ? 1.f : 0.5f) / float(std::max(1, shadowSize)));
    SetColor3(p.fogColor, RenderSettings::fogColor);
    // The shader reads only the first two values, start and end; the third just fills the vector.
    if (p.fog >= 0)
      glUniform3f(p.fog, RenderSettings::fogStartDistance, RenderSettings::fogEndDistance, 1.f);
    // Normal offset in world units, about one and a half shadow texels.
    const float texelWorld = 2.f / std::max(1e-6f, std::fabs(pass.light.lightViewProj[0][0]) *
                                                       float(std::max(1, shadowSize)));
    if (p.normalBias >= 0)
      glUniform1f(
          p.normalBias,
          shadows ? std::max(0.01f, pass.light.shadowBias * 0.5f + texelWorld * 1.5f) : 0.f);
  }

  // Names of 0 are ignored by the delete calls, so targets that were not made need no test. All
  // names are zeroed afterwards because a leftover one would be taken for a live target by
  // sceneFbo() and Resolve().
  void DestroyTargets() {
    GLuint fbos[] = {msaaFbo, scaledFbo, frameFbo};
    glDeleteFramebuffers(3, fbos);
    GLuint rbs[] = {msaaColor, msaaDepth, scaledColor, scaledDepth, frameDepth};
    glDeleteRenderbuffers(5, rbs);
    glDeleteTextures(1, &frameColor);
    msaaFbo = frameFbo = scaledFbo = 0;
    msaaColor = msaaDepth = scaledColor = scaledDepth = frameDepth = frameColor = 0;
  }

  // A frame buffer of renderbuffers (samples > 1: multisampled); depth optional.
  static GLuint MakeTarget(int w, int h, int samples, bool depth, GLuint& color, GLuint& depthRb) {
    // The new frame buffer is left bound, and callers rely on that to check its status straight
    // away. Without depth, depthRb is not touched.
    GLuint fbo = 0;
    glGenRenderbuffers(1, &color);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    if (samples > 1)
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
    else
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    if (depth) {
      glGenRenderbuffers(1, &depthRb);
      glBindRenderbuffer(GL_RENDERBUFFER, depthRb);
      if (samples > 1)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      else
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                depthRb);
    }
    return fbo;
  }

  // Makes the targets fit the window size, sample count and render scale. It runs at the start of
  // each frame, so a change in RenderSettings takes effect with the next one.
  void EnsureTargets(int w, int h) {
    int wanted = std::max(1, RenderSettings::msaaSamples);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // Limited to what the driver offers, and at least 1, which stands for no multisampling.
    wanted = std::min(wanted, std::max(1, int(maxSamples)));
    const float scale = std::clamp(RenderSettings::renderScale, 0.5f, 1.f);
    // Rounded to the nearest pixel and never 0: a width of 1921 at scale 0.5 becomes 961.
    const int sw = std::max(1, int(std::lround(float(w) * scale)));
    const int sh = std::max(1, int(std::lround(float(h) * scale)));
    if (w == width && h == height && wanted == samples && sw == sceneWidth && sh == sceneHeight &&
        frameFbo)
      return;
    // The targets depend on one another's size and samples, so a change in one value rebuilds the
    // whole set.
    DestroyTargets();
    width = w;
    height = h;
    sceneWidth = sw;
    sceneHeight = sh;
    samples = wanted;
    // Compares the rounded sizes rather than the scale, so a scale so close to 1 that it changes
    // no pixel count costs no extra target.
    const bool scaled = sw != w || sh != h;
    // The frame: a texture (read back for screenshots), with depth only when the 3D
    // view is drawn straight into it.
    glGenTextures(1, &frameColor);
    glBindTexture(GL_TEXTURE_2D, frameColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenFramebuffers(1, &frameFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
    if (samples == 1 && !scaled) {
      glGenRenderbuffers(1, &frameDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                frameDepth);
    }
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render", "frame buffer incomplete");
    // The 3D view at the render scale: drawn into, or the multisampled view resolved into.
    if (scaled) {
      // Needs depth only when the scene is drawn straight into it; with multisampling it just
      // receives the resolved colour.
      scaledFbo = MakeTarget(sw, sh, 1, samples == 1, scaledColor, scaledDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
        Log::Error("render", "scaled frame buffer incomplete");
    }
    if (samples > 1) {
      msaaFbo = MakeTarget(sw, sh, samples, true, msaaColor, msaaDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("render", "multisampled frame buffer incomplete; anti-aliasing off");
        glDeleteFramebuffers(1, &msaaFbo);
        msaaFbo = 0;
        samples = 1;
        // Drawn straight into the frame or the scaled view then, which needs depth.
        GLuint& target = scaled ? scaledFbo : frameFbo;
        GLuint& depth = scaled ? scaledDepth : frameDepth;
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, sw, sh);
        glBindFramebuffer(GL_FRAMEBUFFER, target);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                  depth);
      }
    }
  }

  // Makes the shadow map at the size the settings ask for, held between 256 and 4096, and keeps it
  // until that size changes.
  void EnsureShadowMap() {
    const int size = std::clamp(RenderSettings::shadowMapSize, 256, 4096);
    if (size == shadowSize && shadowFbo) return;
    if (shadowFbo) {
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowDepth);
    }
    shadowSize = size;
    // A new texture holds no shadows yet, so the stored hash must not let DrawShadows skip drawing
    // into it.
    shadowValid = false;
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    // Linear filtering together with the compare mode lets a single tap blend neighbouring
    // comparisons, so even one tap can give a softened edge.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // sampler2DShadow needs the compare mode. With LEQUAL a lookup gives 1, lit, when the point is
    // no further from the light than the stored depth.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    GLenum none = GL_NONE;
    // There is no colour attachment, so drawing and reading colour are switched off; desktop GL
    // could otherwise call the frame buffer incomplete.
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render", "shadow map frame buffer incomplete");
  }

  // The place cameras draw into: the multisampled view if there is one, else the scaled view, else
  // the frame itself.
  GLuint sceneFbo() const { return msaaFbo ? msaaFbo : scaledFbo ? scaledFbo : frameFbo; }

  // The 3D view into the frame (resolving anti-aliasing, scaling up), or a black
  // frame when no camera drew.
  void Resolve() {
    if (resolved) return;
    resolved = true;
    // The scissor test also cuts clears and blits, so one left on would limit the copy to its
    // rectangle.
    glDisable(GL_SCISSOR_TEST);
    if (!sceneDrawn) {
      glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
      glViewport(0, 0, width, height);
      glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
      glClearColor(0, 0, 0, 1);
      glClear(GL_COLOR_BUFFER_BIT);
      clearPending = false;
      return;
    }
    // The resolve keeps the size, because GL refuses to scale while blitting from a multisampled
    // buffer. Any scaling is left to the second blit, which is why a scaled view sits between the
    // two.
    if (msaaFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, msaaFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, scaledFbo ? scaledFbo : frameFbo);
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, sceneWidth, sceneHeight,
                        GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // When neither this view nor the multisampled one exists, the cameras drew straight into the
    // frame and nothing is copied.
    if (scaledFbo) {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, scaledFbo);
      glBindFramebuffer(GL_DRAW_FRAMEBUFFER, frameFbo);
      glBlitFramebuffer(0, 0, sceneWidth, sceneHeight, 0, 0, width, height, GL_COLOR_BUFFER_BIT,
                        GL_LINEAR);
    }
  }

  // Returns the GPU copy of a mesh, uploading it if it is new or has changed. An upload leaves the
  // mesh's vertex array bound, so callers bind the one they need after this call.
  GpuMesh* Mesh(const MeshData& m) {
    // A mesh seen for the first time gets an empty entry, whose vao of 0 sends it through the
    // set-up below.
    GpuMesh& g = meshes[&m];
    g.lastUsed = frame;
    // Only the revision, the address of the positions and the two counts are compared. Code that
    // edits vertices, normals, uvs, colours or indices in place without changing a count has to
    // raise the revision, or the old copy goes on being drawn.
    const bool same = g.vao && g.revision == m.revision && g.positionsData == m.positions.data() &&
                      g.vertexCount == m.positions.size() && g.indexCount == m.indices.size();
    if (same) return &g;
    if (!g.vao) {
      glGenVertexArrays(1, &g.vao);
      glGenBuffers(1, &g.vbo);
      glGenBuffers(1, &g.ibo);
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
      glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
      // Twelve floats a vertex: position 3, normal 3, uv 2 and colour 4, hence the offsets 0, 3, 6
      // and 8. The packing loop below and the locations in the shaders must match.
      const GLsizei stride = 12 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                            reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
      // Binding the vertex array brings back its index buffer too, but not GL_ARRAY_BUFFER, which
      // is not part of it and is bound separately. The vertex array has to come first, or the
      // index upload would land in another mesh's buffer.
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const size_t n = m.positions.size();
    scratch.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
      float* v = &scratch[i * 12];
      const Vec3& p = m.positions[i];
      // Lists shorter than the positions are filled up with defaults: an upward normal, uv 0 and
      // white, so a mesh with positions alone still draws in its material's colour.
      const Vec3 nn = i < m.normals.size() ? m.normals[i] : Vec3(0, 1, 0);
      const Vec2 uv = i < m.uvs.size() ? m.uvs[i] : Vec2(0);
      const Color c = i < m.colors.size() ? m.colors[i] : Color::White();
      v[0] = p.x, v[1] = p.y, v[2] = p.z, v[3] = nn.x, v[4] = nn.y, v[5] = nn.z;
      v[6] = uv.x, v[7] = uv.y, v[8] = c.r, v[9] = c.g, v[10] = c.b, v[11] = c.a;
    }
    // Indices past the vertex list would read outside the buffer: drop them.
    std::vector<uint32_t> safe;
    const std::vector<uint32_t>* idx = &m.indices;
    if (std::any_of(m.indices.begin(), m.indices.end(), [&](uint32_t i) { return i >= n; })) {
      Log::Warning("render", "mesh with out-of-range indices; those triangles are skipped");
      for (size_t i = 0; i + 2 < m.indices.size(); i += 3)
        if (m.indices[i] < n && m.indices[i + 1] < n && m.indices[i + 2] < n)
          safe.insert(safe.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
      idx = &safe;
    }
    const size_t vbytes = scratch.size() * sizeof(float), ibytes = idx->size() * sizeof(uint32_t);
    // Storage is replaced only when the data outgrows it; a smaller or equal mesh overwrites the
    // front of the old buffer. A mesh that changes often thus soon stops allocating.
    if (vbytes > g.vboBytes) {
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vbytes), scratch.data(), GL_DYNAMIC_DRAW);
      g.vboBytes = vbytes;
    } else if (vbytes) {
      glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vbytes), scratch.data());
    }
    if (ibytes > g.iboBytes) {
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(ibytes), idx->data(), GL_DYNAMIC_DRAW);
      g.iboBytes = ibytes;
    } else if (ibytes) {
      glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ibytes), idx->data());
    }
    g.revision = m.revision;
    g.positionsData = m.positions.data();
    g.vertexCount = n;
    g.indexCount = m.indices.size();
    return &g;
  }

  // The texture limit as a mipmap level the picture has (a 4 x 4 picture stops at 2).
  static int BaseLevel(const Texture& t, int limit) {
    // Counts how often the longer side halves before reaching 1: 100 goes 50, 25, 12, 6, 3, 1, so
    // six levels, and a limit of 8 would be cut to 6.
    int levels = 0;
    for (int size = std::max(t.width(), t.height()); size > 1; size /= 2) ++levels;
    return std::clamp(limit, 0, levels);
  }

  // Returns the GL texture for a picture, uploading it when it is new or changed. Uploading binds
  // it on the active unit, so callers select unit 0 beforehand to leave the shadow map on unit 1
  // alone.
  GLuint TextureId(const Texture* t) {
    // No texture means plain white, which leaves the vertex colour as it is when multiplied.
    if (!t) t = Texture::White().get();
    GpuTexture& g = textures[t];
    g.lastUsed = frame;
    // A picture without mipmaps has only level 0 to show, so the quality limit does not apply to
    // it.
    const int limit = t->mipmaps ? QualitySettings::globalTextureLimit() : 0;
    if (g.id && g.revision == t->revision() && g.pixelsData == t->pixels().data() &&
        g.width == t->width() && g.height == t->height() && g.format == t->format() &&
        g.filter == t->filterMode && g.wrap == t->wrapMode) {
      if (g.baseLevel != limit) {
        // Only the mipmap level to start from changes.
        glBindTexture(GL_TEXTURE_2D, g.id);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, BaseLevel(*t, limit));
        g.baseLevel = limit;
      }
      return g.id;
    }
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    // Rows are packed without padding. By default GL expects each row to start on a multiple of 4
    // bytes, so an Alpha8 picture 5 pixels wide would be read with a step of 8 and come out
    // skewed.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (t->format() == PixelFormat::Alpha8) {
      // One channel, read back as white with that alpha.
      glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, t->width(), t->height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                   t->pixels().data());
      SetSwizzle(GL_ONE, GL_ONE, GL_ONE, GL_RED);
    } else {
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA,
                   GL_UNSIGNED_BYTE, t->pixels().data());
      // Set back explicitly, because the same GL name may have held an Alpha8 picture before and
      // would keep its swizzle.
      SetSwizzle(GL_RED, GL_GREEN, GL_BLUE, GL_ALPHA);
    }
    const bool linear = t->filterMode == FilterMode::Bilinear;
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    // A mipmap filter is chosen only when the levels exist; GL treats a texture with missing
    // levels as incomplete and does not sample its picture.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL, t->mipmaps ? BaseLevel(*t, limit) : 0);
    g.baseLevel = limit;
    g.revision = t->revision();
    g.pixelsData = t->pixels().data();
    g.width = t->width();
    g.height = t->height();
    g.format = t->format();
    g.filter = t->filterMode;
    g.wrap = t->wrapMode;
    return g.id;
  }

  // Frees GPU copies not drawn for a while (their meshes may be gone).
  void Sweep() {
    // Looks through the caches every 120th frame and frees what has been idle for more than 240. A
    // copy last used in frame 100 survives the look at 240, being 140 old, and goes at 360.
    if (frame % 120 != 0) return;
    // The map keys may point to meshes that no longer exist, so this loop must not follow them; it
    // goes by lastUsed alone.
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastUsed > 240) {
        glDeleteVertexArrays(1, &it->second.vao);
        glDeleteBuffers(1, &it->second.vbo);
        glDeleteBuffers(1, &it->second.ibo);
        it = meshes.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = textures.begin(); it != textures.end();) {
      if (frame - it->second.lastUsed > 240) {
        glDeleteTextures(1, &it->second.id);
        it = textures.erase(it);
      } else {
        ++it;
      }
    }
  }

  // Behind everything drawn so far: the depth test keeps it to the empty pixels.
  void DrawSky(const CameraPass& pass) {
    glUseProgram(sky.id);
    // Takes the shader from screen corners back to world space, where it finds the view ray as the
    // difference between the far and near points.
    SetMat4(sky["uInvViewProj"], glm::inverse(pass.projection * pass.view));
    SetColor3(sky["uTop"], RenderSettings::skyTopColor);
    SetColor3(sky["uHorizon"], RenderSettings::skyHorizonColor);
    SetColor3(sky["uBottom"], RenderSettings::skyBottomColor);
    SetVec3(sky["uSunDir"], pass.light.enabled ? -pass.light.direction : Vec3(0, 1, 0));
    SetColor3(sky["uSunColor"], pass.light.enabled ? pass.light.color : Color::Black());
    glEnable(GL_DEPTH_TEST);
    // Depth is tested but not written. The sky lies just short of the far end, so it passes where
    // the buffer still holds its cleared value, and transparent items drawn later find the depth
    // as the opaque part left it.
    glDepthFunc(GL_LEQUAL);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    // The shader turns vertex numbers 0, 1 and 2 into the corners (-1,-1), (3,-1) and (-1,3), one
    // triangle that covers the screen without a seam.
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
  }

  // The sun's shadow map, drawn again only when the light's box or a caster moved.
  void DrawShadows(const CameraPass& pass) {
    EnsureShadowMap();
    uint64_t h = 0xcbf29ce484222325ull;
    HashBytes(h, &pass.light.lightViewProj[0][0], sizeof(Mat4));
    HashBytes(h, &shadowSize, sizeof shadowSize);
    // Takes in what decides a caster's outline: mesh, revision, index range and placement. A new
    // property that changes the shape drawn here has to be hashed as well, or the old shadow would
    // stay. The order of the casters counts too, so a reshuffled list also redraws the map.
    for (uint32_t i : pass.shadowCasters) {
      const DrawItem& d = pass.items[i];
      if (!d.mesh) continue;
      const void* data = d.mesh->positions.data();
      const size_t n = d.mesh->positions.size();
      HashBytes(h, &d.mesh, sizeof d.mesh);
      HashBytes(h, &data, sizeof data);
      HashBytes(h, &n, sizeof n);
      HashBytes(h, &d.mesh->revision, sizeof d.mesh->revision);
      HashBytes(h, &d.firstIndex, sizeof d.firstIndex);
      HashBytes(h, &d.indexCount, sizeof d.indexCount);
      HashBytes(h, &d.model[0][0], sizeof(Mat4));
    }
    // Nothing has changed, so the map from an earlier pass is used again; this is also how several
    // cameras with the same light box and casters share one drawing.
    if (shadowValid && h == shadowHash) return;
    shadowHash = h;
    shadowValid = true;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDisable(GL_SCISSOR_TEST);
    // glClear obeys the depth mask, so writing must be on or the old depths would remain.
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    // Both sides are drawn, so thin or open shapes cast a shadow whichever way they face the
    // light.
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    // Pushes the stored depth a little away from the light, more on steep slopes, so that surfaces
    // do not shadow themselves in stripes.
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow.id);
    SetMat4(shadow["uLightViewProj"], pass.light.lightViewProj);
    // Looked up before the loop to spare a search by name for each caster.
    const GLint modelLoc = shadow["uModel"];
    for (uint32_t i : pass.shadowCasters) {
      const DrawItem& d = pass.items[i];
      if (!d.mesh || d.indexCount == 0) continue;
      GpuMesh* g = Mesh(*d.mesh);
      SetMat4(modelLoc, d.model);
      glBindVertexArray(g->vao);
      // Trims the range to the indices the mesh has: with 36 indices, a start of 30 and a count of
      // 12 draw 6, and a start of 40 draws none. Taking the smaller start first keeps the unsigned
      // subtraction from wrapping round.
      const uint32_t count = std::min<uint32_t>(
          d.indexCount,
          uint32_t(g->indexCount) - std::min<uint32_t>(d.firstIndex, uint32_t(g->indexCount)));
      glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
    }
    // Switched off again, or the offset would also shift the scene drawn next.
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
};

// Builds the shaders and the 2D vertex array; a GL context must be current already. If a shader
// fails, the object still exists with ok() false and error() set, and DrawCamera, Draw2D,
// ReadPixels and Present then do nothing.
GLDevice::GLDevice(GLDeviceSettings settings) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.settings = std::move(settings);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  // glGetString may return null, from which a std::string must not be built, hence the question
  // marks.
  m.description = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  // The richest mesh variant and the plain one are built now, so that a shader that
  // does not build on this driver stops the device at once.
  MeshFeatures richest{
      .textured = true, .lit = true, .shadowTaps = 9, .specular = true, .rim = true, .fog = true};
  MeshFeatures plain{.textured = true, .lit = false};
  if (!m.Link(m.shadow, kShadowVertex, kShadowFragment) ||
      !m.Link(m.sky, kSkyVertex, kSkyFragment) || !m.Link(m.ui, k2DVertex, k2DFragment) ||
      !m.MeshVariant(richest) || !m.MeshVariant(plain)) {
    Log::Error("render", m.error);
    return;
  }
  // The richest was only the test: built again if a level asks for it (high quality),
  // its compiled code would otherwise stay in memory unused at the lower levels.
  if (auto it = m.meshPrograms.find(richest.key()); it != m.meshPrograms.end()) {
    glDeleteProgram(it->second.id);
    m.meshPrograms.erase(it);
  }
  glGenVertexArrays(1, &m.emptyVao);
  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glGenBuffers(1, &m.uiIbo);
  // The vertex array remembers these attribute pointers and the index buffer. Draw2D later
  // replaces the buffers' contents but keeps their names, so this needs doing only once. The
  // layout follows Vertex2D by offsetof, and the locations match the 2D vertex shader.
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  const GLsizei stride = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  // Unbound so that a later index buffer binding does not end up in the 2D vertex array.
  glBindVertexArray(0);
  glUseProgram(m.ui.id);
  glUniform1i(m.ui["uTexture"], 0);
  m.ok = true;
}

// Frees the GL objects, which needs the same context still current. After a failed start many
// names are still 0, and GL ignores those.
GLDevice::~GLDevice() {
  Impl& m = *impl_;
  for (auto& [k, g] : m.meshes) {
    glDeleteVertexArrays(1, &g.vao);
    glDeleteBuffers(1, &g.vbo);
    glDeleteBuffers(1, &g.ibo);
  }
  for (auto& [k, g] : m.textures) glDeleteTextures(1, &g.id);
  m.DestroyTargets();
  if (m.shadowFbo) glDeleteFramebuffers(1, &m.shadowFbo);
  if (m.shadowDepth) glDeleteTextures(1, &m.shadowDepth);
  glDeleteVertexArrays(1, &m.emptyVao);
  glDeleteVertexArrays(1, &m.uiVao);
  glDeleteBuffers(1, &m.uiVbo);
  glDeleteBuffers(1, &m.uiIbo);
  for (Program* p : {&m.shadow, &m.sky, &m.ui})
    if (p->id) glDeleteProgram(p->id);
  for (auto& [k, p] : m.meshPrograms)
    if (p.id) glDeleteProgram(p.id);
}

bool GLDevice::ok() const { return impl_->ok; }
const std::string& GLDevice::error() const { return impl_->error; }
std::string GLDevice::description() const { return impl_->description; }

// Opens a frame: fits the targets to the window and resets the flags that DrawCamera, Resolve and
// Present go by. Skipping it would leave resolved set from the frame before, and the new 3D view
// would not reach the frame.
void GLDevice::BeginFrame(int width, int height) {
  Impl& m = *impl_;
  ++m.frame;
  if (m.timing) {
    glFinish();
    m.mark = std::chrono::steady_clock::now();
    m.times = {};
  }
  // A minimised window may report a size of 0, which would make unusable targets, so each side is
  // at least 1.
  m.EnsureTargets(std::max(1, width), std::max(1, height));
  // Nothing is cleared yet: the first camera clears what it draws over, and a frame
  // no camera drew is cleared to black when the interface goes on.
  m.resolved = false;
  m.clearPending = true;
  m.sceneDrawn = false;
  m.Mark(m.times.begin);
}

// Draws one camera's items in the order given. Opaque items must come before those with a queue
// above kAlphaTest, because the first of the latter ends the opaque part and brings in the sky. GL
// state is changed only where it differs from the item before.
void GLDevice::DrawCamera(const CameraPass& pass) {
  Impl& m = *impl_;
  if (!m.ok) return;
  const bool shadows = RenderSettings::shadows && pass.light.enabled && pass.light.shadows &&
                       !pass.shadowCasters.empty();
  // Done before the scene target is bound, because it switches frame buffer and viewport to the
  // shadow map.
  if (shadows) m.DrawShadows(pass);
  m.Mark(m.times.shadow);

  glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo());
  glViewport(0, 0, m.sceneWidth, m.sceneHeight);
  glDisable(GL_SCISSOR_TEST);
  // Clears obey the colour and depth masks, and an earlier pass may have left them closed.
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  // The first camera of the frame starts from black unless it covers every pixel
  // (the sky, a solid colour) anyway.
  const bool first = m.clearPending;
  m.clearPending = false;
  m.sceneDrawn = true;
  switch (pass.clearFlags) {
    // Colour is not cleared, as the sky will fill each pixel that no opaque item covers.
    case 1:  // sky: drawn after the opaque part
      glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    case 2:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      break;
    // Depth only and nothing at all. As the first camera both clear everything, since the target
    // still holds the last frame; after another camera, 3 clears depth to draw on top and 4 keeps
    // depth too.
    default:
      if (first) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      } else if (pass.clearFlags == 3) {
        glClear(GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
      }
      break;
  }

  // A new stamp makes each variant load this camera's uniforms when it is first used in the pass.
  ++m.passStamp;
  // The shadow map stays on unit 1 for the whole pass. Unit 0 is made active again because
  // TextureId() and the binds below work on the active unit.
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadowDepth);
  glActiveTexture(GL_TEXTURE0);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);

  // What the quality level allows; each draw takes the part it shows.
  const int taps = shadows ? RenderSettings::shadowFilterTaps : 0;
  const bool specular = RenderSettings::specular;
  const bool rim = RenderSettings::rimLight;
  const bool fogOn = RenderSettings::fog;
  // An item whose bounding sphere ends before this distance gets the variant without fog: centre
  // 20 away, radius 5 and start 30 make 25, so no fog. A negative radius means the bounds are not
  // known and keeps the fog.
  const float fogStart = RenderSettings::fogStartDistance;
  const Texture* white = Texture::White().get();

  // Draw state as last set, so that only changes reach the driver.
  MeshProgram* program = nullptr;
  int blend = -2, cull = -1, zWrite = -1, front = -1;
  GLuint texture = ~0u, vao = ~0u;
  // Forgets the remembered state, so the next item sets all of it. Blend uses -1 for switched off,
  // which is why unknown is -2, and ~0u stands for a name not expected from GL.
  auto invalidate = [&] {
    program = nullptr;
    blend = cull = zWrite = front = -2;
    texture = vao = ~0u;
  };
  invalidate();
  bool transparentPart = false;
  // Ends the opaque part. The sky goes in between so that transparent items blend over it; it
  // changes program, blending, culling and vertex array directly, so the remembered state has to
  // be dropped.
  auto enterTransparentPart = [&] {
    m.Mark(m.times.opaque);
    if (pass.clearFlags == 1) {
      m.DrawSky(pass);
      invalidate();
    }
    m.Mark(m.times.sky);
    transparentPart = true;
  };
  for (const DrawItem& d : pass.items) {
    if (d.shadowOnly || !d.mesh || d.indexCount == 0 || !d.material) continue;
    if (!transparentPart && d.queue > render_queue::kAlphaTest) enterTransparentPart();
    const Material::DrawState& ms = d.material->drawState();
    // An item's own texture takes the place of the material's.
    const Texture* baseMap = d.texture ? d.texture : ms.baseMap;
    MeshFeatures f;
    // Plain white would change nothing when multiplied, so such items use the variant that saves
    // the lookup.
    f.textured = baseMap && baseMap != white;
    f.lit = ms.lit;
    f.shadowTaps = ms.lit && d.receiveShadows ? taps : 0;
    f.specular = ms.lit && specular && ms.smoothness > 0.f;
    f.rim = ms.lit && rim;
    // Fog only on what reaches into it.
    f.fog = fogOn && (d.boundsRadius < 0 ||
                      glm::length(d.boundsCentre - pass.position) + d.boundsRadius > fogStart);
    MeshProgram* p = m.MeshVariant(f);
    // A variant that did not build drops its items, and the rest of the scene still draws.
    if (!p) continue;
    if (p != program) {
      glUseProgram(p->id);
      program = p;
      if (p->passStamp != m.passStamp) m.SetPassUniforms(*p, pass, shadows);
    }
    // Packs both factors into one number for a quick comparison: factors 5 and 10 give 5 * 256 +
    // 10 = 1290. Blending switched off is -1, which no pair produces.
    const int blendKey = ms.blending ? int(ms.srcBlend) << 8 | int(ms.dstBlend) : -1;
    if (blendKey != blend) {
      if (ms.blending) {
        glEnable(GL_BLEND);
        // Alpha has its own factors whatever the material asks for, so it builds up as coverage
        // while the colours blend in the material's way.
        glBlendFuncSeparate(BlendEnum(ms.srcBlend), BlendEnum(ms.dstBlend), GL_ONE,
                            GL_ONE_MINUS_SRC_ALPHA);
      } else {
        glDisable(GL_BLEND);
      }
      blend = blendKey;
    }
    if (int(ms.zWrite) != zWrite) {
      glDepthMask(ms.zWrite ? GL_TRUE : GL_FALSE);
      zWrite = int(ms.zWrite);
    }
    if (ms.cull != cull) {
      // 0 draws both sides, 1 hides front faces, and other values hide back faces.
      if (ms.cull == 0) {
        glDisable(GL_CULL_FACE);
      } else {
        glEnable(GL_CULL_FACE);
        glCullFace(ms.cull == 1 ? GL_FRONT : GL_BACK);
      }
      cull = ms.cull;
    }
    // Triangles wind with their cross product outwards; seen through the mirrored
    // view that is clockwise on screen (a mirrored object flips it back).
    const glm::mat3 m3(d.model);
    // Negative when the object is mirrored: a scale of (-1, 1, 1) gives -1, and without the switch
    // its faces would count as turned the other way, upsetting both culling and the two-sided
    // lighting.
    const float det = glm::determinant(m3);
    const int frontFace = det < 0 ? 1 : 0;
    if (frontFace != front) {
      glFrontFace(frontFace ? GL_CCW : GL_CW);
      front = frontFace;
    }
    SetMat4(p->model, d.model);
    if (p->normalMatrix >= 0) {
      // The inverse transpose keeps normals at right angles to the surface under uneven scaling:
      // stretching x by 2 halves the normal's x. Unlit variants lack the uniform and skip the
      // cost.
      const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m3));
      glUniformMatrix3fv(p->normalMatrix, 1, GL_FALSE, &normalMatrix[0][0]);
    }
    glUniform4f(p->baseColor, ms.baseColor.r, ms.baseColor.g, ms.baseColor.b, ms.baseColor.a);
    glUniform4f(p->baseMapST, ms.baseMapST.x, ms.baseMapST.y, ms.baseMapST.z, ms.baseMapST.w);
    if (p->smoothness >= 0) glUniform1f(p->smoothness, ms.smoothness);
    // An untextured item keeps whatever is bound, since its shader samples no base map; this
    // avoids a pointless bind.
    const GLuint tex = f.textured ? m.TextureId(baseMap) : texture;
    if (tex != texture) {
      glBindTexture(GL_TEXTURE_2D, tex);
      texture = tex;
    }
    // Must come before the comparison below: an upload may bind this mesh's vertex array, and the
    // check then binds it if the remembered one differs.
    GpuMesh* g = m.Mesh(*d.mesh);
    if (g->vao != vao) {
      glBindVertexArray(g->vao);
      vao = g->vao;
    }
    const uint32_t count = std::min<uint32_t>(
        d.indexCount,
        uint32_t(g->indexCount) - std::min<uint32_t>(d.firstIndex, uint32_t(g->indexCount)));
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
  }
  // With no transparent items the loop never crossed over, so the sky is still to be drawn.
  if (!transparentPart) enterTransparentPart();
  // Left open for the code that follows, since the last transparent item may have closed depth
  // writing.
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  m.Mark(m.times.transparent);
}

// Draws the interface over the finished 3D view, in the order of the batches. An empty list is of
// use as well: it brings the 3D view, or black, into the frame, which is what ReadPixels and
// Present call it for.
void GLDevice::Draw2D(const std::vector<Batch2D>& batches) {
  Impl& m = *impl_;
  if (!m.ok) return;
  m.Resolve();
  glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
  glViewport(0, 0, m.width, m.height);
  size_t vertices = 0, indices = 0;
  for (const Batch2D& b : batches)
    if (!b.indices.empty()) vertices += b.vertices.size(), indices += b.indices.size();
  if (indices == 0) {
    m.Mark(m.times.interface);
    return;
  }
  // Every batch in one upload (into fresh buffer storage, so nothing waits for the
  // frame still drawing from the old), then one draw per batch.
  m.uiVertices.clear();
  m.uiIndices.clear();
  m.uiVertices.reserve(vertices);
  m.uiIndices.reserve(indices);
  for (const Batch2D& b : batches) {
    if (b.indices.empty()) continue;
    // All batches share one vertex list, so each one's indices move up by the vertices before it:
    // after a batch of 4, index 2 becomes 6.
    const uint32_t base = uint32_t(m.uiVertices.size());
    m.uiVertices.insert(m.uiVertices.end(), b.vertices.begin(), b.vertices.end());
    for (uint32_t i : b.indices) m.uiIndices.push_back(base + i);
  }
  // Interface layers cover one another by order alone, and the frame buffer may have no depth at
  // all.
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.ui.id);
  glUniform2f(m.ui["uScreen"], float(m.width), float(m.height));
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.uiVertices.size() * sizeof(Vertex2D)),
               m.uiVertices.data(), GL_STREAM_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.uiIndices.size() * sizeof(uint32_t)),
               m.uiIndices.data(), GL_STREAM_DRAW);
  glActiveTexture(GL_TEXTURE0);
  size_t first = 0;
  for (const Batch2D& b : batches) {
    // Must skip the same batches as the packing loop above, or first would no longer point at the
    // right indices.
    if (b.indices.empty()) continue;
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      // Rounded outwards so that partly covered pixels stay visible: a clip from 10.4 to 20.2
      // becomes 10 to 21, 11 pixels wide. The scissor counts from the bottom-left corner as the 2D
      // layer does, so y needs no flip.
      const int x0 = int(std::floor(b.clip->x)), y0 = int(std::floor(b.clip->y));
      const int x1 = int(std::ceil(b.clip->xMax())), y1 = int(std::ceil(b.clip->yMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, m.TextureId(b.texture));
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(first * sizeof(uint32_t)));
    first += b.indices.size();
  }
  // Reset for what comes next; the scissor in particular would also cut the blit in Present.
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  m.Mark(m.times.interface);
}

// Copies the frame into rgba, four bytes a pixel, with the bottom row first as GL delivers it.
// Returns false, leaving the arguments as they were, when the device did not start or no frame has
// been begun.
bool GLDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.ok || !m.frameFbo) return false;
  // If no 2D drawing has happened yet, the 3D view is still in its own target and has to be
  // brought into the frame first.
  if (!m.resolved) Draw2D({});
  width = m.width;
  height = m.height;
  rgba.resize(size_t(width) * size_t(height) * 4);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // The picture is opaque, whatever blending left in the alpha channel.
  for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
  return glGetError() == GL_NO_ERROR;
}

// Shows the frame in the window, swaps, then closes the timing and clears out the caches.
void GLDevice::Present() {
  Impl& m = *impl_;
  if (!m.ok) return;
  if (!m.resolved) Draw2D({});
  // The window's drawable may differ in size from the frame; the callback can write the real size
  // here, and without one the frame's size is used.
  int w = m.width, h = m.height;
  if (m.settings.drawableSize) m.settings.drawableSize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  // A copy of equal size is taken pixel for pixel; only a real change of size is smoothed.
  glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                    w == m.width && h == m.height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (m.settings.swap) m.settings.swap();
  m.Mark(m.times.present);
  m.lastTimes = m.times;
  // Comes after all drawing, because erasing cache entries would end the pointers that Mesh()
  // returned during the frame.
  m.Sweep();
}

void GLDevice::SetPassTiming(bool on) { impl_->timing = on; }
// Gives the times of the last presented frame, not of the one being drawn.
const GLPassTimes& GLDevice::passTimes() const { return impl_->lastTimes; }

}  // namespace eng
