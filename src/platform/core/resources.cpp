/*
 * Turns JSON templates into object trees and object trees back into JSON. LoadTemplate reads a
 * file through a registered importer or as plain JSON and caches the result. InstantiateJson
 * builds the tree in two passes, first the objects with their plain fields, then the references,
 * since a reference may name an object that comes later in the tree. Both passes run inside one
 * activation batch, and an exception removes the partial tree. Copying a live object serialises it
 * and builds it again, so component state is carried over only through registered fields that have
 * a setter.
 */
#include "platform/core/resources.h"

#include <fstream>
#include <map>
#include <sstream>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/reflection.h"

namespace eng {

namespace fs = std::filesystem;

namespace {
struct State {
  fs::path root;
  std::map<std::string, Resources::Importer> importers;  // by extension
  // Parsed templates by resource path. Build works on references into this map while nested loads
  // add entries, which std::map allows without moving the existing ones.
  std::map<std::string, Json> cache;
};
State& S() {
  static State s;
  // Chosen whenever the root is empty: on first use, or after SetRoot received an empty path. With
  // MG_ASSETS_DIR set to "/data" the root becomes "/data/resources".
  if (s.root.empty()) {
    if (const char* dir = std::getenv("MG_ASSETS_DIR"))
      s.root = fs::path(dir) / "resources";
    else
      s.root = fs::path(MG_SOURCE_DIR) / "assets" / "resources";
  }
  return s;
}

// Object references in a template under construction.
class TemplateRefs : public RefContext {
 public:
  TemplateRefs(GameObject& holder, GameObject& root) : holder_(holder), root_(root) {}
  // "A/B" is searched from the holder and "/A/B" from the root. A path that finds nothing gives
  // null, and the caller decides whether that is an error.
  GameObject* ResolveObject(const std::string& path) const override {
    if (path.empty()) return nullptr;
    if (path == ".") return &holder_;
    if (path == "/") return &root_;
    if (path.starts_with("$id:")) {
      // The 64-bit id carries two 32-bit halves, passed to Resolve low half first: 12884901895 is
      // 3 * 2^32 + 7, so it becomes Resolve(7, 3). The cast gives null when the id belongs to
      // something other than a GameObject.
      const uint64_t id = std::stoull(path.substr(4));
      return dynamic_cast<GameObject*>(Object::Resolve(static_cast<uint32_t>(id & 0xffffffffu),
                                                       static_cast<uint32_t>(id >> 32)));
    }
    Transform* t = path.starts_with('/') ? root_.transform().Find(path.substr(1))
                                         : holder_.transform().Find(path);
    return t ? &t->gameObject() : nullptr;
  }
  std::string PathOf(const GameObject* target) const override;

