#include "platform/render/gl_device.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <chrono>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/render/render_settings.h"
#include "platform/render/texture.h"

namespace eng {

namespace {

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
uniform mat3 uNormalMatrix;
uniform vec4 uBaseMapST;
uniform float uNormalBias;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
out vec4 vShadow;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorld = world.xyz;
  vNormal = normalize(uNormalMatrix * aNormal);
  vUV = aUV * uBaseMapST.xy + uBaseMapST.zw;
  vColor = aColor;
  vShadow = uLightViewProj * vec4(world.xyz + vNormal * uNormalBias, 1.0);
  gl_Position = uViewProj * world;
}
)";

const char* kMeshFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
in vec4 vShadow;
out vec4 fragColor;
uniform vec4 uBaseColor;
uniform sampler2D uBaseMap;
uniform sampler2DShadow uShadowMap;
uniform int uLit;
uniform int uShadowOn;
uniform float uShadowStrength;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbSky;
uniform vec3 uAmbEquator;
uniform vec3 uAmbGround;
uniform vec3 uCameraPos;
uniform float uSmoothness;
uniform vec3 uFogColor;
uniform vec3 uFog;

float ShadowFactor() {
  vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float s = 0.0;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      s += texture(uShadowMap, vec3(p.xy + vec2(float(x), float(y)) * uShadowTexel, p.z));
  return mix(1.0, s / 9.0, uShadowStrength);
}

void main() {
  vec4 albedo = uBaseColor * texture(uBaseMap, vUV) * vColor;
  vec3 color = albedo.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing) n = -n;
    float ndl = dot(n, uLightDir);
    float shadow = uShadowOn == 1 ? ShadowFactor() : 1.0;
    float diffuse = max(ndl, 0.0) * shadow;
    float up = n.y;
    vec3 ambient = up >= 0.0 ? mix(uAmbEquator, uAmbSky, up) : mix(uAmbEquator, uAmbGround, -up);
    vec3 toCamera = normalize(uCameraPos - vWorld);
    vec3 halfway = normalize(uLightDir + toCamera);
    float spec = pow(max(dot(n, halfway), 0.0), mix(8.0, 128.0, uSmoothness)) * uSmoothness * diffuse;
    float rim = pow(1.0 - max(dot(n, toCamera), 0.0), 4.0) * 0.3;
    color = albedo.rgb * (ambient * (1.0 + rim) + uLightColor * diffuse) + uLightColor * spec * 0.5;
    // Soft shoulder: bright colours roll off instead of clipping.
    color = color / (1.0 + 0.25 * color) * 1.25;
  }
  if (uFog.z > 0.5) {
    float d = length(vWorld - uCameraPos);
    float f = clamp((d - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
    color = mix(color, uFogColor, f);
  }
  fragColor = vec4(color, albedo.a);
}
)";

const char* kShadowVertex = R"(
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * (uModel * vec4(aPosition, 1.0)); }
)";

const char* kShadowFragment = R"(
out vec4 fragColor;
void main() { fragColor = vec4(1.0); }
)";

const char* kSkyVertex = R"(
out vec2 vNdc;
void main() {
  // One triangle over the whole screen.
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vNdc = p;
  gl_Position = vec4(p, 0.9999, 1.0);
}
)";

const char* kSkyFragment = R"(
in vec2 vNdc;
out vec4 fragColor;
uniform mat4 uInvViewProj;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
void main() {
  vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
  vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uTop, pow(d.y, 0.55)) : mix(uHorizon, uBottom, pow(-d.y, 0.7));
  float sun = max(dot(d, uSunDir), 0.0);
  c += uSunColor * (pow(sun, 400.0) * 0.8 + pow(sun, 12.0) * 0.12);
  fragColor = vec4(c, 1.0);
}
)";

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

