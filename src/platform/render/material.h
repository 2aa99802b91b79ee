#pragma once
// Materials: a shader and named properties. Colours ("_BaseColor"), floats
// ("_Surface" 0 opaque / 1 transparent, "_SrcBlend", "_DstBlend" as blend factor
// numbers, "_ZWrite" 1/0, "_Cull", "_Smoothness"), textures with offset and tiling
// ("_BaseMap"), a render queue and shader passes that can be switched off
// ("SHADOWCASTER").
//
// Blend factor numbers: 0 zero, 1 one, 2 dst colour, 3 src colour, 4 one minus dst
// colour, 5 src alpha, 6 one minus src colour, 7 dst alpha, 8 one minus dst alpha,
// 10 one minus src alpha.
//
// Material resources are JSON files under assets/resources/Materials/ (see
// docs/materials.md), loaded by name: Material::Load("Materials/Grass").

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/render/texture.h"

namespace eng {

enum class BlendFactor {
  Zero = 0,
  One = 1,
  DstColor = 2,
  SrcColor = 3,
  OneMinusDstColor = 4,
  SrcAlpha = 5,
  OneMinusSrcColor = 6,
  DstAlpha = 7,
  OneMinusDstAlpha = 8,
  SrcAlphaSaturate = 9,
  OneMinusSrcAlpha = 10,
};

namespace render_queue {
inline constexpr int kBackground = 1000;
inline constexpr int kGeometry = 2000;
inline constexpr int kAlphaTest = 2450;
inline constexpr int kTransparent = 3000;
inline constexpr int kOverlay = 4000;
}  // namespace render_queue

class Material {
 public:
  // Shaders: "Lit" (lit, shadowed, vertex colours), "Unlit" (colour x texture x
  // vertex colour), "Particles" and "Sprite" (unlit, transparent by default).
  explicit Material(std::string shader = "Lit");
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  std::string name;
  const std::string& shader() const { return shader_; }
  void SetShader(std::string shader);

  // -1 follows the surface: 2000 opaque, 3000 transparent.
  int renderQueue = -1;
  int EffectiveRenderQueue() const;

  // Unknown names read as white / 0 / nullptr (and are not created by reading).
  void SetColor(const std::string& name, const Color& c) {
    colors_[name] = c;
    Changed();
  }
  Color GetColor(const std::string& name) const;
  void SetFloat(const std::string& name, float v) {
    floats_[name] = v;
    Changed();
  }
  float GetFloat(const std::string& name) const;
  void SetInt(const std::string& name, int v) { SetFloat(name, float(v)); }
  int GetInt(const std::string& name) const { return int(GetFloat(name)); }
  void SetVector(const std::string& name, const Vec4& v) {
    vectors_[name] = v;
    Changed();
  }
  Vec4 GetVector(const std::string& name) const;

  // Property ids: a name looked up once (PropertyToID("_BaseColor")), then used for
  // every later read or write without building or comparing the name again.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);
  void SetColor(int id, const Color& c) { SetColor(PropertyName(id), c); }
  Color GetColor(int id) const { return GetColor(PropertyName(id)); }
  void SetFloat(int id, float v) { SetFloat(PropertyName(id), v); }
  float GetFloat(int id) const { return GetFloat(PropertyName(id)); }
  bool HasProperty(const std::string& name) const;

  void SetTexture(const std::string& name, std::shared_ptr<Texture> texture);
  std::shared_ptr<Texture> GetTexture(const std::string& name) const;
  void SetTextureOffset(const std::string& name, const Vec2& offset);
  Vec2 GetTextureOffset(const std::string& name) const;
  void SetTextureScale(const std::string& name, const Vec2& scale);
  Vec2 GetTextureScale(const std::string& name) const;

  // Shader passes are on unless switched off ("SHADOWCASTER").
  void SetShaderPassEnabled(const std::string& pass, bool enabled);
  bool GetShaderPassEnabled(const std::string& pass) const;

  // Shortcuts for "_BaseColor" and "_BaseMap".
  Color color() const { return GetColor("_BaseColor"); }
  void SetColor(const Color& c) { SetColor("_BaseColor", c); }
  std::shared_ptr<Texture> mainTexture() const { return GetTexture("_BaseMap"); }
  void SetMainTexture(std::shared_ptr<Texture> t) { SetTexture("_BaseMap", std::move(t)); }
  Vec2 mainTextureOffset() const { return GetTextureOffset("_BaseMap"); }
  void SetMainTextureOffset(const Vec2& o) { SetTextureOffset("_BaseMap", o); }
  Vec2 mainTextureScale() const { return GetTextureScale("_BaseMap"); }
  void SetMainTextureScale(const Vec2& s) { SetTextureScale("_BaseMap", s); }

