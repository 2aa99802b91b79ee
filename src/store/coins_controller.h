#pragma once
// The player's coin balance in memory, saved at once on every change: pays rewards,
// charges prices and hands the balance to the menu's coin counter.
//
// One controller sits in each scene that shows or changes coins (the menu on its
// "Canvas", the game scene beside the level controller); the one created last is
// `instance`.

#include "platform/core/component.h"
#include "platform/core/object.h"

namespace golf {

class CoinsController : public eng::Component {
 public:
  static inline eng::Ref<CoinsController> instance;

  int coins = 0;
  // The menu's coin counter (a "MenuSceneHelper" on this object, which takes the
  // balance through its "SetTexts" method); looked up on first use, absent in the
  // game scene.
  eng::Ref<eng::Component> menuSceneHelper;

  void Awake() override;
  void Start() override;

  // coins += reward and save; the display is not refreshed (call SetCoinValues).
  void RewardCoins(int reward);
  // False, changing nothing, when the balance is below the price; otherwise pays,
  // saves, refreshes the display and answers true.
  bool MakePurchase(int price);
  // Shows the balance on the menu's counter, when this scene has one.
  void SetCoinValues();
  // coins = the stored balance (500 on a fresh installation), without display.
  void PopulateCoins();
  void SingletonController();
};

}  // namespace golf
