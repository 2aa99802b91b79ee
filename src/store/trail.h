#pragma once
// One ball trail: authored, read-only properties, plus whether the player owns it
// and how many rewarded adverts they have watched towards it (both kept in stored
// settings). Records live in assets/resources/Catalogue/Trails/.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/reflection.h"

namespace golf {

class Trail {
 public:
  static constexpr std::string_view kAssetKind = "Trail";

  const std::string& Name() const { return name_; }           // display name
  const std::string& Key() const { return key_; }             // unique; part of its stored keys
  int Price() const { return price_; }                        // in coins
  int Ads() const { return ads_; }                            // rewarded adverts that unlock it
  bool Initial() const { return initial_; }                   // owned from the start
  const std::string& Icon() const { return icon_; }           // picture name: offer inside a level
  const std::string& Render() const { return render_; }       // picture name: card and detail panel
  const eng::TemplateRef& Prefab() const { return prefab_; }  // the effect, placed under "Trail"

  // "trail_" + Key + "_ads"; assigning writes without a flush.
  int AdsWatched() const;
  void SetAdsWatched(int watched) const;
  // True when "trail_" + Key holds 1 or the trail is Initial. Assigning stores 1 or
  // 0 (no flush); an Initial trail stays owned whatever is stored.
  bool Owned() const;
  void SetOwned(bool owned) const;

  std::string resourcePath;
  nlohmann::json source;

  static std::shared_ptr<Trail> FromJson(const nlohmann::json& j, const std::string& path);
  static std::shared_ptr<Trail> Load(const std::string& path);

 private:
  std::string name_;
  std::string key_;
  int price_ = 0;
  int ads_ = 0;
  bool initial_ = false;
  std::string icon_;
  std::string render_;
  eng::TemplateRef prefab_;
};

}  // namespace golf
