#pragma once
// The store's kit tab: one card per catalogue kit, built each time the tab shows
// and removed when it hides, so an unlock made elsewhere shows at the next visit.
// An available kit's card equips it ("EQUIP" / "EQUIPPED"); a locked one reads
// "GET NOW" and opens the detail panel with the kit's picture, price, power and
// aim bars and its advert count, where it is bought with coins or unlocked with
// rewarded adverts, one at a time, the count kept across runs.
//
// A purchase or an unlock is flushed in one write with what it paid, so a process
// killed at any moment keeps both or neither.

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/event.h"
#include "platform/core/object.h"

namespace eng {
class Image;
class Text;
}  // namespace eng

namespace golf {

class Kit;
class MenuAudio;
class StoreTab;

// Which kit a card (and the buttons in it) stands for.
class KitCodeHolder : public eng::Component {
 public:
  std::string kitCode;
};

class KitStore : public eng::Component {
 public:
  std::vector<std::shared_ptr<Kit>> kits;
  eng::Ref<MenuAudio> menuAudio;
  // Card template: its first text is the name, its second child's image the
  // picture, its first button the card's button (label: the text inside it).
  eng::Ref<eng::GameObject> kitPrefab, kitParent;
  eng::Ref<StoreTab> storeTab;
  std::vector<eng::Ref<eng::GameObject>> kitSet;

  eng::Event<> BuyButtonClick;      // a locked kit's card: the scene opens the detail panel
  eng::Event<> PurchaseSuccessful;  // bought or unlocked
  eng::Event<> NotEnoughCoins;

  // The detail panel.
  eng::Ref<KitCodeHolder> dKitCode;
  eng::Ref<eng::Image> dKitImage;
  eng::Ref<eng::Text> dKitName, dKitPrice, dKitAds;
  std::vector<eng::Ref<eng::Image>> dSpeedImages, dAccuracyImages;
  std::string redBox = "ui/rounded_small", yellowBox = "ui/rounded_small",
              greenBox = "ui/rounded_small", whiteBox = "ui/rounded_small";

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  // Fills the detail panel with the kit of that code (the card's own kit).
  void BuyButton(const std::string& kitCode);
  // The detail panel's coin button: buys the kit shown, when the balance covers it.
  void DBuyButton();
  // The detail panel's advert button: one rewarded advert towards the kit shown.
  void D_AD_Button();
  void RefreshKits();
  // The kit becomes available; the kit store in the menu, if any, hears of it.
  static void Unlock(const std::string& kitCode);
  static void ResetListener() { listening_.reset(); }
  // The reward of one watched advert towards the kit of that code.
  void AdWatched(const std::string& kitCode);

  // The catalogue kit with that code, or null.
  std::shared_ptr<Kit> FindKit(const std::string& kitCode) const;

 private:
  void BuildCards();
  void ClearCards();
  void Equip(int index);
  void ShowAds(const Kit& kit);
  bool ready_ = false;
  // The kit store that hears of unlocks: a handle, empty once that store is gone.
  static inline eng::Ref<KitStore> listening_;
};

}  // namespace golf
