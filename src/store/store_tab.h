#pragma once
// The store screen's tabs: coins, kits and trails. The tab buttons call these; the
// scene connects the events to showing the chosen tab's panel. Opening the store
// lands on the kit tab, or on the trail tab once after ForceTabTrail (the trail
// invitation asks for that).

#include "platform/core/component.h"
#include "platform/core/event.h"

namespace golf {

class StoreTab : public eng::Component {
 public:
  eng::Event<> OnShopSelected;  // the landing tab
  eng::Event<> OnCoinSelected, OnKitSelected, OnTrailSelected;
  eng::Event<> OnObjectEnable, OnObjectDisable;
  bool _forceTrail = false;

  // Raised on every showing, the first included (listeners are connected when the
  // scene is built, before the screen first shows).
  void OnEnable() override;
  void OnDisable() override;

  void SetTabShop();
  void SetTabCoin();
  void SetTabKit();
  void SetTabTrail();
  void ForceTabTrail();
};

}  // namespace golf
