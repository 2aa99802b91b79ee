/*
 * Holds a material's shader name and named properties and resolves them into the compact state a
 * draw reads. Setters write into per-type maps and raise a version; the draw state is rebuilt only
 * when that version has moved on. JSON objects become materials, optionally starting from a copy
 * of a loaded base, and named resources are shared through a mutex-guarded cache. The field codecs
 * at the end save a material by resource name or inline, and textures and sprites by name.
 */
#include "platform/render/material.h"

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>

#include "platform/core/log.h"
#include "platform/core/reset_hooks.h"
#include "platform/core/resources.h"

namespace eng {

namespace {

std::atomic<uint64_t> g_nextMaterialId{1};

bool KnownShader(const std::string& s) {
  return s == "Lit" || s == "Unlit" || s == "Particles" || s == "Sprite";
}

struct MaterialCache {
  // Load must not hold this while it builds a material: reading a base calls Load again, and a
  // std::mutex cannot be locked twice by one thread.
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Material>> loaded;
};
MaterialCache& Cache() {
  static MaterialCache c;
  return c;
}

ResetHook g_reset{"Material cache", [] { Material::ClearCache(); }};

}  // namespace

// SetShader runs before the defaults are chosen because it may replace an unknown name with Lit,
// so the test has to look at shader_. Particles and Sprite get source alpha and one minus source
// alpha (5 and 10), no depth writes and no culling; the others get one and zero, which counts as
// not blending.
Material::Material(std::string shader) : id_(g_nextMaterialId++) {
  colors_["_BaseColor"] = Color::White();
  floats_["_Cull"] = 2;  // back faces culled
  floats_["_Smoothness"] = 0.25f;
  SetShader(std::move(shader));
  const bool transparentByDefault = shader_ == "Particles" || shader_ == "Sprite";
  floats_["_Surface"] = transparentByDefault ? 1.f : 0.f;
  floats_["_SrcBlend"] = transparentByDefault ? 5.f : 1.f;
  floats_["_DstBlend"] = transparentByDefault ? 10.f : 0.f;
  floats_["_ZWrite"] = transparentByDefault ? 0.f : 1.f;
  if (transparentByDefault) floats_["_Cull"] = 0;
}

void Material::SetShader(std::string shader) {
  if (!KnownShader(shader)) {
    Log::Warning("render", "unknown shader '", shader, "', using Lit");
    shader = "Lit";
  }
  shader_ = std::move(shader);
  Changed();
}

// A queue of 0 or more wins, so only negative values follow the surface; a _Surface of 0.5 already
// counts as transparent and gives 3000.
int Material::EffectiveRenderQueue() const {
  if (renderQueue >= 0) return renderQueue;
  return drawState().surface >= 0.5f ? render_queue::kTransparent : render_queue::kGeometry;
}

Color Material::GetColor(const std::string& n) const {
  auto it = colors_.find(n);
  return it == colors_.end() ? Color::White() : it->second;
}

float Material::GetFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.f : it->second;
}

Vec4 Material::GetVector(const std::string& n) const {
  auto it = vectors_.find(n);
  return it == vectors_.end() ? Vec4(0) : it->second;
}

bool Material::HasProperty(const std::string& n) const {
  return colors_.count(n) || floats_.count(n) || vectors_.count(n) || textures_.count(n);
}

void Material::SetTexture(const std::string& n, std::shared_ptr<Texture> texture) {
  textures_[n].texture = std::move(texture);
  Changed();
}

std::shared_ptr<Texture> Material::GetTexture(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? nullptr : it->second.texture;
}

// Creates the slot if needed, with no texture and a scale of 1, so texture, offset and scale can
// be set in any order.
void Material::SetTextureOffset(const std::string& n, const Vec2& offset) {
  textures_[n].offset = offset;
  Changed();
}

Vec2 Material::GetTextureOffset(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? Vec2(0) : it->second.offset;
}

void Material::SetTextureScale(const std::string& n, const Vec2& scale) {
  textures_[n].scale = scale;
  Changed();
}

Vec2 Material::GetTextureScale(const std::string& n) const {
  auto it = textures_.find(n);
  return it == textures_.end() ? Vec2(1) : it->second.scale;
}