GLenum BlendEnum(BlendFactor f) {
  switch (f) {
    case BlendFactor::Zero: return GL_ZERO;
    case BlendFactor::One: return GL_ONE;
    case BlendFactor::DstColor: return GL_DST_COLOR;
    case BlendFactor::SrcColor: return GL_SRC_COLOR;
    case BlendFactor::OneMinusDstColor: return GL_ONE_MINUS_DST_COLOR;
    case BlendFactor::SrcAlpha: return GL_SRC_ALPHA;
    case BlendFactor::OneMinusSrcColor: return GL_ONE_MINUS_SRC_COLOR;
    case BlendFactor::DstAlpha: return GL_DST_ALPHA;
    case BlendFactor::OneMinusDstAlpha: return GL_ONE_MINUS_DST_ALPHA;
    case BlendFactor::SrcAlphaSaturate: return GL_SRC_ALPHA_SATURATE;
    case BlendFactor::OneMinusSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
  }
  return GL_ONE;
}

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

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  uint32_t revision = 0;
  const void* positionsData = nullptr;
  size_t vertexCount = 0, indexCount = 0;
  size_t vboBytes = 0, iboBytes = 0;
  long lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  uint32_t revision = 0;
  const void* pixelsData = nullptr;
  int width = 0, height = 0;
  FilterMode filter = FilterMode::Bilinear;
  WrapMode wrap = WrapMode::Repeat;
  long lastUsed = 0;
};

void SetMat4(GLint loc, const Mat4& m) {
  if (loc >= 0) glUniformMatrix4fv(loc, 1, GL_FALSE, &m[0][0]);
}
void SetVec3(GLint loc, const Vec3& v) {
  if (loc >= 0) glUniform3f(loc, v.x, v.y, v.z);
}
void SetColor3(GLint loc, const Color& c, float k = 1.f) {
  if (loc >= 0) glUniform3f(loc, c.r * k, c.g * k, c.b * k);
}

}  // namespace

struct GLDevice::Impl {
  GLDeviceSettings settings;
  bool ok = false;
  std::string error;
  std::string description;
  Program mesh, shadow, sky, ui;
  GLuint emptyVao = 0;
  // Frame targets.
  int width = 0, height = 0, samples = 1;
  GLuint msaaFbo = 0, msaaColor = 0, msaaDepth = 0;
  GLuint frameFbo = 0, frameColor = 0, frameDepth = 0;
  bool resolved = false;
  // Shadows.
  GLuint shadowFbo = 0, shadowDepth = 0;
  int shadowSize = 0;
  // 2D streaming buffers.
  GLuint uiVao = 0, uiVbo = 0, uiIbo = 0;
  size_t uiVboBytes = 0, uiIboBytes = 0;
  std::unordered_map<const MeshData*, GpuMesh> meshes;
  std::unordered_map<const Texture*, GpuTexture> textures;
  long frame = 0;
  std::vector<float> scratch;
  // Pass timing.
  bool timing = false;
  GLPassTimes times, lastTimes;
  std::chrono::steady_clock::time_point mark;

  // Adds the time since the last mark to a part of the frame, once the GPU is done.
  void Mark(double& part) {
    if (!timing) return;
    glFinish();
    const auto now = std::chrono::steady_clock::now();
    part += std::chrono::duration<double, std::milli>(now - mark).count();
    mark = now;
  }

