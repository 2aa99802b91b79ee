/*
 * Keeps a registry of component types and uses it to read fields, write fields and call methods by
 * name, with JSON as the common value format. GetField, SetField and CallMethod go from the
 * component to its TypeInfo, then to the named entry, and run that entry's function. The codecs
 * below convert single values and report bad input by throwing a FieldError. Object references
 * depend on an optional RefContext, which decides how paths are written and resolved.
 */
#include "platform/core/reflection.h"

#include <cstdio>
#include <map>

namespace eng {

namespace {
struct Registry {
  // Held by unique_ptr so that the addresses in both maps stay valid when the vector grows.
  std::vector<std::unique_ptr<TypeInfo>> types;
  // The transparent comparison lets Find search by string_view without building a string.
  std::map<std::string, TypeInfo*, std::less<>> byName;
  std::map<std::type_index, TypeInfo*> byType;
};
Registry& Reg() {
  static Registry r;
  return r;
}
// i is the element to read; whole is the entire value, passed along so that the error shows all of
// it.
float Num(const Json& j, size_t i, const Json& whole) {
  if (i >= j.size() || !j[i].is_number()) throw FieldError("expected numbers", whole);
  return ReadNumber<float>(j[i]);
}
}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view n) const {
  for (auto& f : fields)
    if (f.name == n) return &f;
  return nullptr;
}
const MethodInfo* TypeInfo::FindMethod(std::string_view n) const {
  for (auto& m : methods)
    if (m.name == n) return &m;
  return nullptr;
}

