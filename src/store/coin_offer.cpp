/*
 * Parses one coin offer from JSON and passes loading by path to the shared CatalogueAssets, whose
 * CoinOffer records the reset hook clears.
 */
#include "store/coin_offer.h"

#include "platform/core/reset_hooks.h"
#include "store/catalogue_asset.h"

namespace golf {

namespace {
eng::ResetHook resetOffers{"CoinOffer assets", [] { CatalogueAssets<CoinOffer>::Clear(); }};
}

std::shared_ptr<CoinOffer> CoinOffer::FromJson(const nlohmann::json& j, const std::string& path) {
  auto o = std::make_shared<CoinOffer>();
  CatalogueAssetReader(j, path, kAssetKind)
      .Field("name", o->name)
      .Field("image", o->image)
      .Field("amount", o->amount)
      .Field("free", o->free)
      .Field("index", o->index)
      .Finish();
  // The JSON is kept whole beside the parsed fields; resourcePath is not filled in here.
  o->source = j;
  return o;
}

std::shared_ptr<CoinOffer> CoinOffer::Load(const std::string& path) {
  return CatalogueAssets<CoinOffer>::Load(path);
}

}  // namespace golf
