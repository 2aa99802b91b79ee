#pragma once
// A small reflection table per component type: its name (for templates), a factory,
// an execution order, its fields (read and written as JSON by templates, the
// headless runner's probes and tests) and its methods callable by name (bound
// events, messages).
//
//   namespace {
//   eng::TypeRegistration<PlayerController> reg("PlayerController", [](auto& t) {
//     t.Field("draggerDistance", &PlayerController::draggerDistance);
//     t.Field("club", &PlayerController::club);         // Ref<GameObject>: a relative path
//     t.Method("ShotClicked", &PlayerController::ShotClicked);
//     t.ExecutionOrder(-50);
//   });
//   }
//
// Field values in JSON: numbers, bools, strings; vectors as [x, y, z]; colours as
// [r, g, b, a] (0..1) or "#RRGGBB[AA]"; quaternions as Euler degrees [x, y, z];
// enums as their number or a registered name; arrays; object and component
// references as relative object paths ("Dragger/Club", "../Camera", "" for none);
// template references as resource paths.

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace eng {

using Json = nlohmann::json;

// Resolves and writes object references relative to the object that holds the field.
class RefContext {
 public:
  virtual ~RefContext() = default;
  virtual GameObject* ResolveObject(const std::string& path) const = 0;
  virtual std::string PathOf(const GameObject* target) const = 0;
};

// A reference to a template by its resource path.
struct TemplateRef {
  std::string path;
  bool empty() const { return path.empty(); }
  bool operator==(const TemplateRef&) const = default;
};

// Names for an enumeration, so templates and probes can use words.
template <class E>
struct EnumNames {
  static inline std::vector<std::pair<E, std::string>> names;
};

template <class T, class = void>
struct FieldCodec;

struct FieldInfo {
  std::string name;
  bool isReference = false;  // resolved after the whole tree exists
  std::function<Json(const Component&, const RefContext*)> get;
  std::function<void(Component&, const Json&, const RefContext*)> set;
};

struct MethodInfo {
  std::string name;
  bool takesArg = false;
  std::function<void(Component&, const Json&)> call;
};

class TypeInfo {
 public:
  std::string name;
  std::type_index type = typeid(void);
  std::function<std::unique_ptr<Component>()> create;
  int executionOrder = 0;
  std::vector<FieldInfo> fields;
  std::vector<MethodInfo> methods;

  const FieldInfo* FindField(std::string_view n) const;
  const MethodInfo* FindMethod(std::string_view n) const;
};

class TypeRegistry {
 public:
  static TypeInfo& Add(TypeInfo info);
  static const TypeInfo* Find(std::string_view name);
  static const TypeInfo* Find(std::type_index type);
  static std::vector<const TypeInfo*> All();
};

template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // The member may belong to a base class of T.
  template <class F, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Field(std::string name, F B::*member) {
    using Codec = FieldCodec<F>;
    FieldInfo f;
    f.name = std::move(name);
    f.isReference = Codec::kIsReference;
    f.get = [member](const Component& c, const RefContext* ctx) {
      return Codec::Write(static_cast<const T&>(c).*member, ctx);
    };
    f.set = [member](Component& c, const Json& j, const RefContext* ctx) {
      Codec::Read(j, static_cast<T&>(c).*member, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }
  // A field behind a getter and setter (the setter may take the value or a const
  // reference; pass nullptr for a read-only property).
  template <class V, class B, class SetArg = V>
  requires std::is_base_of_v<B, T> TypeBuilder& Property(std::string name, V (B::*getter)() const,
                                                         void (B::*setter)(SetArg) = nullptr) {
    using Plain = std::decay_t<V>;
    using Codec = FieldCodec<Plain>;
    FieldInfo f;
    f.name = std::move(name);
    f.isReference = Codec::kIsReference;
    f.get = [getter](const Component& c, const RefContext* ctx) {
      return Codec::Write((static_cast<const T&>(c).*getter)(), ctx);
    };
    if (setter) {
      f.set = [setter](Component& c, const Json& j, const RefContext* ctx) {
        Plain v{};
        Codec::Read(j, v, ctx);
        (static_cast<T&>(c).*setter)(v);
      };
    }
    info_.fields.push_back(std::move(f));
    return *this;
  }
  template <class V, class B>
  requires std::is_base_of_v<B, T> TypeBuilder& Property(std::string name, V (B::*getter)() const,
                                                         std::nullptr_t) {
    return Property<V, B, std::decay_t<V>>(std::move(name), getter, nullptr);
  }
  TypeBuilder& Method(std::string name, void (T::*method)()) {
    info_.methods.push_back({std::move(name), false, [method](Component& c, const Json&) {
                               (static_cast<T&>(c).*method)();
                             }});
    return *this;
  }
  template <class A>
  TypeBuilder& Method(std::string name, void (T::*method)(A)) {
    using Plain = std::decay_t<A>;
    info_.methods.push_back({std::move(name), true, [method](Component& c, const Json& j) {
                               Plain v{};
                               FieldCodec<Plain>::Read(j, v, nullptr);
                               (static_cast<T&>(c).*method)(v);
                             }});
    return *this;
  }
  // Two arguments, passed as the JSON array [a, b].
  template <class A, class B2>
  TypeBuilder& Method(std::string name, void (T::*method)(A, B2)) {
    using PlainA = std::decay_t<A>;
    using PlainB = std::decay_t<B2>;
    info_.methods.push_back({std::move(name), true, [method](Component& c, const Json& j) {
                               if (!j.is_array() || j.size() != 2)
                                 throw std::invalid_argument("expected two arguments [a, b], got " +
                                                             j.dump());
                               PlainA a{};
                               PlainB b{};
                               FieldCodec<PlainA>::Read(j[0], a, nullptr);
                               FieldCodec<PlainB>::Read(j[1], b, nullptr);
                               (static_cast<T&>(c).*method)(a, b);
                             }});
    return *this;
  }
  TypeBuilder& ExecutionOrder(int order) {
    info_.executionOrder = order;
    return *this;
  }
  // Inherits the fields and methods registered for a base type (register it first).
  template <class B>
  TypeBuilder& Base() {
    if (const TypeInfo* base = TypeRegistry::Find(typeid(B))) {
      info_.fields.insert(info_.fields.begin(), base->fields.begin(), base->fields.end());
      info_.methods.insert(info_.methods.begin(), base->methods.begin(), base->methods.end());
    }
    return *this;
  }

 private:
  TypeInfo& info_;
};

template <class T>
struct TypeRegistration {
  template <class Describe>
  TypeRegistration(std::string name, Describe describe) {
    TypeInfo info;
    info.name = std::move(name);
    info.type = typeid(T);
    if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
      info.create = [] { return std::make_unique<T>(); };
    }
    TypeInfo& added = TypeRegistry::Add(std::move(info));
    TypeBuilder<T> builder(added);
    describe(builder);
  }
  explicit TypeRegistration(std::string name) : TypeRegistration(std::move(name), [](auto&) {}) {}
};

// Reads or writes one field by name (headless probes, tests). Throws
// std::runtime_error naming the type and field when either is unknown.
Json GetField(const Component& c, std::string_view field);
void SetField(Component& c, std::string_view field, const Json& value);
// Calls a registered method by name; false when the type has none of that name.
bool CallMethod(Component& c, std::string_view method, const Json& arg = nullptr);

// ---- codecs ------------------------------------------------------------------

std::runtime_error FieldError(const std::string& what, const Json& j);

// A JSON number as T, refusing values T cannot hold (a float beyond its range, a
// whole number beyond the integer's); fractions are cut towards zero for integers.
template <class T>
T ReadNumber(const Json& j) {
  if (!j.is_number()) throw FieldError("expected a number", j);
  using Limits = std::numeric_limits<T>;
  if constexpr (std::is_floating_point_v<T>) {
    const double d = j.get<double>();
    if (std::fabs(d) > static_cast<double>(Limits::max()))
      throw FieldError("number out of range", j);
    return static_cast<T>(d);
  } else {
    if (j.is_number_unsigned()) {
      const auto u = j.get<unsigned long long>();
      if (u > static_cast<unsigned long long>(Limits::max()))
        throw FieldError("number out of range", j);
      return static_cast<T>(u);
    }
    if (j.is_number_integer()) {
      const auto i = j.get<long long>();
      if (i < static_cast<long long>(Limits::min()) || i > static_cast<long long>(Limits::max()))
        throw FieldError("number out of range", j);
      return static_cast<T>(i);
    }
    const double d = j.get<double>();
    // Bounds one past the range, so that values just under the maximum still pass.
    if (!(d > static_cast<double>(Limits::min()) - 1.0 &&
          d < static_cast<double>(Limits::max()) + 1.0))
      throw FieldError("number out of range", j);
    return static_cast<T>(d);
  }
}

template <class T>
struct FieldCodec<T, std::enable_if_t<std::is_arithmetic_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr bool kIsReference = false;
  static Json Write(const T& v, const RefContext*) { return v; }
  static void Read(const Json& j, T& v, const RefContext*) { v = ReadNumber<T>(j); }
};
template <>
struct FieldCodec<bool> {
  static constexpr bool kIsReference = false;
  static Json Write(const bool& v, const RefContext*) { return v; }
  static void Read(const Json& j, bool& v, const RefContext*) {
    if (j.is_boolean())
      v = j.get<bool>();
    else if (j.is_number())
      v = j.get<double>() != 0;
    else
      throw FieldError("expected true or false", j);
  }
};
template <>
struct FieldCodec<std::string> {
  static constexpr bool kIsReference = false;
  static Json Write(const std::string& v, const RefContext*) { return v; }
  static void Read(const Json& j, std::string& v, const RefContext*) {
    if (!j.is_string()) throw FieldError("expected a string", j);
    v = j.get<std::string>();
  }
};
template <>
struct FieldCodec<Vec2> {
  static constexpr bool kIsReference = false;
  static Json Write(const Vec2& v, const RefContext*) { return Json::array({v.x, v.y}); }
  static void Read(const Json& j, Vec2& v, const RefContext*);
};
template <>
struct FieldCodec<Vec3> {
  static constexpr bool kIsReference = false;
  static Json Write(const Vec3& v, const RefContext*) { return Json::array({v.x, v.y, v.z}); }
  static void Read(const Json& j, Vec3& v, const RefContext*);
};
template <>
struct FieldCodec<Vec4> {
  static constexpr bool kIsReference = false;
  static Json Write(const Vec4& v, const RefContext*) { return Json::array({v.x, v.y, v.z, v.w}); }
  static void Read(const Json& j, Vec4& v, const RefContext*);
};
template <>
struct FieldCodec<Quat> {
  static constexpr bool kIsReference = false;
  static Json Write(const Quat& v, const RefContext*);
  static void Read(const Json& j, Quat& v, const RefContext*);
};
template <>
struct FieldCodec<Color> {
  static constexpr bool kIsReference = false;
  static Json Write(const Color& v, const RefContext*) { return Json::array({v.r, v.g, v.b, v.a}); }
  static void Read(const Json& j, Color& v, const RefContext*);
};
template <>
struct FieldCodec<TemplateRef> {
  static constexpr bool kIsReference = false;
  static Json Write(const TemplateRef& v, const RefContext*) { return v.path; }
  static void Read(const Json& j, TemplateRef& v, const RefContext*) {
    if (j.is_null())
      v.path.clear();
    else if (j.is_string())
      v.path = j.get<std::string>();
    else
      throw FieldError("expected a resource path", j);
  }
};
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr bool kIsReference = false;
  static Json Write(const E& v, const RefContext*) {
    for (auto& [value, n] : EnumNames<E>::names)
      if (value == v) return n;
    return static_cast<long long>(v);
  }
  static void Read(const Json& j, E& v, const RefContext*) {
    if (j.is_number_integer()) {
      v = static_cast<E>(ReadNumber<std::underlying_type_t<E>>(j));
      return;
    }
    if (j.is_string()) {
      for (auto& [value, n] : EnumNames<E>::names)
        if (n == j.get<std::string>()) {
          v = value;
          return;
        }
    }
    throw FieldError("unknown enumeration value", j);
  }
};
template <class T>
struct FieldCodec<std::vector<T>> {
  static constexpr bool kIsReference = FieldCodec<T>::kIsReference;
  static Json Write(const std::vector<T>& v, const RefContext* ctx) {
    Json out = Json::array();
    for (const T& e : v) out.push_back(FieldCodec<T>::Write(e, ctx));
    return out;
  }
  static void Read(const Json& j, std::vector<T>& v, const RefContext* ctx) {
    if (!j.is_array()) throw FieldError("expected an array", j);
    v.clear();
    v.reserve(j.size());
    for (const Json& e : j) {
      T item{};
      FieldCodec<T>::Read(e, item, ctx);
      v.push_back(std::move(item));
    }
  }
};
template <>
struct FieldCodec<Ref<GameObject>> {
  static constexpr bool kIsReference = true;
  static Json Write(const Ref<GameObject>& v, const RefContext* ctx);
  static void Read(const Json& j, Ref<GameObject>& v, const RefContext* ctx);
};
GameObject* ResolveReference(const Json& j, const RefContext* ctx);
Json WriteReference(const GameObject* target, const RefContext* ctx);
template <class C>
struct FieldCodec<Ref<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr bool kIsReference = true;
  static Json Write(const Ref<C>& v, const RefContext* ctx) {
    C* c = v.get();
    return WriteReference(c ? &c->gameObject() : nullptr, ctx);
  }
  static void Read(const Json& j, Ref<C>& v, const RefContext* ctx) {
    GameObject* go = ResolveReference(j, ctx);
    v = go ? go->GetComponent<C>() : nullptr;
    if (go && !v) throw FieldError("the referenced object has no such component", j);
  }
};

}  // namespace eng