  GLuint Compile(GLenum type, const char* body) {
    const std::string header =
        settings.gles ? "#version 300 es\nprecision highp float;\nprecision highp int;\n"
                        "precision highp sampler2D;\nprecision highp sampler2DShadow;\n"
                      : "#version 330 core\n";
    const std::string source = header + body;
    const char* src = source.c_str();
    GLuint s = glCreateShader(type);
    glShaderSource(s, 1, &src, nullptr);
    glCompileShader(s);
    GLint okFlag = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &okFlag);
    if (!okFlag) {
      char log[2048] = {};
      glGetShaderInfoLog(s, sizeof log, nullptr, log);
      error = std::string("shader compile failed: ") + log;
      glDeleteShader(s);
      return 0;
    }
    return s;
  }

  bool Link(Program& p, const char* vs, const char* fs) {
    GLuint v = Compile(GL_VERTEX_SHADER, vs);
    GLuint f = Compile(GL_FRAGMENT_SHADER, fs);
    if (!v || !f) return false;
    p.id = glCreateProgram();
    glAttachShader(p.id, v);
    glAttachShader(p.id, f);
    glLinkProgram(p.id);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint okFlag = 0;
    glGetProgramiv(p.id, GL_LINK_STATUS, &okFlag);
    if (!okFlag) {
      char log[2048] = {};
      glGetProgramInfoLog(p.id, sizeof log, nullptr, log);
      error = std::string("shader link failed: ") + log;
      return false;
    }
    return true;
  }

  void DestroyTargets() {
    GLuint fbos[] = {msaaFbo, frameFbo};
    glDeleteFramebuffers(2, fbos);
    GLuint rbs[] = {msaaColor, msaaDepth, frameDepth};
    glDeleteRenderbuffers(3, rbs);
    glDeleteTextures(1, &frameColor);
    msaaFbo = frameFbo = msaaColor = msaaDepth = frameDepth = frameColor = 0;
  }

  void EnsureTargets(int w, int h) {
    int wanted = std::max(1, RenderSettings::msaaSamples);
    GLint maxSamples = 1;
    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    wanted = std::min(wanted, std::max(1, int(maxSamples)));
    if (w == width && h == height && wanted == samples && frameFbo) return;
    DestroyTargets();
    width = w;
    height = h;
    samples = wanted;
    glGenTextures(1, &frameColor);
    glBindTexture(GL_TEXTURE_2D, frameColor);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glGenRenderbuffers(1, &frameDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, frameDepth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
    glGenFramebuffers(1, &frameFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, frameFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, frameColor, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, frameDepth);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render", "frame buffer incomplete");
    if (samples > 1) {
      glGenRenderbuffers(1, &msaaColor);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaColor);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, w, h);
      glGenRenderbuffers(1, &msaaDepth);
      glBindRenderbuffer(GL_RENDERBUFFER, msaaDepth);
      glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, w, h);
      glGenFramebuffers(1, &msaaFbo);
      glBindFramebuffer(GL_FRAMEBUFFER, msaaFbo);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaaColor);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaaDepth);
      if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        Log::Warning("render", "multisampled frame buffer incomplete; anti-aliasing off");
        glDeleteFramebuffers(1, &msaaFbo);
        msaaFbo = 0;
        samples = 1;
      }
    }
  }

  void EnsureShadowMap() {
    const int size = std::clamp(RenderSettings::shadowMapSize, 256, 4096);
    if (size == shadowSize && shadowFbo) return;
    if (shadowFbo) {
      glDeleteFramebuffers(1, &shadowFbo);
      glDeleteTextures(1, &shadowDepth);
    }
    shadowSize = size;
    glGenTextures(1, &shadowDepth);
    glBindTexture(GL_TEXTURE_2D, shadowDepth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT,
                 GL_UNSIGNED_INT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowDepth, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("render", "shadow map frame buffer incomplete");
  }

  GLuint sceneFbo() const { return samples > 1 && msaaFbo ? msaaFbo : frameFbo; }

  GpuMesh* Mesh(const MeshData& m) {
    GpuMesh& g = meshes[&m];
    g.lastUsed = frame;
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
      const GLsizei stride = 12 * sizeof(float);
      glEnableVertexAttribArray(0);
      glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
      glEnableVertexAttribArray(1);
      glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(3 * sizeof(float)));
      glEnableVertexAttribArray(2);
      glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(6 * sizeof(float)));
      glEnableVertexAttribArray(3);
      glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(8 * sizeof(float)));
    } else {
      glBindVertexArray(g.vao);
      glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    }
    const size_t n = m.positions.size();
    scratch.resize(n * 12);
    for (size_t i = 0; i < n; ++i) {
      float* v = &scratch[i * 12];
      const Vec3& p = m.positions[i];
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

  GLuint TextureId(const Texture* t) {
    if (!t) t = Texture::White().get();
    GpuTexture& g = textures[t];
    g.lastUsed = frame;
    if (g.id && g.revision == t->revision() && g.pixelsData == t->pixels().data() &&
        g.width == t->width() && g.height == t->height() && g.filter == t->filterMode &&
        g.wrap == t->wrapMode)
      return g.id;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    const bool linear = t->filterMode == FilterMode::Bilinear;
    if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                               : (linear ? GL_LINEAR : GL_NEAREST));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
    const GLint wrap = t->wrapMode == WrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    g.revision = t->revision();
    g.pixelsData = t->pixels().data();
    g.width = t->width();
    g.height = t->height();
    g.filter = t->filterMode;
    g.wrap = t->wrapMode;
    return g.id;
  }

  // Frees GPU copies not drawn for a while (their meshes may be gone).
  void Sweep() {
    if (frame % 120 != 0) return;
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

  void DrawSky(const CameraPass& pass) {
    glUseProgram(sky.id);
    SetMat4(sky["uInvViewProj"], glm::inverse(pass.projection * pass.view));
    SetColor3(sky["uTop"], RenderSettings::skyTopColor);
    SetColor3(sky["uHorizon"], RenderSettings::skyHorizonColor);
    SetColor3(sky["uBottom"], RenderSettings::skyBottomColor);
    SetVec3(sky["uSunDir"], pass.light.enabled ? -pass.light.direction : Vec3(0, 1, 0));
    SetColor3(sky["uSunColor"], pass.light.enabled ? pass.light.color : Color::Black());
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
  }

  void DrawShadows(const CameraPass& pass) {
    EnsureShadowMap();
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, shadowSize, shadowSize);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(2.0f, 4.0f);
    glUseProgram(shadow.id);
    SetMat4(shadow["uLightViewProj"], pass.light.lightViewProj);
    const GLint modelLoc = shadow["uModel"];
    for (uint32_t i : pass.shadowCasters) {
      const DrawItem& d = pass.items[i];
      if (!d.mesh || d.indexCount == 0) continue;
      GpuMesh* g = Mesh(*d.mesh);
      SetMat4(modelLoc, d.model);
      glBindVertexArray(g->vao);
      glDrawElements(GL_TRIANGLES, GLsizei(d.indexCount), GL_UNSIGNED_INT,
                     reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
  }
};

GLDevice::GLDevice(GLDeviceSettings settings) : impl_(std::make_unique<Impl>()) {
  Impl& m = *impl_;
  m.settings = std::move(settings);
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  m.description = std::string(version ? version : "?") + " on " + (renderer ? renderer : "?");
  if (!m.Link(m.mesh, kMeshVertex, kMeshFragment) ||
      !m.Link(m.shadow, kShadowVertex, kShadowFragment) ||
      !m.Link(m.sky, kSkyVertex, kSkyFragment) || !m.Link(m.ui, k2DVertex, k2DFragment)) {
    Log::Error("render", m.error);
    return;
  }
  glGenVertexArrays(1, &m.emptyVao);
  glGenVertexArrays(1, &m.uiVao);
  glGenBuffers(1, &m.uiVbo);
  glGenBuffers(1, &m.uiIbo);
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  const GLsizei stride = sizeof(Vertex2D);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, uv)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(Vertex2D, color)));
  glBindVertexArray(0);
  glUseProgram(m.mesh.id);
  glUniform1i(m.mesh["uBaseMap"], 0);
  glUniform1i(m.mesh["uShadowMap"], 1);
  glUseProgram(m.ui.id);
  glUniform1i(m.ui["uTexture"], 0);
  m.ok = true;
}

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
  for (Program* p : {&m.mesh, &m.shadow, &m.sky, &m.ui})
    if (p->id) glDeleteProgram(p->id);
}

