/*
 * Parses kit records and serves them by path through the shared CatalogueAssets. A record itself
 * stays unchanged during play; the count of adverts watched towards it lives in the save under the
 * kit's code.
 */
#include "store/kit.h"

#include "persistence/save_keys.h"
#include "platform/core/reset_hooks.h"
#include "store/catalogue_asset.h"

namespace golf {

namespace {
eng::ResetHook resetKits{"Kit assets", [] { CatalogueAssets<Kit>::Clear(); }};

// The constant exists for its initialiser, which fills the name tables of both enums during static
// initialisation; nothing reads the value.
[[maybe_unused]] const bool kNames = [] {
  eng::EnumNames<Kit::ClubType>::names = {{Kit::ClubType::GAMEOBJECT, "GAMEOBJECT"},
                                          {Kit::ClubType::MATERIAL, "MATERIAL"}};
  eng::EnumNames<Kit::BallType>::names = {{Kit::BallType::GAMEOBJECT, "GAMEOBJECT"},
                                          {Kit::BallType::MATERIAL, "MATERIAL"}};
  return true;
}();
}  // namespace

// The count is looked up by kitCode, so changing a kit's code in the catalogue leaves its saved
// progress behind under the old one.
int Kit::AdsWatched() const { return SaveKeys::KitAds(kitCode).Get(); }
// This can be const because the save changes and the record does not. The caller flushes, as
// KitStore::AdWatched does.
void Kit::SetAdsWatched(int watched) const { SaveKeys::KitAds(kitCode).Set(watched); }

std::shared_ptr<Kit> Kit::FromJson(const nlohmann::json& j, const std::string& path) {
  auto kit = std::make_shared<Kit>();
  CatalogueAssetReader r(j, path, kAssetKind);
  // Each call ties a JSON key to a member. "Ads" goes to the private ads_, which code outside the
  // class can read through Ads() but not set.
  r.Field("name", kit->name)
      .Field("clubType", kit->clubType)
      .Field("ballType", kit->ballType)
      .Field("changeReadyCircleColor", kit->changeReadyCircleColor)
      .Field("lockedImage", kit->lockedImage)
      .Field("unlockedImage", kit->unlockedImage)
      .Field("clubPrefab", kit->clubPrefab)
      .Field("ballPrefab", kit->ballPrefab)
      .Field("clubMaterial", kit->clubMaterial)
      .Field("ballMaterial", kit->ballMaterial)
      .Field("force", kit->force)
      .Field("guideline", kit->guideline)
      .Field("bounciness", kit->bounciness)
      .Field("roughness", kit->roughness)
      .Field("coinMultiplier", kit->coinMultiplier)
      .Field("price", kit->price)
      .Field("isAvailable", kit->isAvailable)
      .Field("readyCircleColor", kit->readyCircleColor)
      .Field("kitCode", kit->kitCode)
      .Field("index", kit->index)
      .Field("Ads", kit->ads_)
      .Finish();
  kit->source = j;
  return kit;
}

std::shared_ptr<Kit> Kit::Load(const std::string& path) { return CatalogueAssets<Kit>::Load(path); }

}  // namespace golf