  // Copies every property, texture, pass switch and the queue (not the name).
  void CopyPropertiesFromMaterial(const Material& other);

  // The surface switch as game code uses it: the transparent mode sets "_Surface"
  // 1, blend 5/10, "_ZWrite" 0, queue 3000 and switches the shadow pass off; the
  // opaque mode sets 0, 1/0, 1, 2000 and switches it back on.
  void SetSurfaceTransparent(bool transparent);
  bool isTransparent() const { return GetFloat("_Surface") >= 0.5f; }

  // The resolved draw state.
  BlendFactor srcBlend() const;
  BlendFactor dstBlend() const;
  bool blending() const {
    return !(srcBlend() == BlendFactor::One && dstBlend() == BlendFactor::Zero);
  }
  bool zWrite() const { return GetFloat("_ZWrite") >= 0.5f; }
  bool castsShadows() const { return GetShaderPassEnabled("SHADOWCASTER") && !isTransparent(); }

  // Everything a draw needs, resolved from the properties once per change.
  struct DrawState {
    Color baseColor;
    Vec4 baseMapST{1, 1, 0, 0};  // scale xy, offset zw
    const Texture* baseMap = nullptr;
    int cull = 2;  // 0 none, 1 front, 2 back
    float smoothness = 0;
    float surface = 0;
    BlendFactor srcBlend = BlendFactor::One;
    BlendFactor dstBlend = BlendFactor::Zero;
    bool blending = false;
    bool zWrite = true;
    bool castsShadows = true;
    bool lit = true;
  };
  const DrawState& drawState() const;
  // Goes up with every change of a property, the shader or a pass switch.
  uint32_t version() const { return version_; }

  // Where this material came from (a resource name), or empty when built in code.
  const std::string& resourcePath() const { return resourcePath_; }

  // JSON form (see docs/materials.md). FromJson logs and skips bad entries.
  static std::shared_ptr<Material> FromJson(const nlohmann::json& j,
                                            const std::string& whereForErrors = "material");
  nlohmann::json ToJson() const;
  // A material resource, shared and cached. nullptr (and a log message) when missing.
  static std::shared_ptr<Material> Load(const std::string& resourcePath);
  static void ClearCache();
  // Plain defaults per shader: white lit; unlit lines; soft additive-looking particles.
  static std::shared_ptr<Material> Default(const std::string& shader = "Lit");

  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }
  uint64_t id() const { return id_; }

 private:
  struct TextureSlot {
    std::shared_ptr<Texture> texture;
    Vec2 offset{0, 0};
    Vec2 scale{1, 1};
  };
  friend class RenderSystem;
  void Changed() { ++version_; }
  std::string shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
  std::map<std::string, Vec4> vectors_;
  std::map<std::string, TextureSlot> textures_;
  std::map<std::string, bool> passes_;
  std::string resourcePath_;
  uint64_t id_;
  uint32_t version_ = 1;
  mutable uint32_t stateVersion_ = 0;
  mutable DrawState state_;
};

using MaterialPtr = std::shared_ptr<Material>;

// Template fields holding materials: a resource name ("Materials/Grass") or an
// inline material object.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static constexpr bool kIsReference = false;
  static Json Write(const std::shared_ptr<Material>& v, const RefContext*);
  static void Read(const Json& j, std::shared_ptr<Material>& v, const RefContext*);
};
template <>
struct FieldCodec<std::shared_ptr<Texture>> {
  static constexpr bool kIsReference = false;
  static Json Write(const std::shared_ptr<Texture>& v, const RefContext*);
  static void Read(const Json& j, std::shared_ptr<Texture>& v, const RefContext*);
};
template <>
struct FieldCodec<std::shared_ptr<Sprite>> {
  static constexpr bool kIsReference = false;
  static Json Write(const std::shared_ptr<Sprite>& v, const RefContext*);
  static void Read(const Json& j, std::shared_ptr<Sprite>& v, const RefContext*);
};

}  // namespace eng
