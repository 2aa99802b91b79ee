#pragma once
// The store's trail tab: one card per catalogue trail, built each time the tab
// shows. An owned trail's card equips it ("SelectedTrail" holds its position); a
// locked one reads "GET NOW" and opens the detail panel, where it is bought with
// coins or unlocked by rewarded adverts, the count kept across runs. A purchase or
// an unlock is flushed in one write with what it paid.
//
// TrailPopUp: the one-time invitation to the trail tab.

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

class MenuAudio;
class Trail;

class TrailShop : public eng::Component {
 public:
  // Card template: its first text is the name, its first child's image the
  // picture, its first button the card's button.
  eng::Ref<eng::GameObject> _trailPrefab, _trailParent;
  eng::Ref<eng::Image> _trailImage;
  eng::Ref<eng::Text> _trailNameText, _trailPriceText, _adsText;
  eng::Event<> _buyButtonClick, _onPurchaseSuccess, _onPurchaseFail;
  std::shared_ptr<Trail> _currentTrail;
  std::vector<eng::Ref<eng::GameObject>> _trails;
  eng::Ref<MenuAudio> menuAudio;

  // The stored "SelectedTrail": the position of the equipped trail.
  static int SelectedTrail();
  static void SetSelectedTrail(int position);

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void BuyCoins();
  void WatchAd();
  void Refresh();
  // The trail becomes owned; the shop open in the menu, if any, hears of it.
  static void Unlock(const std::string& trailKey);
  static void ResetListener() { listening_.reset(); }
  // The reward of one watched advert towards that trail.
  void AdWatched(std::shared_ptr<Trail> trail);

 private:
  void BuildCards();
  void ClearCards();
  void Open(std::shared_ptr<Trail> trail);
  void ShowAds(const Trail& trail);
  bool ready_ = false;
  // The shop that hears of unlocks: a handle, empty once that shop is gone.
  static inline eng::Ref<TrailShop> listening_;
};

class TrailPopUp : public eng::Component {
 public:
  // Shows the invitation the first time; after that it removes itself.
  void Show();
};

}  // namespace golf
