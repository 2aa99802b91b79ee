/*
 * Checks a record's shape and kind before its fields are read, and afterwards rejects members that
 * no one asked for, with the path in each error.
 */
#include "store/catalogue_asset.h"

namespace golf {

// Only a reference to the JSON is kept, so it must outlive the reader.
CatalogueAssetReader::CatalogueAssetReader(const nlohmann::json& j, std::string path,
                                           std::string_view kind)
    : j_(j), path_(std::move(path)), kind_(kind) {
  if (!j_.is_object()) throw eng::TemplateError(path_, kind_ + " must be a JSON object");
  // An optional marker naming the kind of record the file holds.
  seen_.insert("asset");
  if (auto it = j_.find("asset");
      it != j_.end() && (!it->is_string() || it->get<std::string>() != kind_))
    throw eng::TemplateError(path_,
                             "expected a " + kind_ + " record, found \"asset\": " + it->dump());
}

// Call it after the last Field, or valid members count as unknown.
void CatalogueAssetReader::Finish() const {
  for (auto& [name, value] : j_.items())
    if (!seen_.contains(name))
      throw eng::TemplateError(path_, kind_ + " has no member '" + name + "'");
}

}  // namespace golf