void Material::SetShaderPassEnabled(const std::string& pass, bool enabled) {
  passes_[pass] = enabled;
  Changed();
}

bool Material::GetShaderPassEnabled(const std::string& pass) const {
  auto it = passes_.find(pass);
  return it == passes_.end() || it->second;
}

void Material::CopyPropertiesFromMaterial(const Material& other) {
  if (&other == this) return;
  shader_ = other.shader_;
  colors_ = other.colors_;
  floats_ = other.floats_;
  vectors_ = other.vectors_;
  textures_ = other.textures_;
  passes_ = other.passes_;
  renderQueue = other.renderQueue;
  // The version is raised, not copied: the other's number could equal the one this material's draw
  // state was built at, and the old state would then pass as current.
  Changed();
}

// Sets an explicit queue, so a later change of _Surface alone no longer moves the material between
// queues. Culling is left as it was.
void Material::SetSurfaceTransparent(bool transparent) {
  SetFloat("_Surface", transparent ? 1.f : 0.f);
  SetShaderPassEnabled("SHADOWCASTER", !transparent);
  renderQueue = transparent ? render_queue::kTransparent : render_queue::kGeometry;
  SetFloat("_DstBlend", transparent ? 10.f : 0.f);
  SetFloat("_SrcBlend", transparent ? 5.f : 1.f);
  SetFloat("_ZWrite", transparent ? 0.f : 1.f);
}

// Rounds to the nearest factor number, so 4.6 becomes 5, source alpha; a result outside 0 to 10,
// such as 11, gives the fallback.
static BlendFactor ToFactor(float v, BlendFactor fallback) {
  const int i = int(std::lround(v));
  if (i < 0 || i > 10) return fallback;
  return static_cast<BlendFactor>(i);
}

BlendFactor Material::srcBlend() const { return ToFactor(GetFloat("_SrcBlend"), BlendFactor::One); }
BlendFactor Material::dstBlend() const {
  return ToFactor(GetFloat("_DstBlend"), BlendFactor::Zero);
}

// The cached state is current while both versions match; they start at 1 and 0, so the first call
// resolves it. The returned reference is to that cache, whose contents change at the first call
// after a setter. Code that edits the maps without calling Changed would leave it stale.
const Material::DrawState& Material::drawState() const {
  if (stateVersion_ == version_) return state_;
  DrawState& d = state_;
  d.baseColor = color();
  auto t = textures_.find("_BaseMap");
  if (t != textures_.end()) {
    // A bare pointer: the slot in textures_ keeps the texture alive, and replacing it through
    // SetTexture raises the version, so the next call picks up the new one.
    d.baseMap = t->second.texture.get();
    d.baseMapST = Vec4(t->second.scale, t->second.offset);
  } else {
    d.baseMap = nullptr;
    d.baseMapST = Vec4(1, 1, 0, 0);
  }
  d.cull = std::clamp(int(GetFloat("_Cull")), 0, 2);
  d.smoothness = Clamp01(GetFloat("_Smoothness"));
  d.surface = GetFloat("_Surface");
  d.srcBlend = srcBlend();
  d.dstBlend = dstBlend();
  d.blending = blending();
  d.zWrite = zWrite();
  d.castsShadows = castsShadows();
  d.lit = shader_ == "Lit";
  stateVersion_ = version_;
  return d;
}

namespace {
struct PropertyNames {
  std::mutex mutex;
  std::map<std::string, int, std::less<>> ids;
  std::vector<const std::string*> names;  // by id; the map's keys stay put
};
PropertyNames& Names() {
  static PropertyNames n;
  return n;
}
}  // namespace

// Ids count up from 0 in the order names are first asked for, so the vector's size is the next
// free one. Both containers change under one lock to stay in step.
int Material::PropertyToID(std::string_view name) {
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  if (auto it = n.ids.find(name); it != n.ids.end()) return it->second;
  const int id = int(n.names.size());
  auto [it, added] = n.ids.emplace(std::string(name), id);
  n.names.push_back(&it->first);
  return id;
}

