#pragma once
// Catalogue records (kits, trails, coin offers) are data assets: one JSON file each
// under assets/resources/Catalogue/, loaded once per resource path and shared, so
// every holder of "Catalogue/Kits/Classic" sees the same Kit. Fields holding a
// record in templates take the resource path, or an inline object:
//
//   { "type": "SO_Reference", "kits": ["Catalogue/Kits/Classic", ...], ... }
//
// A broken record (unknown member, wrong type, missing file) is a content mistake
// and fails at load with the resource path and the member in the message.

#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/core/reflection.h"
#include "platform/core/resources.h"

namespace golf {

// Reads the members of one record, by name; absent members keep their defaults.
class CatalogueAssetReader {
 public:
  CatalogueAssetReader(const nlohmann::json& j, std::string path, std::string_view kind);

  template <class T>
  CatalogueAssetReader& Field(const char* name, T& out) {
    seen_.insert(name);
    auto it = j_.find(name);
    if (it == j_.end()) return *this;
    try {
      eng::FieldCodec<T>::Read(*it, out, nullptr);
    } catch (const std::exception& e) {
      throw eng::TemplateError(path_, kind_ + " member '" + name + "': " + e.what());
    }
    return *this;
  }
  // Fails on members that no Field call asked for (a misspelt name).
  void Finish() const;

 private:
  const nlohmann::json& j_;
  std::string path_;
  std::string kind_;
  std::set<std::string> seen_;
};

// Satisfied by the record types: a kind name, FromJson, and where they came from.
template <class T>
concept CatalogueRecord = requires(const nlohmann::json& j, const std::string& p, const T& t) {
  { T::kAssetKind } -> std::convertible_to<std::string_view>;
  { T::FromJson(j, p) } -> std::same_as<std::shared_ptr<T>>;
  { t.resourcePath } -> std::convertible_to<std::string>;
  { t.source } -> std::convertible_to<nlohmann::json>;
};

// The shared copy of the record at a resource path. Throws eng::TemplateError.
template <CatalogueRecord T>
class CatalogueAssets {
 public:
  static std::shared_ptr<T> Load(const std::string& path) {
    {
      std::lock_guard lock(mutex_);
      if (auto it = cache_.find(path); it != cache_.end()) return it->second;
    }
    const nlohmann::json& j = eng::Resources::LoadTemplate(path);
    std::shared_ptr<T> record = T::FromJson(j, path);
    record->resourcePath = path;
    std::lock_guard lock(mutex_);
    return cache_.emplace(path, std::move(record)).first->second;
  }
  static void Clear() {
    std::lock_guard lock(mutex_);
    cache_.clear();
  }

 private:
  static inline std::mutex mutex_;
  static inline std::map<std::string, std::shared_ptr<T>> cache_;
};

}  // namespace golf

namespace eng {

template <class T>
struct FieldCodec<std::shared_ptr<T>, std::enable_if_t<golf::CatalogueRecord<T>>> {
  static constexpr bool kIsReference = false;
  static Json Write(const std::shared_ptr<T>& v, const RefContext*) {
    if (!v) return nullptr;
    if (!v->resourcePath.empty()) return v->resourcePath;
    return v->source;
  }
  static void Read(const Json& j, std::shared_ptr<T>& v, const RefContext*) {
    if (j.is_null())
      v = nullptr;
    else if (j.is_string())
      v = golf::CatalogueAssets<T>::Load(j.get<std::string>());
    else if (j.is_object())
      v = T::FromJson(j, std::string("inline ") + std::string(T::kAssetKind));
    else
      throw FieldError(
          std::string("expected a resource path or an inline ") + std::string(T::kAssetKind), j);
  }
};

}  // namespace eng
