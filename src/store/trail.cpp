/*
 * Builds trails from JSON and reads or writes the player's progress on them. Progress lives in
 * stored settings under the trail's key, not in the object, which is why the setters are const and
 * why two trails with one key would share it.
 */
#include "store/trail.h"

#include "persistence/save_keys.h"
#include "platform/core/reset_hooks.h"
#include "store/catalogue_asset.h"

namespace golf {

namespace {
eng::ResetHook resetTrails{"Trail assets", [] { CatalogueAssets<Trail>::Clear(); }};
}

int Trail::AdsWatched() const { return SaveKeys::TrailAds(key_).Get(); }
void Trail::SetAdsWatched(int watched) const { SaveKeys::TrailAds(key_).Set(watched); }

// Any stored value other than 1 counts as not owned.
bool Trail::Owned() const { return initial_ || SaveKeys::TrailOwned(key_).Get() == 1; }
void Trail::SetOwned(bool owned) const { SaveKeys::TrailOwned(key_).Set(owned ? 1 : 0); }

std::shared_ptr<Trail> Trail::FromJson(const nlohmann::json& j, const std::string& path) {
  auto t = std::make_shared<Trail>();
  CatalogueAssetReader(j, path, kAssetKind)
      .Field("Name", t->name_)
      .Field("Key", t->key_)
      .Field("Price", t->price_)
      .Field("Ads", t->ads_)
      .Field("Initial", t->initial_)
      .Field("Icon", t->icon_)
      .Field("Render", t->render_)
      .Field("Prefab", t->prefab_)
      .Finish();
  // Keeps a copy of the whole JSON record beside the parsed fields.
  t->source = j;
  return t;
}

std::shared_ptr<Trail> Trail::Load(const std::string& path) {
  return CatalogueAssets<Trail>::Load(path);
}

}  // namespace golf