// The reference stays valid after the lock is released, because entries are never removed and map
// nodes do not move when others are added.
const std::string& Material::PropertyName(int id) {
  static const std::string none;
  PropertyNames& n = Names();
  std::lock_guard lock(n.mutex);
  return id >= 0 && size_t(id) < n.names.size() ? *n.names[size_t(id)] : none;
}

std::shared_ptr<Material> Material::FromJson(const nlohmann::json& j, const std::string& where) {
  if (!j.is_object()) {
    Log::Error("render", where, ": a material must be a JSON object");
    return nullptr;
  }
  // The base is copied because the cached instance is shared. If it cannot be loaded, m stays
  // empty and a fresh material is built from the shader name instead.
  std::shared_ptr<Material> m;
  if (auto b = j.find("base"); b != j.end() && b->is_string()) {
    if (auto base = Load(b->get<std::string>())) m = std::make_shared<Material>(*base);
  }
  if (!m)
    m = std::make_shared<Material>(j.value("shader", std::string("Lit")));
  else if (j.contains("shader") && j["shader"].is_string())
    m->SetShader(j["shader"]);
  // The copy brought the base's id and resource path along. With that path kept, the codec would
  // save this material as the base's name and drop its own settings.
  m->id_ = g_nextMaterialId++;
  m->resourcePath_.clear();
  m->name = j.value("name", m->name);
  auto readColor = [&](const std::string& key, const Json& v) {
    try {
      Color c;
      FieldCodec<Color>::Read(v, c, nullptr);
      m->SetColor(key, c);
    } catch (const std::exception& e) {
      Log::Warning("render", where, ": colour '", key, "': ", e.what());
    }
  };
  if (auto c = j.find("color"); c != j.end()) readColor("_BaseColor", *c);
  if (auto cs = j.find("colors"); cs != j.end() && cs->is_object())
    for (auto& [k, v] : cs->items()) readColor(k, v);
  // Goes before floats, passes and renderQueue because it writes entries of all three, and the
  // specific ones must win: transparent true with a _ZWrite of 1 blends at queue 3000 but still
  // writes depth.
  if (auto t = j.find("transparent"); t != j.end() && t->is_boolean()) m->SetSurfaceTransparent(*t);
  if (auto fs = j.find("floats"); fs != j.end() && fs->is_object())
    for (auto& [k, v] : fs->items()) {
      if (v.is_number())
        m->SetFloat(k, v.get<float>());
      else
        Log::Warning("render", where, ": float '", k, "' is not a number");
    }
  if (auto ts = j.find("textures"); ts != j.end() && ts->is_object())
    for (auto& [k, v] : ts->items()) {
      try {
        if (v.is_string()) {
          m->SetTexture(k, Texture::Get(v.get<std::string>()));
        } else if (v.is_object()) {
          if (v.contains("texture"))
            m->SetTexture(k, Texture::Get(v["texture"].get<std::string>()));
          // The object form sets both values, so one it leaves out goes back to offset 0 or scale
          // 1 even if the base had another. The string form changes only the texture.
          Vec2 o{0}, s{1};
          if (v.contains("offset")) FieldCodec<Vec2>::Read(v["offset"], o, nullptr);
          if (v.contains("scale")) FieldCodec<Vec2>::Read(v["scale"], s, nullptr);
          m->SetTextureOffset(k, o);
          m->SetTextureScale(k, s);
        }
      } catch (const std::exception& e) {
        Log::Warning("render", where, ": texture '", k, "': ", e.what());
      }
    }
  if (auto ps = j.find("passes"); ps != j.end() && ps->is_object())
    for (auto& [k, v] : ps->items())
      if (v.is_boolean()) m->SetShaderPassEnabled(k, v.get<bool>());
  if (auto q = j.find("renderQueue"); q != j.end() && q->is_number_integer()) m->renderQueue = *q;
  return m;
}