 private:
  GameObject& holder_;
  GameObject& root_;
};

std::string TemplateRefs::PathOf(const GameObject* target) const {
  if (!target) return "";
  if (target == &holder_) return ".";
  // Inside the tree: a path from the root; outside: the original object by id.
  if (!target->transform().IsChildOf(root_.transform()))
    return "$id:" + std::to_string(target->instanceId());
  std::vector<std::string> names;
  // Collects names from the target up to the root, whose own name is left out; the loop below
  // reverses them. A target B under A under the root gives "/A/B", and the root itself gives "/",
  // both forms that ResolveObject reads back.
  for (const Transform* t = &target->transform(); t != &root_.transform(); t = t->parent())
    names.push_back(t->gameObject().name);
  std::string path = "/";
  for (auto it = names.rbegin(); it != names.rend(); ++it) {
    if (path.size() > 1) path += '/';
    path += *it;
  }
  return path;
}

// A reference field waiting for the finished tree. The component is not owned here, and the field
// points into the registered TypeInfo, so that type's field list must not change while a build is
// running.
struct PendingRef {
  Component* component;
  const FieldInfo* field;
  Json value;
  GameObject* holder;
};

// One key of a template node in the type it must have. A wrong type is reported as
// the template's error, naming the key and the node, never as a bare JSON error.
template <class T>
T Key(const Json& node, const char* key, const std::string& path) {
  // Throws when the key is missing, and outside the try below, so callers check contains() first.
  const Json& v = node.at(key);
  const std::string where = node.contains("name") && node["name"].is_string()
                                ? " on '" + node["name"].get<std::string>() + "'"
                                : "";
  try {
    if constexpr (std::is_same_v<T, std::string>) {
      if (!v.is_string()) throw FieldError("expected a string", v);
      return v.get<std::string>();
    } else if constexpr (std::is_same_v<T, bool>) {
      if (!v.is_boolean()) throw FieldError("expected true or false", v);
      return v.get<bool>();
    } else {
      return ReadNumber<T>(v);
    }
  } catch (const std::exception& e) {
    throw TemplateError(path, "\"" + std::string(key) + "\"" + where + ": " + e.what());
  }
}

template <class T>
T ReadPose(const Json& j, const char* key, T fallback, const std::string& path) {
  if (!j.contains(key)) return fallback;
  T v;
  try {
    FieldCodec<T>::Read(j[key], v, nullptr);
  } catch (const std::exception& e) {
    throw TemplateError(path, "\"" + std::string(key) + "\": " + e.what());
  }
  return v;
}

// Keys that are absent leave the object as it is. This matters for nested templates, where the
// function runs a second time on the inner root: a node with only "position" moves it but keeps
// the inner name, rotation and scale.
void ApplyObjectKeys(GameObject& go, const Json& j, const std::string& path) {
  if (j.contains("name")) go.name = Key<std::string>(j, "name", path);
  if (j.contains("tag")) go.tag = Key<std::string>(j, "tag", path);
  if (j.contains("layer")) {
    const int layer = Key<int>(j, "layer", path);
    if (layer < 0 || layer > 31) throw TemplateError(path, "layer must be 0..31");
    go.layer = layer;
  }
  if (j.contains("static")) go.isStatic = Key<bool>(j, "static", path);
  Transform& t = go.transform();
  t.SetLocalPosition(ReadPose<Vec3>(j, "position", t.localPosition(), path));
  if (j.contains("rotation")) t.SetLocalRotation(ReadPose<Quat>(j, "rotation", Quat(), path));
  t.SetLocalScale(ReadPose<Vec3>(j, "scale", t.localScale(), path));
}

GameObject* Build(const Json& j, const std::string& path, Transform* parent, Scene& scene,
                  std::vector<PendingRef>& refs, int depth);

// The first object of the tree being built, so a failed build can be removed whole.
GameObject* gFirstCreated = nullptr;

GameObject* BuildNode(const Json& j, const std::string& path, Transform* parent, Scene& scene,
                      std::vector<PendingRef>& refs, int depth) {
  // Only template links raise the depth; children pass it on unchanged, so a deep plain tree does
  // not count towards the limit.
  if (depth > 64) throw TemplateError(path, "templates nest deeper than 64 (a cycle?)");
  if (!j.is_object()) throw TemplateError(path, "an object node must be a JSON object");
  if (j.contains("template")) {
    const std::string inner = Key<std::string>(j, "template", path);
    // The inner tree shares the outer refs list, so its references also wait until the outermost
    // tree is complete. Beside "template", this node contributes only its object keys and
    // "active"; its "components" and "children" are not read.
    GameObject* go = Build(Resources::LoadTemplate(inner), inner, parent, scene, refs, depth + 1);
    ApplyObjectKeys(*go, j, path);
    if (j.contains("active") && !Key<bool>(j, "active", path)) go->SetActive(false);
    return go;
  }
  GameObject* go = scene.CreateGameObject("GameObject", parent);
  if (!gFirstCreated) gFirstCreated = go;
  ApplyObjectKeys(*go, j, path);
  if (j.contains("active") && !Key<bool>(j, "active", path)) go->SetActive(false);
  if (j.contains("components")) {
    if (!j["components"].is_array()) throw TemplateError(path, "\"components\" must be an array");
    for (const Json& cj : j["components"]) {
      if (!cj.is_object())
        throw TemplateError(path, "a component on '" + go->name + "' must be a JSON object");
      const std::string type = cj.contains("type") ? Key<std::string>(cj, "type", path) : "";
      const TypeInfo* info = TypeRegistry::Find(type);
      if (!info)
        throw TemplateError(path, "unknown component type '" + type + "' on '" + go->name + "'");
      // The factory is empty for types that are abstract or have no default constructor.
      if (!info->create)
        throw TemplateError(path, "component type '" + type + "' cannot be created");
      std::unique_ptr<Component> c = info->create();
      Component* raw = c.get();
      // Plain fields before the component is added (Awake sees them); references later.
      for (auto it = cj.begin(); it != cj.end(); ++it) {
        if (it.key() == "type" || it.key() == "enabled") continue;
        const FieldInfo* f = info->FindField(it.key());
        // A read-only property has no setter and is reported like an unknown field.
        if (!f || !f->set)
          throw TemplateError(path,
                              type + " on '" + go->name + "' has no field '" + it.key() + "'");
        if (f->isReference) {
          // The raw pointer is stored now because ownership moves to the object below. The JSON
          // value is copied, so the entry does not depend on the template staying alive.
          refs.push_back({raw, f, it.value(), go});
          continue;
        }
        try {
          // No reference context is needed here, since reference fields were put aside above.
          f->set(*raw, it.value(), nullptr);
        } catch (const TemplateError&) {
          // Already names its template, so it is passed on without a second prefix.
          throw;
        } catch (const std::exception& e) {
          throw TemplateError(path, type + "." + it.key() + " on '" + go->name + "': " + e.what());
        }
      }
      // Set before the component is added, so the object receives it in its final enabled state.
      if (cj.contains("enabled")) raw->SetEnabled(Key<bool>(cj, "enabled", path));
      go->AddComponentObject(std::move(c));
    }
  }
  if (j.contains("children")) {
    if (!j["children"].is_array()) throw TemplateError(path, "\"children\" must be an array");
    for (const Json& child : j["children"])
      BuildNode(child, path, &go->transform(), scene, refs, depth);
  }
  return go;
}

GameObject* Build(const Json& j, const std::string& path, Transform* parent, Scene& scene,
                  std::vector<PendingRef>& refs, int depth) {
  return BuildNode(j, path, parent, scene, refs, depth);
}

}  // namespace

void Resources::SetRoot(fs::path root) {
  S().root = std::move(root);
  // Cached templates came from the old root, and those added by AddTemplate go with them.
  S().cache.clear();
}

const fs::path& Resources::root() { return S().root; }

void Resources::RegisterImporter(std::string extension, Importer importer) {
  // The extension has no leading dot, as the lookups add it. Registering the same one again
  // replaces the importer, but templates already cached stay as they are.
  S().importers[std::move(extension)] = std::move(importer);
}

// Checks only for presence and parses nothing, so a path that exists can still fail in
// LoadTemplate.
bool Resources::Exists(const std::string& path) {
  State& s = S();
  if (s.cache.count(path)) return true;
  if (fs::exists(s.root / (path + ".json"))) return true;
  for (auto& [ext, imp] : s.importers)
    if (fs::exists(s.root / (path + "." + ext))) return true;
  return false;
}

// The returned reference points into the cache: it ends with ClearCache or SetRoot, and
// AddTemplate on the same path changes what it refers to.
const Json& Resources::LoadTemplate(const std::string& path) {
  State& s = S();
  if (auto it = s.cache.find(path); it != s.cache.end()) return it->second;
  // Importers first: "X.course.json" must not be read as a plain template "X.course".
  for (auto& [ext, importer] : s.importers) {
    const fs::path file = s.root / (path + "." + ext);
    if (!fs::exists(file)) continue;
    try {
      // The right side is evaluated before the cache entry is made, so a failed import leaves no
      // empty entry behind and the next call tries again.
      return s.cache[path] = importer(file, path);
    } catch (const TemplateError&) {
      throw;
    } catch (const std::exception& e) {
      throw TemplateError(path, e.what());
    }
  }
  const fs::path file = s.root / (path + ".json");
  std::ifstream in(file);
  if (!in) throw TemplateError(path, "no such resource under " + s.root.string());
  try {
    return s.cache[path] = Json::parse(in);
  } catch (const Json::exception& e) {
    // Syntax errors, and numbers too large for any type.
    throw TemplateError(path, std::string("not valid JSON: ") + e.what());
  }
}

void Resources::AddTemplate(const std::string& path, Json tmpl) {
  // The cache is searched before the disk, so this entry hides a file of the same path until the
  // cache is cleared.
  S().cache[path] = std::move(tmpl);
}

void Resources::ClearCache() { S().cache.clear(); }

GameObject* Resources::InstantiateJson(const Json& tmpl, const std::string& path, Transform* parent,
                                       Scene* scene) {
  Engine& e = Engine::Get();
  // An explicit scene wins, then the parent's scene, then the active one.
  Scene& target = scene ? *scene : parent ? parent->gameObject().scene() : e.activeScene();
  std::vector<PendingRef> refs;
  e.BeginActivationBatch();
  GameObject* root = nullptr;
  // Saved and restored so that an instantiation started during another build tracks its own first
  // object and leaves the outer build's record intact.
  GameObject* const outerFirst = gFirstCreated;
  gFirstCreated = nullptr;
  try {
    root = Build(tmpl, path, parent, target, refs, 0);
    for (PendingRef& r : refs) {
      // Relative paths start at the object holding the component, while "/" means the outermost
      // root, also for references that came from a nested template.
      TemplateRefs ctx(*r.holder, *root);
      try {
        r.field->set(*r.component, r.value, &ctx);
      } catch (const std::exception& ex) {
        throw TemplateError(path, r.component->typeName() + "." + r.field->name + " on '" +
                                      r.holder->name + "': " + ex.what());
      }
    }
  } catch (...) {
    // Nothing half-built survives: the partial tree goes before anything wakes up.
    if (gFirstCreated) e.DestroyObjectNow(gFirstCreated);
    gFirstCreated = outerFirst;
    e.EndActivationBatch();
    throw;
  }
  gFirstCreated = outerFirst;
  e.EndActivationBatch();
  return root;
}

GameObject* Resources::Instantiate(const std::string& path, Transform* parent) {
  return InstantiateJson(LoadTemplate(path), path, parent);
}

GameObject* Resources::Instantiate(const std::string& path, const Vec3& position,
                                   const Quat& rotation, Transform* parent) {
  // Works on a copy, so the cached template keeps its own pose for later instances.
  Json tmpl = LoadTemplate(path);
  if (tmpl.is_object()) {
    tmpl.erase("position");
    tmpl.erase("rotation");
  }
  GameObject* go = InstantiateJson(tmpl, path, parent);
  go->transform().SetPositionAndRotation(position, rotation);
  return go;
}

namespace {
Json SerializeNode(const GameObject& go, const GameObject& root,
                   const Resources::ComponentFilter& keep) {
  Json j;
  j["name"] = go.name;
  j["tag"] = go.tag;
  j["layer"] = go.layer;
  j["static"] = go.isStatic;
  j["active"] = go.activeSelf();
  const Transform& t = go.transform();
  j["position"] = FieldCodec<Vec3>::Write(t.localPosition(), nullptr);
  const Quat q = t.localRotation();
  // Written as the four raw components, not through FieldCodec, whose written form is Euler
  // degrees, so no conversion to angles takes place here.
  j["rotation"] = Json::array({q.x, q.y, q.z, q.w});
  j["scale"] = FieldCodec<Vec3>::Write(t.localScale(), nullptr);
  Json comps = Json::array();
  for (auto& c : go.components()) {
    // An empty filter keeps every component that is not destroyed.
    if (c->lifecycle().destroyed || (keep && !keep(*c))) continue;
    const TypeInfo* info = c->typeInfo();
    if (!info || !info->create) continue;  // engine-internal components are not copied
    Json cj;
    cj["type"] = info->name;
    if (!c->enabled()) cj["enabled"] = false;
    TemplateRefs ctx(const_cast<GameObject&>(go), const_cast<GameObject&>(root));
    for (auto& f : info->fields) {
      // BuildNode rejects fields without a setter, so writing one would make the copy fail.
      if (!f.set) continue;
      if (f.isReference) {
        // References outside the copied tree keep their target.
        Json v = f.get(*c, &ctx);
        cj[f.name] = v;
        continue;
      }
      cj[f.name] = f.get(*c, nullptr);
    }
    comps.push_back(std::move(cj));
  }
  j["components"] = std::move(comps);
  Json kids = Json::array();
  for (Transform* child : t.children())
    kids.push_back(SerializeNode(child->gameObject(), root, keep));
  j["children"] = std::move(kids);
  return j;
}
}  // namespace

Json Resources::Serialize(const GameObject& root, const ComponentFilter& keep) {
  return SerializeNode(root, root, keep);
}

GameObject* Instantiate(const GameObject& original, Transform* parent) {
  // The text stands in for a resource path in error messages only; the JSON is not cached.
  // References within the tree become paths and so point into the copy, while those to outside
  // objects go by id and keep their target.
  return Resources::InstantiateJson(Resources::Serialize(original), "copy of " + original.name,
                                    parent);
}

GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                        Transform* parent) {
  GameObject* go = Instantiate(original, parent);
  go->transform().SetPositionAndRotation(position, rotation);
  return go;
}

GameObject* InstantiateInScene(const GameObject& original, Scene& scene,
                               const Resources::ComponentFilter& keep) {
  GameObject* go = Resources::InstantiateJson(Resources::Serialize(original, keep),
                                              "copy of " + original.name, nullptr, &scene);
  // Serialize stores the local pose, which is relative to the original's parent. The copy is
  // created without a parent, so the pose is taken again from the original's transform.
  go->transform().SetPositionAndRotation(original.transform().position(),
                                         original.transform().rotation());
  return go;
}

}  // namespace eng