bool GLDevice::ok() const { return impl_->ok; }
const std::string& GLDevice::error() const { return impl_->error; }
std::string GLDevice::description() const { return impl_->description; }

void GLDevice::BeginFrame(int width, int height) {
  Impl& m = *impl_;
  ++m.frame;
  if (m.timing) {
    glFinish();
    m.mark = std::chrono::steady_clock::now();
    m.times = {};
  }
  m.EnsureTargets(std::max(1, width), std::max(1, height));
  m.resolved = false;
  // Start every frame from black with a clean depth buffer.
  for (GLuint fbo : {m.frameFbo, m.msaaFbo}) {
    if (!fbo) continue;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glViewport(0, 0, m.width, m.height);
    glDisable(GL_SCISSOR_TEST);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  m.Mark(m.times.begin);
}

void GLDevice::DrawCamera(const CameraPass& pass) {
  Impl& m = *impl_;
  if (!m.ok) return;
  const bool shadows = pass.light.enabled && pass.light.shadows && !pass.shadowCasters.empty();
  if (shadows) m.DrawShadows(pass);
  m.Mark(m.times.shadow);

  glBindFramebuffer(GL_FRAMEBUFFER, m.sceneFbo());
  glViewport(0, 0, m.width, m.height);
  glDepthMask(GL_TRUE);
  switch (pass.clearFlags) {
    case 1:  // sky
      glClear(GL_DEPTH_BUFFER_BIT);
      m.DrawSky(pass);
      break;
    case 2:
      glClearColor(pass.background.r, pass.background.g, pass.background.b, 1);
      glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
      break;
    case 3:
      glClear(GL_DEPTH_BUFFER_BIT);
      break;
    default:
      break;
  }
  m.Mark(m.times.sky);

  Program& p = m.mesh;
  glUseProgram(p.id);
  const Mat4 viewProj = pass.projection * pass.view;
  SetMat4(p["uViewProj"], viewProj);
  SetMat4(p["uLightViewProj"], pass.light.lightViewProj);
  SetVec3(p["uCameraPos"], pass.position);
  const float amb = RenderSettings::ambientIntensity;
  SetColor3(p["uAmbSky"], RenderSettings::ambientSkyColor, amb);
  SetColor3(p["uAmbEquator"], RenderSettings::ambientEquatorColor, amb);
  SetColor3(p["uAmbGround"], RenderSettings::ambientGroundColor, amb);
  if (pass.light.enabled) {
    SetVec3(p["uLightDir"], -Normalized(pass.light.direction));
    SetColor3(p["uLightColor"], pass.light.color, pass.light.intensity);
  } else {
    SetVec3(p["uLightDir"], Vec3(0, 1, 0));
    SetColor3(p["uLightColor"], Color::Black());
  }
  glUniform1f(p["uShadowStrength"], pass.light.shadowStrength);
  glUniform1f(p["uShadowTexel"], (pass.light.softShadows ? 1.f : 0.5f) / float(std::max(1, m.shadowSize)));
  SetColor3(p["uFogColor"], RenderSettings::fogColor);
  glUniform3f(p["uFog"], RenderSettings::fogStartDistance, RenderSettings::fogEndDistance,
              RenderSettings::fog ? 1.f : 0.f);
  // Normal offset in world units, about one and a half shadow texels.
  const float texelWorld = 2.f / std::max(1e-6f, std::fabs(pass.light.lightViewProj[0][0]) * float(std::max(1, m.shadowSize)));
  glUniform1f(p["uNormalBias"], shadows ? std::max(0.01f, pass.light.shadowBias * 0.5f + texelWorld * 1.5f) : 0.f);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, m.shadowDepth);
  glActiveTexture(GL_TEXTURE0);

  const GLint locModel = p["uModel"], locNormal = p["uNormalMatrix"], locColor = p["uBaseColor"];
  const GLint locST = p["uBaseMapST"], locLit = p["uLit"], locShadowOn = p["uShadowOn"];
  const GLint locSmooth = p["uSmoothness"];
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  bool transparentPart = false;
  for (const DrawItem& d : pass.items) {
    if (!d.mesh || d.indexCount == 0 || !d.material) continue;
    if (!transparentPart && d.queue > render_queue::kAlphaTest) {
      m.Mark(m.times.opaque);
      transparentPart = true;
    }
    const Material& mat = *d.material;
    if (mat.blending()) {
      glEnable(GL_BLEND);
      glBlendFuncSeparate(BlendEnum(mat.srcBlend()), BlendEnum(mat.dstBlend()), GL_ONE,
                          GL_ONE_MINUS_SRC_ALPHA);
    } else {
      glDisable(GL_BLEND);
    }
    glDepthMask(mat.zWrite() ? GL_TRUE : GL_FALSE);
    const int cull = int(mat.GetFloat("_Cull"));
    if (cull == 0) {
      glDisable(GL_CULL_FACE);
    } else {
      glEnable(GL_CULL_FACE);
      glCullFace(cull == 1 ? GL_FRONT : GL_BACK);
    }
    // Triangles wind with their cross product outwards; seen through the mirrored
    // view that is clockwise on screen (a mirrored object flips it back).
    const glm::mat3 m3(d.model);
    glFrontFace(glm::determinant(m3) < 0 ? GL_CCW : GL_CW);
    const glm::mat3 normalMatrix = glm::transpose(glm::inverse(m3));
    SetMat4(locModel, d.model);
    glUniformMatrix3fv(locNormal, 1, GL_FALSE, &normalMatrix[0][0]);
    const Color c = mat.color();
    glUniform4f(locColor, c.r, c.g, c.b, c.a);
    const Vec2 scale = mat.GetTextureScale("_BaseMap"), offset = mat.GetTextureOffset("_BaseMap");
    glUniform4f(locST, scale.x, scale.y, offset.x, offset.y);
    glUniform1i(locLit, mat.shader() == "Lit" ? 1 : 0);
    glUniform1i(locShadowOn, shadows && d.receiveShadows ? 1 : 0);
    glUniform1f(locSmooth, Clamp01(mat.GetFloat("_Smoothness")));
    const Texture* tex = d.texture ? d.texture : mat.mainTexture().get();
    glBindTexture(GL_TEXTURE_2D, m.TextureId(tex));
    GpuMesh* g = m.Mesh(*d.mesh);
    glBindVertexArray(g->vao);
    const uint32_t count = std::min<uint32_t>(d.indexCount, uint32_t(g->indexCount) - std::min<uint32_t>(d.firstIndex, uint32_t(g->indexCount)));
    glDrawElements(GL_TRIANGLES, GLsizei(count), GL_UNSIGNED_INT,
                   reinterpret_cast<void*>(size_t(d.firstIndex) * sizeof(uint32_t)));
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
  m.Mark(transparentPart ? m.times.transparent : m.times.opaque);
}

void GLDevice::Draw2D(const std::vector<Batch2D>& batches) {
  Impl& m = *impl_;
  if (!m.ok) return;
  if (m.samples > 1 && m.msaaFbo && !m.resolved) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, m.msaaFbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, m.frameFbo);
    glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, m.width, m.height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  m.resolved = true;
  glBindFramebuffer(GL_FRAMEBUFFER, m.frameFbo);
  glViewport(0, 0, m.width, m.height);
  if (batches.empty()) {
    m.Mark(m.times.interface);
    return;
  }
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(m.ui.id);
  glUniform2f(m.ui["uScreen"], float(m.width), float(m.height));
  glBindVertexArray(m.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, m.uiVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.uiIbo);
  glActiveTexture(GL_TEXTURE0);
  for (const Batch2D& b : batches) {
    if (b.indices.empty()) continue;
    if (b.clip) {
      glEnable(GL_SCISSOR_TEST);
      const int x0 = int(std::floor(b.clip->x)), y0 = int(std::floor(b.clip->y));
      const int x1 = int(std::ceil(b.clip->xMax())), y1 = int(std::ceil(b.clip->yMax()));
      glScissor(x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0));
    } else {
      glDisable(GL_SCISSOR_TEST);
    }
    glBindTexture(GL_TEXTURE_2D, m.TextureId(b.texture));
    const size_t vb = b.vertices.size() * sizeof(Vertex2D), ib = b.indices.size() * sizeof(uint32_t);
    if (vb > m.uiVboBytes) {
      m.uiVboBytes = std::max(vb, m.uiVboBytes * 2);
      glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(m.uiVboBytes), nullptr, GL_STREAM_DRAW);
    }
    if (ib > m.uiIboBytes) {
      m.uiIboBytes = std::max(ib, m.uiIboBytes * 2);
      glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m.uiIboBytes), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(vb), b.vertices.data());
    glBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, GLsizeiptr(ib), b.indices.data());
    glDrawElements(GL_TRIANGLES, GLsizei(b.indices.size()), GL_UNSIGNED_INT, nullptr);
  }
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
  m.Mark(m.times.interface);
}

bool GLDevice::ReadPixels(std::vector<uint8_t>& rgba, int& width, int& height) {
  Impl& m = *impl_;
  if (!m.ok || !m.frameFbo) return false;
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

void GLDevice::Present() {
  Impl& m = *impl_;
  if (!m.ok) return;
  if (!m.resolved) Draw2D({});
  int w = m.width, h = m.height;
  if (m.settings.drawableSize) m.settings.drawableSize(w, h);
  glBindFramebuffer(GL_READ_FRAMEBUFFER, m.frameFbo);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
  glBlitFramebuffer(0, 0, m.width, m.height, 0, 0, w, h, GL_COLOR_BUFFER_BIT,
                    w == m.width && h == m.height ? GL_NEAREST : GL_LINEAR);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (m.settings.swap) m.settings.swap();
  m.Mark(m.times.present);
  m.lastTimes = m.times;
  m.Sweep();
}

void GLDevice::SetPassTiming(bool on) { impl_->timing = on; }
const GLPassTimes& GLDevice::passTimes() const { return impl_->lastTimes; }

}  // namespace eng