nlohmann::json Material::ToJson() const {
  Json j;
  if (!name.empty()) j["name"] = name;
  j["shader"] = shader_;
  j["renderQueue"] = renderQueue;
  Json cs = Json::object(), fs = Json::object(), ts = Json::object(), ps = Json::object();
  for (auto& [k, c] : colors_) cs[k] = FieldCodec<Color>::Write(c, nullptr);
  for (auto& [k, f] : floats_) fs[k] = f;
  for (auto& [k, t] : textures_) {
    Json tj;
    if (t.texture) tj["texture"] = t.texture->name;
    tj["offset"] = FieldCodec<Vec2>::Write(t.offset, nullptr);
    tj["scale"] = FieldCodec<Vec2>::Write(t.scale, nullptr);
    ts[k] = tj;
  }
  for (auto& [k, p] : passes_) ps[k] = p;
  j["colors"] = cs;
  j["floats"] = fs;
  j["textures"] = ts;
  j["passes"] = ps;
  return j;
}

// Failures return before anything is cached, so the next call tries the file again.
std::shared_ptr<Material> Material::Load(const std::string& path) {
  {
    std::lock_guard lock(Cache().mutex);
    if (auto it = Cache().loaded.find(path); it != Cache().loaded.end()) return it->second;
  }
  const auto file = Resources::root() / (path + ".json");
  std::ifstream in(file);
  if (!in) {
    Log::Error("render", "material '", path, "' not found (", file.string(), ")");
    return nullptr;
  }
  nlohmann::json j = nlohmann::json::parse(in, nullptr, false);
  if (j.is_discarded()) {
    Log::Error("render", "material '", path, "' is not valid JSON");
    return nullptr;
  }
  auto m = FromJson(j, "material '" + path + "'");
  if (!m) return nullptr;
  if (m->name.empty()) m->name = file.stem().string();
  m->resourcePath_ = path;
  std::lock_guard lock(Cache().mutex);
  Cache().loaded[path] = m;
  return m;
}

// Drops the cache's references only; materials held elsewhere live on, and the next Load of their
// path makes a separate instance.
void Material::ClearCache() {
  std::lock_guard lock(Cache().mutex);
  Cache().loaded.clear();
}

std::shared_ptr<Material> Material::Default(const std::string& shader) {
  auto m = std::make_shared<Material>(shader);
  m->name = "Default-" + shader;
  return m;
}

// ---- template fields --------------------------------------------------------

Json FieldCodec<std::shared_ptr<Material>>::Write(const std::shared_ptr<Material>& v,
                                                  const RefContext*) {
  if (!v) return nullptr;
  // A resource is saved as its name alone, so changes made to it in code are not in the output.
  if (!v->resourcePath().empty()) return v->resourcePath();
  return v->ToJson();
}

// An inline object gives a new material on each read, while a name goes through the shared cache.
void FieldCodec<std::shared_ptr<Material>>::Read(const Json& j, std::shared_ptr<Material>& v,
                                                 const RefContext*) {
  if (j.is_null()) {
    v = nullptr;
  } else if (j.is_string()) {
    v = Material::Load(j.get<std::string>());
    if (!v) throw FieldError("unknown material", j);
  } else if (j.is_object()) {
    v = Material::FromJson(j);
  } else {
    throw FieldError("expected a material name or object", j);
  }
}

Json FieldCodec<std::shared_ptr<Texture>>::Write(const std::shared_ptr<Texture>& v,
                                                 const RefContext*) {
  return v ? Json(v->name) : Json(nullptr);
}

void FieldCodec<std::shared_ptr<Texture>>::Read(const Json& j, std::shared_ptr<Texture>& v,
                                                const RefContext*) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError("expected a texture name", j);
  v = Texture::Get(j.get<std::string>());
  // A name that finds nothing is an error, unlike an explicit null, which clears the field. The
  // field is already null when this throws.
  if (!v) throw FieldError("unknown texture", j);
}

Json FieldCodec<std::shared_ptr<Sprite>>::Write(const std::shared_ptr<Sprite>& v,
                                                const RefContext*) {
  return v ? Json(v->name) : Json(nullptr);
}

void FieldCodec<std::shared_ptr<Sprite>>::Read(const Json& j, std::shared_ptr<Sprite>& v,
                                               const RefContext*) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  if (!j.is_string()) throw FieldError("expected a sprite name", j);
  v = Sprite::Get(j.get<std::string>());
  if (!v) throw FieldError("unknown sprite", j);
}

}  // namespace eng
