#pragma once
// One offer of the store's coin tab. The free offer (granted for watching a
// rewarded advert) comes first in the catalogue with index 0.
// Records live in assets/resources/Catalogue/Coin Offers/.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

namespace golf {

class CoinOffer {
 public:
  static constexpr std::string_view kAssetKind = "CoinOffer";

  std::string name;   // display name
  std::string image;  // picture name (eng::Sprite::Get)
  int amount = 0;     // coins granted
  bool free = false;  // costs nothing; granted for a rewarded advert
  int index = 0;

  std::string resourcePath;
  nlohmann::json source;

  static std::shared_ptr<CoinOffer> FromJson(const nlohmann::json& j, const std::string& path);
  static std::shared_ptr<CoinOffer> Load(const std::string& path);
};

}  // namespace golf