TypeInfo& TypeRegistry::Add(TypeInfo info) {
  Registry& r = Reg();
  auto owned = std::make_unique<TypeInfo>(std::move(info));
  TypeInfo* raw = owned.get();
  r.types.push_back(std::move(owned));
  // Registering a name or type again redirects its lookup to the newer entry, while All() still
  // lists both.
  r.byName[raw->name] = raw;
  r.byType[raw->type] = raw;
  return *raw;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) {
  Registry& r = Reg();
  auto it = r.byName.find(name);
  return it == r.byName.end() ? nullptr : it->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) {
  Registry& r = Reg();
  auto it = r.byType.find(type);
  return it == r.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() {
  std::vector<const TypeInfo*> out;
  for (auto& t : Reg().types) out.push_back(t.get());
  return out;
}

// Returns the exception instead of throwing it, so call sites write the throw themselves.
std::runtime_error FieldError(const std::string& what, const Json& j) {
  // The value as written, shortened; bytes that are not UTF-8 show as replacements.
  std::string shown = j.dump(-1, ' ', false, Json::error_handler_t::replace);
  // 117 characters plus the three dots make 120.
  if (shown.size() > 120) shown = shown.substr(0, 117) + "...";
  return std::runtime_error(what + ", got " + shown);
}

Json GetField(const Component& c, std::string_view field) {
  const TypeInfo* t = c.typeInfo();
  if (!t) throw std::runtime_error("component type " + c.typeName() + " is not registered");
  const FieldInfo* f = t->FindField(field);
  if (!f) throw std::runtime_error(t->name + " has no field '" + std::string(field) + "'");
  // The null context means an object reference is converted without a template around it.
  return f->get(c, nullptr);
}

void SetField(Component& c, std::string_view field, const Json& value) {
  const TypeInfo* t = c.typeInfo();
  if (!t) throw std::runtime_error("component type " + c.typeName() + " is not registered");
  const FieldInfo* f = t->FindField(field);
  // A field without a setter is read-only and gets the same error as an unknown one.
  if (!f || !f->set)
    throw std::runtime_error(t->name + " has no writable field '" + std::string(field) + "'");
  f->set(c, value, nullptr);
}

// Unlike the field functions, reports an unregistered type or unknown method by returning false;
// what the method itself throws passes through.
bool CallMethod(Component& c, std::string_view method, const Json& arg) {
  const TypeInfo* t = c.typeInfo();
  const MethodInfo* m = t ? t->FindMethod(method) : nullptr;
  if (!m) return false;
  m->call(c, arg);
  return true;
}

void FieldCodec<Vec2>::Read(const Json& j, Vec2& v, const RefContext*) {
  if (!j.is_array() || j.size() != 2) throw FieldError("expected [x, y]", j);
  // Both numbers are read before the assignment, so a bad element throws and leaves v as it was.
  // The other vector codecs work the same way.
  v = {Num(j, 0, j), Num(j, 1, j)};
}
void FieldCodec<Vec3>::Read(const Json& j, Vec3& v, const RefContext*) {
  if (!j.is_array() || j.size() != 3) throw FieldError("expected [x, y, z]", j);
  v = {Num(j, 0, j), Num(j, 1, j), Num(j, 2, j)};
}
void FieldCodec<Vec4>::Read(const Json& j, Vec4& v, const RefContext*) {
  if (!j.is_array() || j.size() != 4) throw FieldError("expected [x, y, z, w]", j);
  v = {Num(j, 0, j), Num(j, 1, j), Num(j, 2, j), Num(j, 3, j)};
}
// Writes the three-number Euler form, which Read turns back into a rotation through quat::Euler.
Json FieldCodec<Quat>::Write(const Quat& v, const RefContext*) {
  const Vec3 e = quat::ToEuler(v);
  return Json::array({e.x, e.y, e.z});
}
void FieldCodec<Quat>::Read(const Json& j, Quat& v, const RefContext*) {
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected Euler degrees [x, y, z] or a quaternion [x, y, z, w]", j);
  // The length picks the form: [0, 90, 0] is a quarter turn about Y, while [0, 0, 0, 1] is the
  // identity. JSON puts w last but the Quat constructor takes it first, so element 3 is read
  // first.
  if (j.size() == 3)
    v = quat::Euler(Num(j, 0, j), Num(j, 1, j), Num(j, 2, j));
  else
    v = glm::normalize(Quat(Num(j, 3, j), Num(j, 0, j), Num(j, 1, j), Num(j, 2, j)));
}
void FieldCodec<Color>::Read(const Json& j, Color& v, const RefContext*) {
  if (j.is_string()) {
    const std::string s = j.get<std::string>();
    unsigned r = 0, g = 0, b = 0, a = 255;
    // The length is checked as well because %2x also accepts a single digit and sscanf ignores
    // trailing text. "#FF8000" gives 255, 128, 0 and keeps alpha at 255.
    const bool ok = (s.size() == 7 && std::sscanf(s.c_str(), "#%2x%2x%2x", &r, &g, &b) == 3) ||
                    (s.size() == 9 && std::sscanf(s.c_str(), "#%2x%2x%2x%2x", &r, &g, &b, &a) == 4);
    if (!ok) throw FieldError("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"", j);
    v = Color::Bytes(int(r), int(g), int(b), int(a));
    return;
  }
  if (!j.is_array() || (j.size() != 3 && j.size() != 4))
    throw FieldError("expected a colour [r, g, b, a]", j);
  v = {Num(j, 0, j), Num(j, 1, j), Num(j, 2, j), j.size() == 4 ? Num(j, 3, j) : 1.f};
}

GameObject* ResolveReference(const Json& j, const RefContext* ctx) {
  // Null and the empty string both mean "no object" and are not errors.
  if (j.is_null() || (j.is_string() && j.get<std::string>().empty())) return nullptr;
  if (!ctx) {
    // Outside a template (probes, tests): a path from a root object of a loaded scene.
    if (!j.is_string()) throw FieldError("expected an object path", j);
    return GameObject::Find(j.get<std::string>());
  }
  if (j.is_string()) {
    GameObject* go = ctx->ResolveObject(j.get<std::string>());
    // Inside a template a path that finds nothing is an error, so a mistyped reference does not
    // quietly become null.
    if (!go) throw FieldError("no object at that path", j);
    return go;
  }
  if (j.is_object() && j.contains("$id")) {
    // A reference outside the copied tree keeps pointing at the original.
    const uint64_t id = j["$id"].get<uint64_t>();
    // Splits the id the way instanceId() packs it: generation in the high 32 bits, index in the
    // low. 8589934597 is generation 2, index 5.
    Object* o =
        Object::Resolve(static_cast<uint32_t>(id & 0xffffffffu), static_cast<uint32_t>(id >> 32));
    // Gives null, without an error, when the object is gone or is not a GameObject.
    return dynamic_cast<GameObject*>(o);
  }
  throw FieldError("expected an object path", j);
}

Json WriteReference(const GameObject* target, const RefContext* ctx) {
  if (!target) return nullptr;
  if (!ctx) return target->name;
  return ctx->PathOf(target);
}

Json FieldCodec<Ref<GameObject>>::Write(const Ref<GameObject>& v, const RefContext* ctx) {
  // get() is null for a destroyed target, so a stale reference is written as JSON null.
  return WriteReference(v.get(), ctx);
}
void FieldCodec<Ref<GameObject>>::Read(const Json& j, Ref<GameObject>& v, const RefContext* ctx) {
  // If resolving throws, v keeps its earlier target.
  v = ResolveReference(j, ctx);
}

}  // namespace eng
