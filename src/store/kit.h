#pragma once
// One cosmetic kit: a club and a ball, with the ratings the store shows, its price
// in coins or rewarded adverts, and how it dresses the ball. Authored data
// (assets/resources/Catalogue/Kits/), read-only while the game runs.

#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/core/math.h"
#include "platform/core/reflection.h"
#include "platform/render/material.h"

namespace golf {

class Kit {
 public:
  static constexpr std::string_view kAssetKind = "Kit";

  // GAMEOBJECT: the default model is hidden and a copy of the kit's template is
  // placed instead; MATERIAL: the default model stays and takes the kit's material.
  enum class ClubType { GAMEOBJECT = 0, MATERIAL = 1 };
  enum class BallType { GAMEOBJECT = 0, MATERIAL = 1 };

  static constexpr float MAX_FORCE = 50.f;       // full scale of `force` in the stat bars
  static constexpr float MAX_TRAJECTORY = 25.f;  // full scale of `guideline`

  std::string name;  // display name; part of the store's analytics event names
  ClubType clubType = ClubType::MATERIAL;
  BallType ballType = BallType::MATERIAL;
  bool changeReadyCircleColor = false;
  // Picture resource names (eng::Sprite::Get) for kit selection and the store.
  std::string lockedImage;
  std::string unlockedImage;
  eng::TemplateRef clubPrefab;                  // used when clubType is GAMEOBJECT
  eng::TemplateRef ballPrefab;                  // used when ballType is GAMEOBJECT
  std::shared_ptr<eng::Material> clubMaterial;  // MATERIAL kits, and when tried on
  std::shared_ptr<eng::Material> ballMaterial;
  float force = 0.f;       // 0..MAX_FORCE, shown as bars
  float guideline = 0.f;   // 0..MAX_TRAJECTORY
  float bounciness = 0.f;  // rating only
  float roughness = 0.f;   // rating only
  int coinMultiplier = 1;  // multiplies the coins of a won normal level
  int price = 0;
  bool isAvailable = false;  // free from the start; seeds the kit availability record
  eng::Color readyCircleColor = eng::Color::White();
  std::string kitCode;  // unique; key of the kit's availability entry
  int index = 0;        // position in the catalogue's kits; what "SelectedKit" holds

  // Rewarded adverts that unlock the kit.
  int Ads() const { return ads_; }

  // Adverts watched towards the kit ("kit_" + kitCode + "_ads"); assigning writes
  // the store without a flush.
  int AdsWatched() const;
  void SetAdsWatched(int watched) const;

  // Where the record came from (a resource path; empty when inline) and its JSON.
  std::string resourcePath;
  nlohmann::json source;

  // Parses a record; throws eng::TemplateError naming `path` and the member.
  static std::shared_ptr<Kit> FromJson(const nlohmann::json& j, const std::string& path);
  // The shared record at a resource path ("Catalogue/Kits/Classic").
  static std::shared_ptr<Kit> Load(const std::string& path);

 private:
  int ads_ = 0;
};

}  // namespace golf
